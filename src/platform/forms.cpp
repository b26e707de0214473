#include "platform/forms.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/arith.h"

namespace platform {

int FontPixelSize(double points) {
    // 96 dots per inch: 8.25 pt is 11 px, 13.5 pt is 18 px.
    return platform::RoundHalfEven(points * 96.0 / 72.0);
}

namespace {
bool Windowed(ControlKind k) {
    return k == ControlKind::PictureBox || k == ControlKind::Button || k == ControlKind::CheckBox ||
           k == ControlKind::OptionButton;
}

Rect ShapeBoxFromTwips(const Control& c) {
    Rect r = c.Box;
    r.Y = platform::RoundHalfEven(static_cast<double>(c.TopTwips) / kTwipsPerPixel);
    r.H = platform::RoundHalfEven(static_cast<double>(c.HeightTwips) / kTwipsPerPixel);
    return r;
}

uint32_t Mix(uint32_t a, uint32_t b, int weightOfB, int total) {
    auto ch = [&](int ca, int cb) { return (ca * (total - weightOfB) + cb * weightOfB + total / 2) / total; };
    return Rgb(ch(RedOf(a), RedOf(b)), ch(GreenOf(a), GreenOf(b)), ch(BlueOf(a), BlueOf(b)));
}

void HLine(Image& dst, int x, int y, int w, uint32_t c) { dst.FillRect(Rect{x, y, w, 1}, c); }
void VLine(Image& dst, int x, int y, int h, uint32_t c) { dst.FillRect(Rect{x, y, 1, h}, c); }

// A raised or sunken 3-D edge two pixels wide around r, in the manner of the
// classic desktop controls.
void Edge(Image& dst, Rect r, uint32_t outerLight, uint32_t innerLight, uint32_t innerDark,
          uint32_t outerDark) {
    if (r.W < 4 || r.H < 4) return;
    HLine(dst, r.X, r.Y, r.W - 1, outerLight);
    VLine(dst, r.X, r.Y, r.H - 1, outerLight);
    HLine(dst, r.X, r.Y + r.H - 1, r.W, outerDark);
    VLine(dst, r.X + r.W - 1, r.Y, r.H, outerDark);
    HLine(dst, r.X + 1, r.Y + 1, r.W - 3, innerLight);
    VLine(dst, r.X + 1, r.Y + 1, r.H - 3, innerLight);
    HLine(dst, r.X + 1, r.Y + r.H - 2, r.W - 2, innerDark);
    VLine(dst, r.X + r.W - 2, r.Y + 1, r.H - 2, innerDark);
}

// Text clipped to a rectangle: drawn straight when it fits, else through a
// scratch copy of the rectangle (the renderer blends with what lies beneath).
void DrawTextClipped(TextRenderer& text, Image& dst, Rect clip, int x, int y, std::string_view s,
                     const FontSpec& font, uint32_t rgb) {
    if (s.empty()) return;
    clip = Intersect(clip, Rect{0, 0, dst.Width(), dst.Height()});
    if (clip.Empty()) return;
    const int w = text.TextWidth(s, font), h = text.LineHeight(font);
    if (x >= clip.X && y >= clip.Y && x + w <= clip.X + clip.W && y + h <= clip.Y + clip.H) {
        text.DrawText(dst, x, y, s, font, rgb);
        return;
    }
    if (Intersect(Rect{x, y, w, h}, clip).Empty()) return;
    Image scratch(clip.W, clip.H);
    BitBlt(scratch, 0, 0, clip.W, clip.H, dst, clip.X, clip.Y, Rop::SrcCopy);
    text.DrawText(scratch, x - clip.X, y - clip.Y, s, font, rgb);
    BitBlt(dst, clip.X, clip.Y, clip.W, clip.H, scratch, 0, 0, Rop::SrcCopy);
}

// Greedy word wrap to a width; a word wider than the line stands alone.
std::vector<std::string> WrapWords(std::string_view caption, int width, const FontSpec& font,
                                   TextRenderer& text) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t i = 0;
    while (i < caption.size()) {
        while (i < caption.size() && caption[i] == ' ') ++i;
        std::size_t j = caption.find(' ', i);
        if (j == std::string_view::npos) j = caption.size();
        if (j > i) {
            std::string word(caption.substr(i, j - i));
            std::string joined = line.empty() ? word : line + " " + word;
            if (line.empty() || text.TextWidth(joined, font) <= width) {
                line = std::move(joined);
            } else {
                lines.push_back(std::move(line));
                line = std::move(word);
            }
        }
        i = j;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

// Anti-aliased disc, split along the falling diagonal into two colours (the
// light and the shaded half of a round 3-D control); sampled 4 x 4 per pixel.
void Disc(Image& dst, double cx, double cy, double radius, uint32_t upperLeft, uint32_t lowerRight) {
    const int x0 = platform::RoundHalfEven(std::floor(cx - radius)),
              x1 = platform::RoundHalfEven(std::ceil(cx + radius));
    const int y0 = platform::RoundHalfEven(std::floor(cy - radius)),
              y1 = platform::RoundHalfEven(std::ceil(cy + radius));
    for (int y = std::max(y0, 0); y < std::min(y1, dst.Height()); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, dst.Width()); ++x) {
            int r = 0, g = 0, b = 0, n = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    const double px = x + (sx + 0.5) / 4 - cx, py = y + (sy + 0.5) / 4 - cy;
                    if (px * px + py * py > radius * radius) continue;
                    const uint32_t c = (px + py < 0) ? upperLeft : lowerRight;
                    r += RedOf(c);
                    g += GreenOf(c);
                    b += BlueOf(c);
                    ++n;
                }
            }
            if (n == 0) continue;
            const uint32_t under = dst.At(x, y);
            r += RedOf(under) * (16 - n);
            g += GreenOf(under) * (16 - n);
            b += BlueOf(under) * (16 - n);
            dst.Set(x, y, Rgb((r + 8) / 16, (g + 8) / 16, (b + 8) / 16));
        }
    }
}

