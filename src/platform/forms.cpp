#include "platform/forms.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/arith.h"

namespace platform {

int FontPixelSize(double points) {
    // 96 dots per inch: 8.25 pt is 11 px, 13.5 pt is 18 px.
    return game::RoundHalfEven(points * 96.0 / 72.0);
}

namespace {
bool Windowed(ControlKind k) {
    return k == ControlKind::PictureBox || k == ControlKind::Button || k == ControlKind::CheckBox ||
           k == ControlKind::OptionButton;
}

bool HasCaptionRoom(ControlKind k) {
    return k == ControlKind::Label || k == ControlKind::CheckBox || k == ControlKind::OptionButton;
}

// The area a control may paint. Our face is wider than the one the layout was
// measured with, so a caption may run past its box: an auto-sized label grows
// to the right and downwards, other captions get half their box's width of
// room on the side they grow to. Captions are clipped to this area, and every
// change marks all of it, so nothing of an old caption is ever left behind.
Rect PaintBox(const Control& c) {
    Rect r = c.Box;
    if (!HasCaptionRoom(c.Kind)) return r;
    if (c.Kind == ControlKind::Label && c.AutoSize) {
        r.W += r.W;
        r.H += 8;
        return r;
    }
    const int extra = r.W / 2;
    switch (c.Kind == ControlKind::Label ? c.Alignment : Align::Left) {
        case Align::Left: break;
        case Align::Center: r.X -= extra / 2; break;
        case Align::Right: r.X -= extra; break;
    }
    r.W += extra;
    return r;
}

Rect ShapeBoxFromTwips(const Control& c) {
    Rect r = c.Box;
    r.Y = game::RoundHalfEven(static_cast<double>(c.TopTwips) / kTwipsPerPixel);
    r.H = game::RoundHalfEven(static_cast<double>(c.HeightTwips) / kTwipsPerPixel);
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
    const int x0 = game::RoundHalfEven(std::floor(cx - radius)), x1 = game::RoundHalfEven(std::ceil(cx + radius));
    const int y0 = game::RoundHalfEven(std::floor(cy - radius)), y1 = game::RoundHalfEven(std::ceil(cy + radius));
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
    "......#",
    ".....##",
    "#...###",
    "##.###.",
    "#####..",
    ".###...",
    "..#....",
};

constexpr uint32_t kChromeLight = Rgb(255, 255, 255);
constexpr uint32_t kChromeFace = Rgb(192, 192, 192);
constexpr uint32_t kChromeShadow = Rgb(128, 128, 128);
constexpr uint32_t kChromeDark = Rgb(64, 64, 64);
constexpr int kToggleSize = 13;  // the tick box and the round selector
constexpr int kToggleGap = 4;    // between them and the caption

void DrawCaption(const Control& c, Image& dst, Rect box, Rect paint, TextRenderer& text) {
    if (c.Caption.empty()) return;
    const int w = text.TextWidth(c.Caption, c.Font);
    if (c.Framed) box = Rect{box.X + 2, box.Y, box.W - 4, box.H};  // keep clear of the frame
    int x = box.X;
    if (!c.AutoSize) {
        if (c.Alignment == Align::Center) x = box.X + (box.W - w) / 2;
        if (c.Alignment == Align::Right) x = box.X + box.W - w;
    }
    DrawTextClipped(text, dst, paint, x, box.Y, c.Caption, c.Font, c.ForeColor);
}

void DrawButton(const Control& c, Image& dst, Rect box, TextRenderer& text) {
    dst.FillRect(box, c.BackColor);
    Edge(dst, box, c.BorderColor, Mix(c.BackColor, c.BorderColor, 1, 2), Mix(c.BackColor, kBlack, 1, 3),
         kBlack);
    const Rect face{box.X + 1, box.Y + 1, box.W - 2, box.H - 2};
    // The caption wraps at its spaces onto centred lines. A word that still
    // does not fit with a little margin (our face runs wider than the one the
    // button was laid out for) is set a pixel or two smaller, never clipped.
    const int room = box.W - 6;
    FontSpec font = c.Font;
    std::vector<std::string> lines;
    for (int step = 0; step <= 2; ++step) {
        font.Points = c.Font.Points - 0.75 * step;  // 0.75 pt is one pixel at 96 dpi
        lines = WrapWords(c.Caption, room, font, text);
        int widest = 0;
        for (const auto& line : lines) widest = std::max(widest, text.TextWidth(line, font));
        const int height = text.LineHeight(font) * static_cast<int>(lines.size());
        if (widest <= room && height <= box.H - 4) break;
    }
    const int lh = text.LineHeight(font);
    int y = box.Y + (box.H - lh * static_cast<int>(lines.size())) / 2;
    for (const auto& line : lines) {
        const int x = box.X + (box.W - text.TextWidth(line, font)) / 2;
        DrawTextClipped(text, dst, face, x, y, line, font, c.ForeColor);
        y += lh;
    }
}

void DrawToggle(const Control& c, Image& dst, Rect box, Rect paint, TextRenderer& text) {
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
    const int lh = text.LineHeight(c.Font);
    DrawTextClipped(text, dst, paint, box.X + s + kToggleGap, box.Y + (box.H - lh) / 2, c.Caption, c.Font,
                    c.ForeColor);
}
}  // namespace

Form::Form(std::string name, int innerWidth, int innerHeight, uint32_t backColor)
    : name_(std::move(name)), width_(innerWidth), height_(innerHeight), back_(backColor) {
    dirty_ = Rect{0, 0, width_, height_};
}

Control& Form::Add(Control c) {
    controls_.push_back(std::move(c));
    Touch(PaintBox(controls_.back()));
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

void Form::Touch(Rect r) {
    r = Intersect(r, Rect{0, 0, width_, height_});
    if (!r.Empty()) dirty_ = Union(dirty_, r);
}


void DrawControl(const Control& c, Image& dst, Rect box, TextRenderer& text) {
    // The paint area, moved along with the box.
    Rect paint = PaintBox(c);
    paint.X += box.X - c.Box.X;
    paint.Y += box.Y - c.Box.Y;
    switch (c.Kind) {
        case ControlKind::Label:
            if (c.Opaque) dst.FillRect(box, c.BackColor);
            if (c.Framed) {
                HLine(dst, box.X, box.Y, box.W, c.BorderColor);
                HLine(dst, box.X, box.Y + box.H - 1, box.W, c.BorderColor);
                VLine(dst, box.X, box.Y, box.H, c.BorderColor);
                VLine(dst, box.X + box.W - 1, box.Y, box.H, c.BorderColor);
            }
            DrawCaption(c, dst, box, paint, text);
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
            const bool covered =
                c.Picture && c.Picture->Width() >= inner.W && c.Picture->Height() >= inner.H;
            if (!covered) dst.FillRect(inner, c.BackColor);
            if (c.Picture) BitBlt(dst, inner.X, inner.Y, inner.W, inner.H, *c.Picture, 0, 0, Rop::SrcCopy);
            break;
        }
        case ControlKind::Button:
            DrawButton(c, dst, box, text);
            break;
        case ControlKind::CheckBox:
        case ControlKind::OptionButton:
            DrawToggle(c, dst, box, paint, text);
            break;
    }
}

void Form::SetCaption(std::string_view name, std::string_view caption) {
    Control& c = (*this)[name];
    if (c.Caption == caption) return;
    c.Caption = std::string(caption);
    Touch(PaintBox(c));
}

void Form::SetVisible(std::string_view name, bool visible) {
    Control& c = (*this)[name];
    if (c.Visible == visible) return;
    c.Visible = visible;
    Touch(PaintBox(c));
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
    Touch(PaintBox(c));
}

void Form::Invalidate(std::string_view name) { Touch(PaintBox((*this)[name])); }

void Form::InvalidateAll() { dirty_ = Rect{0, 0, width_, height_}; }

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
                Touch(PaintBox(o));
            }
        SetValue(name, 1);
    }
}

