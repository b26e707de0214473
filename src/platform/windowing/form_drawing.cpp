// Drawing the controls of a form: the classic desktop controls' look, the
// captions and the frames.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/arith.h"
#include "platform/windowing/forms.h"

namespace platform {

namespace {

uint32_t Mix(uint32_t a, uint32_t b, int weightOfB, int total) {
    auto ch = [&](int ca, int cb) { return (ca * (total - weightOfB) + cb * weightOfB + total / 2) / total; };
    return Rgb(ch(RedOf(a), RedOf(b)), ch(GreenOf(a), GreenOf(b)), ch(BlueOf(a), BlueOf(b)));
}

void HLine(Image& dst, int x, int y, int w, uint32_t c) { dst.FillRect(Rect{x, y, w, 1}, c); }
void VLine(Image& dst, int x, int y, int h, uint32_t c) { dst.FillRect(Rect{x, y, 1, h}, c); }

// A one-pixel frame just inside r.
void Frame(Image& dst, Rect r, uint32_t c) {
    HLine(dst, r.X, r.Y, r.W, c);
    HLine(dst, r.X, r.Y + r.H - 1, r.W, c);
    VLine(dst, r.X, r.Y, r.H, c);
    VLine(dst, r.X + r.W - 1, r.Y, r.H, c);
}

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

void DrawControl(const Control& c, Image& dst, Rect box, TextRenderer& text) {
    switch (c.Kind) {
        case ControlKind::Label:
            if (c.Opaque) dst.FillRect(box, c.BackColor);
            if (c.Framed) Frame(dst, box, c.BorderColor);
            DrawCaption(c, dst, box, text);
            break;
        case ControlKind::Picture:
            if (!c.Picture) break;
            if (c.Stretch)
                StretchCopy(dst, box, *c.Picture);
            else
                BitBlt(dst, box.X, box.Y, c.Picture->Width(), c.Picture->Height(), *c.Picture, 0, 0,
                       Rop::SrcCopy);
            if (c.Framed) Frame(dst, box, c.BorderColor);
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
            Frame(dst, box, c.BorderColor);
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

}  // namespace platform