// The classic tick of a check box, 7 x 7.
constexpr const char* kTick[7] = {
    "......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#....",
};

constexpr uint32_t kChromeLight = Rgb(255, 255, 255);
constexpr uint32_t kChromeFace = Rgb(192, 192, 192);
constexpr uint32_t kChromeShadow = Rgb(128, 128, 128);
constexpr uint32_t kChromeDark = Rgb(64, 64, 64);
constexpr int kToggleSize = 13;  // the tick box and the round selector
constexpr int kToggleGap = 4;    // between them and the caption

void DrawCaption(const Control& c, Image& dst, Rect box, TextRenderer& text) {
    const Rect clip = CaptionClip(c, box);
    for (const CaptionLine& line : CaptionLayout(c, box, text))
        DrawTextClipped(text, dst, clip, line.Place.X, line.Place.Y, line.Text, c.Font, c.ForeColor);
}

void DrawButton(const Control& c, Image& dst, Rect box, TextRenderer& text) {
    dst.FillRect(box, c.BackColor);
    Edge(dst, box, c.BorderColor, Mix(c.BackColor, c.BorderColor, 1, 2), Mix(c.BackColor, kBlack, 1, 3),
         kBlack);
    DrawCaption(c, dst, box, text);
}

void DrawToggle(const Control& c, Image& dst, Rect box, TextRenderer& text) {
    dst.FillRect(box, c.BackColor);
    const int s = kToggleSize;
    const int top = box.Y + (box.H - s) / 2;
    if (c.Kind == ControlKind::CheckBox) {
        // A sunken white box with the tick.
        const Rect r{box.X, top, s, s};
        dst.FillRect(r, kChromeLight);
        Edge(dst, r, kChromeShadow, kChromeDark, kChromeFace, kChromeLight);
        if (c.Value)
            for (int ty = 0; ty < 7; ++ty)
                for (int tx = 0; tx < 7; ++tx)
                    if (kTick[ty][tx] == '#') dst.Plot(r.X + 3 + tx, r.Y + 3 + ty, kBlack);
    } else {
        // A sunken round well with the selector dot.
        const double cx = box.X + s / 2.0, cy = top + s / 2.0;
        Disc(dst, cx, cy, s / 2.0, kChromeShadow, kChromeLight);
        Disc(dst, cx, cy, s / 2.0 - 1, kChromeDark, kChromeFace);
        Disc(dst, cx, cy, s / 2.0 - 2, kChromeLight, kChromeLight);
        if (c.Value) Disc(dst, cx, cy, 2.25, kBlack, kBlack);
    }
    DrawCaption(c, dst, box, text);
}
}  // namespace