Rect Compose(Form& form, Image& target, TextRenderer& text) {
    Rect dirty = Intersect(form.dirty_, Rect{0, 0, target.Width(), target.Height()});
    form.dirty_ = Rect{};
    if (dirty.Empty()) return dirty;
    // Draw into a scratch copy of the dirty region only: every control is
    // clipped to it, so a changed caption repaints just its own box. The
    // scratch image is kept between calls: the playfield's region comes
    // back every pass, and a fresh allocation of its size costs more than
    // the drawing.
    auto shifted = [&](Rect r) { return Rect{r.X - dirty.X, r.Y - dirty.Y, r.W, r.H}; };
    const auto& cs = form.controls_;
    // A picture box paints every pixel of its box; what lies wholly beneath
    // one need not be drawn (the playfield is refreshed on every pass, and
    // the texture under it would be stretched for nothing).
    std::vector<Rect> opaque;
    for (const Control& c : cs)
        if (c.Visible && c.Kind == ControlKind::PictureBox) opaque.push_back(c.Box);
    auto hidden = [&](Rect part) {
        for (const Rect& o : opaque)
            if (Intersect(o, part) == part) return true;
        return false;
    };
    thread_local Image region;
    if (region.Width() != dirty.W || region.Height() != dirty.H)
        region.Reset(dirty.W, dirty.H, form.back_);
    else if (!hidden(dirty))
        region.Fill(form.back_);
    // Bottom of the drawing order first: windowless controls from the last
    // listed up, then the windowed ones likewise.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto it = cs.rbegin(); it != cs.rend(); ++it) {
            const Control& c = *it;
            if (Windowed(c.Kind) != (pass == 1) || !c.Visible) continue;
            const Rect part = Intersect(PaintBox(c), dirty);
            if (part.Empty()) continue;
            if (pass == 0 && hidden(part)) continue;
            DrawControl(c, region, shifted(c.Box), text);
        }
    }
    BitBlt(target, dirty.X, dirty.Y, dirty.W, dirty.H, region, 0, 0, Rop::SrcCopy);
    return dirty;
}

}  // namespace platform