std::vector<CaptionLine> CaptionLayout(const Control& c, Rect box, TextRenderer& text) {
    std::vector<CaptionLine> out;
    if (c.Caption.empty()) return out;
    const FontSpec& font = c.Font;
    const int lh = text.LineHeight(font);
    auto line = [&](std::string s, int x, int y) {
        const int w = text.TextWidth(s, font);
        out.push_back(CaptionLine{std::move(s), Rect{x, y, w, lh}});
    };
    switch (c.Kind) {
        case ControlKind::Label: {
            // One line at the top of the box, aligned in it; an auto-sized
            // label's box is its caption's own (FitAutoSize).
            if (c.Framed) box = Rect{box.X + 2, box.Y, box.W - 4, box.H};  // clear of the frame
            const int w = text.TextWidth(c.Caption, font);
            int x = box.X;
            if (!c.AutoSize && c.Alignment == Align::Center) x = box.X + (box.W - w) / 2;
            if (!c.AutoSize && c.Alignment == Align::Right) x = box.X + box.W - w;
            line(c.Caption, x, box.Y);
            break;
        }
        case ControlKind::Button: {
            // The caption keeps its font and wraps at its spaces onto centred
            // lines, with a pixel of margin inside the two-pixel edge.
            const std::vector<std::string> lines = WrapWords(c.Caption, box.W - 6, font, text);
            int y = box.Y + (box.H - lh * static_cast<int>(lines.size())) / 2;
            for (const auto& s : lines) {
                line(s, box.X + (box.W - text.TextWidth(s, font)) / 2, y);
                y += lh;
            }
            break;
        }
        case ControlKind::CheckBox:
        case ControlKind::OptionButton:
            // Right of the selector, centred in the box's height.
            line(c.Caption, box.X + kToggleSize + kToggleGap, box.Y + (box.H - lh) / 2);
            break;
        default: break;
    }
    return out;
}

Rect CaptionClip(const Control& c, Rect box) {
    if (c.Kind == ControlKind::Button) return Rect{box.X + 1, box.Y + 1, box.W - 2, box.H - 2};  // the face
    return box;
}

bool Region::Contains(int x, int y) const {
    for (const Rect& r : Rects)
        if (r.Contains(x, y)) return true;
    return false;
}

Rect Region::Bounds() const {
    Rect b;
    for (const Rect& r : Rects) b = Union(b, r);
    return b;
}

void Region::Add(Rect r) {
    if (r.Empty()) return;
    // Swallow every rectangle the new one overlaps, until none is left.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < Rects.size(); ++i) {
            if (Intersect(Rects[i], r).Empty()) continue;
            r = Union(r, Rects[i]);
            Rects.erase(Rects.begin() + static_cast<std::ptrdiff_t>(i));
            merged = true;
            break;
        }
    }
    if (Rects.size() < kMaxRects) {
        Rects.push_back(r);
        return;
    }
    // Too many: the new one joins the rectangle it grows least (which may
    // then overlap others, so it is added again).
    auto area = [](const Rect& a) { return static_cast<long long>(a.W) * a.H; };
    size_t best = 0;
    long long bestGrowth = -1;
    for (size_t i = 0; i < Rects.size(); ++i) {
        const long long growth = area(Union(Rects[i], r)) - area(Rects[i]);
        if (bestGrowth < 0 || growth < bestGrowth) {
            best = i;
            bestGrowth = growth;
        }
    }
    const Rect joined = Union(Rects[best], r);
    Rects.erase(Rects.begin() + static_cast<std::ptrdiff_t>(best));
    Add(joined);
}

void Region::Add(const Region& other) {
    for (const Rect& r : other.Rects) Add(r);
}

Form::Form(std::string name, int innerWidth, int innerHeight, uint32_t backColor)
    : name_(std::move(name)), width_(innerWidth), height_(innerHeight), back_(backColor) {
    dirty_.Add(Rect{0, 0, width_, height_});
}

Control& Form::Add(Control c) {
    controls_.push_back(std::move(c));
    Touch(controls_.back().Box);
    return controls_.back();
}

Control* Form::Find(std::string_view name) {
    for (auto& c : controls_)
        if (c.Name == name) return &c;
    return nullptr;
}

const Control* Form::Find(std::string_view name) const {
    for (const auto& c : controls_)
        if (c.Name == name) return &c;
    return nullptr;
}

Control& Form::operator[](std::string_view name) {
    Control* c = Find(name);
    if (!c) throw std::logic_error("no control " + std::string(name) + " on " + name_);
    return *c;
}

void Form::Touch(Rect r) { dirty_.Add(Intersect(r, Rect{0, 0, width_, height_})); }

void DrawControl(const Control& c, Image& dst, Rect box, TextRenderer& text) {
    switch (c.Kind) {
        case ControlKind::Label:
            if (c.Opaque) dst.FillRect(box, c.BackColor);
            if (c.Framed) {
                HLine(dst, box.X, box.Y, box.W, c.BorderColor);
                HLine(dst, box.X, box.Y + box.H - 1, box.W, c.BorderColor);
                VLine(dst, box.X, box.Y, box.H, c.BorderColor);
                VLine(dst, box.X + box.W - 1, box.Y, box.H, c.BorderColor);
            }
            DrawCaption(c, dst, box, text);
            break;
        case ControlKind::Picture:
            if (!c.Picture) break;
            if (c.Stretch)
                StretchCopy(dst, box, *c.Picture);
            else
                BitBlt(dst, box.X, box.Y, c.Picture->Width(), c.Picture->Height(), *c.Picture, 0, 0,
                       Rop::SrcCopy);
            if (c.Framed) {
                HLine(dst, box.X, box.Y, box.W, c.BorderColor);
                HLine(dst, box.X, box.Y + box.H - 1, box.W, c.BorderColor);
                VLine(dst, box.X, box.Y, box.H, c.BorderColor);
                VLine(dst, box.X + box.W - 1, box.Y, box.H, c.BorderColor);
            }
            break;
        case ControlKind::Shape:
            dst.FillRect(box, c.BorderColor);
            dst.FillRect(Rect{box.X + 1, box.Y + 1, box.W - 2, box.H - 2}, c.FillColor);
            break;
        case ControlKind::RoundedShape: {
            // Straight sides with corners rounded over three pixels.
            const uint32_t b = c.BorderColor;
            HLine(dst, box.X + 3, box.Y, box.W - 6, b);
            HLine(dst, box.X + 3, box.Y + box.H - 1, box.W - 6, b);
            VLine(dst, box.X, box.Y + 3, box.H - 6, b);
            VLine(dst, box.X + box.W - 1, box.Y + 3, box.H - 6, b);
            const int right = box.X + box.W - 1, bottom = box.Y + box.H - 1;
            for (auto [dx, dy] : {std::pair{1, 2}, std::pair{2, 1}}) {
                dst.Plot(box.X + dx, box.Y + dy, b);
                dst.Plot(right - dx, box.Y + dy, b);
                dst.Plot(box.X + dx, bottom - dy, b);
                dst.Plot(right - dx, bottom - dy, b);
            }
            break;
        }
        case ControlKind::PictureBox: {
            // A one-pixel frame around the picture; the picture box paints
            // every pixel of its box (Compose relies on it).
            HLine(dst, box.X, box.Y, box.W, c.BorderColor);
            HLine(dst, box.X, box.Y + box.H - 1, box.W, c.BorderColor);
            VLine(dst, box.X, box.Y, box.H, c.BorderColor);
            VLine(dst, box.X + box.W - 1, box.Y, box.H, c.BorderColor);
            const Rect inner{box.X + 1, box.Y + 1, box.W - 2, box.H - 2};
            const bool covered = c.Picture && c.Picture->Width() >= inner.W && c.Picture->Height() >= inner.H;
            if (!covered) dst.FillRect(inner, c.BackColor);
            if (c.Picture) BitBlt(dst, inner.X, inner.Y, inner.W, inner.H, *c.Picture, 0, 0, Rop::SrcCopy);
            break;
        }
        case ControlKind::Button: DrawButton(c, dst, box, text); break;
        case ControlKind::CheckBox:
        case ControlKind::OptionButton: DrawToggle(c, dst, box, text); break;
    }
}

void Form::SetCaption(std::string_view name, std::string_view caption) {
    Control& c = (*this)[name];
    if (c.Caption == caption) return;
    c.Caption = std::string(caption);
    Touch(c.Box);
}

void Form::SetVisible(std::string_view name, bool visible) {
    Control& c = (*this)[name];
    if (c.Visible == visible) return;
    c.Visible = visible;
    Touch(c.Box);
}

void Form::SetShapeTwips(std::string_view name, float topTwips, float heightTwips) {
    Control& c = (*this)[name];
    if (c.TopTwips == topTwips && c.HeightTwips == heightTwips) return;
    Rect before = c.Box;
    c.TopTwips = topTwips;
    c.HeightTwips = heightTwips;
    c.Box = ShapeBoxFromTwips(c);
    Touch(before);
    Touch(c.Box);
}

void Form::SetValue(std::string_view name, int value) {
    Control& c = (*this)[name];
    if (c.Value == value) return;
    c.Value = value;
    Touch(c.Box);
}

void Form::Invalidate(std::string_view name) { Touch((*this)[name].Box); }

void Form::InvalidateAll() {
    dirty_.Clear();
    dirty_.Add(Rect{0, 0, width_, height_});
}

const Control* Form::HitTest(int x, int y) const {
    // Windowed controls lie above the windowless ones; within each group
    // the first listed is on top.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& c : controls_) {
            if (Windowed(c.Kind) != (pass == 0)) continue;
            // A control that does not react to clicks (a decoration) lets
            // the click through to the controls beneath it.
            if (c.Visible && c.Clickable && c.Box.Contains(x, y)) return &c;
        }
    }
    return nullptr;
}

void Form::ApplyStandardClick(std::string_view name) {
    Control& c = (*this)[name];
    if (c.Kind == ControlKind::CheckBox) {
        SetValue(name, c.Value ? 0 : 1);
    } else if (c.Kind == ControlKind::OptionButton) {
        for (auto& o : controls_)
            if (o.Kind == ControlKind::OptionButton && o.Group == c.Group && o.Name != c.Name && o.Value) {
                o.Value = 0;
                Touch(o.Box);
            }
        SetValue(name, 1);
    }
}

void FitAutoSize(Form& form, TextRenderer& text) {
    for (Control& c : form.controls_) {
        if (c.Kind != ControlKind::Label || !c.AutoSize) continue;
        // The box keeps its place and takes its caption's size, so the
        // caption lies inside it and every letter of it takes a click.
        const Rect fitted{c.Box.X, c.Box.Y, text.TextWidth(c.Caption, c.Font), text.LineHeight(c.Font)};
        if (fitted == c.Box) continue;
        form.Touch(c.Box);
        c.Box = fitted;
        form.Touch(c.Box);
    }
}

namespace {

// A picture box paints every pixel of its box. When nothing else windowed
// touches that box, a change inside it is drawn straight into the target:
// no scratch copy, one copy of the playfield fewer on every pass.
bool Overlapped(const std::vector<Control>& cs, const Control& owner) {
    for (const Control& c : cs)
        if (&c != &owner && c.Visible && Windowed(c.Kind) && !Intersect(c.Box, owner.Box).Empty())
            return true;
    return false;
}

const Control* SoleOwner(const std::vector<Control>& cs, Rect part) {
    const Control* owner = nullptr;
    for (const Control& c : cs)
        if (c.Visible && c.Kind == ControlKind::PictureBox && Intersect(c.Box, part) == part) owner = &c;
    if (!owner || Overlapped(cs, *owner)) return nullptr;
    return owner;
}

// Redraws one dirty rectangle of the form through a scratch copy of it:
// every control is clipped to it, so a changed caption repaints just its
// own box. The scratch image is kept between calls; a fresh allocation
// costs more than the drawing.
void ComposePart(const std::vector<Control>& cs, uint32_t back, Rect dirty, Image& target,
                 TextRenderer& text) {
    auto shifted = [&](Rect r) { return Rect{r.X - dirty.X, r.Y - dirty.Y, r.W, r.H}; };
    // A picture box paints every pixel of its box; what lies wholly beneath
    // one need not be drawn.
    auto hidden = [&](Rect part) {
        for (const Control& c : cs)
            if (c.Visible && c.Kind == ControlKind::PictureBox && Intersect(c.Box, part) == part) return true;
        return false;
    };
    thread_local Image region;
    if (region.Width() != dirty.W || region.Height() != dirty.H)
        region.Reset(dirty.W, dirty.H, back);
    else if (!hidden(dirty))
        region.Fill(back);
    // Bottom of the drawing order first: windowless controls from the last
    // listed up, then the windowed ones likewise.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto it = cs.rbegin(); it != cs.rend(); ++it) {
            const Control& c = *it;
            if (Windowed(c.Kind) != (pass == 1) || !c.Visible) continue;
            const Rect part = Intersect(c.Box, dirty);
            if (part.Empty()) continue;
            if (pass == 0 && hidden(part)) continue;
            DrawControl(c, region, shifted(c.Box), text);
        }
    }
    BitBlt(target, dirty.X, dirty.Y, dirty.W, dirty.H, region, 0, 0, Rop::SrcCopy);
}

}  // namespace

bool OverlappedByWindowed(const Form& form, const Control& c) { return Overlapped(form.Controls(), c); }

Region Compose(Form& form, Image& target, TextRenderer& text) {
    FitAutoSize(form, text);
    PlaceFocusMark(form, text);
    Region drawn;
    const Rect whole{0, 0, target.Width(), target.Height()};
    for (const Rect& r : form.dirty_.Rects) {
        const Rect dirty = Intersect(r, whole);
        if (dirty.Empty()) continue;
        if (const Control* owner = SoleOwner(form.controls_, dirty)) {
            DrawControl(*owner, target, owner->Box, text);
            drawn.Add(Intersect(owner->Box, whole));
        } else {
            ComposePart(form.controls_, form.back_, dirty, target, text);
            drawn.Add(dirty);
        }
    }
    DrawFocusMark(form, target, drawn.Bounds());
    form.dirty_.Clear();
    return drawn;
}

}  // namespace platform
