// The focus mark of the menu pages: a frame two pixels wide in the menus'
// cool glow, a little apart from what it marks, with its outer corners cut
// round and a glint at each inner corner. It is drawn over everything of
// the form, opaque (no blending), so that drawing it again onto itself
// changes nothing; the platform enlarges it with the rest of the window.
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/windowing/forms.h"

namespace platform {

namespace {

constexpr int kGap = 1;                              // clear pixels between the marked thing and the frame
constexpr int kWidth = 2;                            // the frame's lines
constexpr uint32_t kGlowDeep = Rgb(60, 110, 235);    // the outer line
constexpr uint32_t kGlowLight = Rgb(150, 215, 255);  // the inner line
constexpr uint32_t kGlint = Rgb(240, 250, 255);      // the inner corners

Rect Grown(Rect r, int by) { return Rect{r.X - by, r.Y - by, r.W + 2 * by, r.H + 2 * by}; }

}  // namespace

void Form::SetFocusMark(std::string_view control, bool shown) {
    if (!control.empty() && !Find(control))
        throw std::logic_error("no control " + std::string(control) + " on " + name_);
    focus_ = std::string(control);
    focusShown_ = shown;
}

Rect FocusMarkRect(const Control& c, TextRenderer& text) {
    Rect content = c.Box;
    if (c.Kind == ControlKind::Label || c.Kind == ControlKind::CheckBox ||
        c.Kind == ControlKind::OptionButton) {
        // What the player reads: the caption (and the tick box or selector
        // at the left end of its box), not the empty rest of the box.
        Rect seen;
        for (const CaptionLine& line : CaptionLayout(c, c.Box, text)) seen = Union(seen, line.Place);
        if (c.Kind != ControlKind::Label) {
            const int s = 13;  // the tick box and the round selector
            seen = Union(seen, Rect{c.Box.X, c.Box.Y + (c.Box.H - s) / 2, s, s});
        }
        if (!seen.Empty()) content = seen;
    }
    return Grown(content, kGap + kWidth);
}

void PlaceFocusMark(Form& form, TextRenderer& text) {
    Rect now;
    if (form.focusShown_ && !form.focus_.empty()) {
        const Control* c = form.Find(form.focus_);
        if (c && c->Visible)
            now = Intersect(FocusMarkRect(*c, text), Rect{0, 0, form.Width(), form.Height()});
    }
    if (now == form.focusDrawn_) return;
    form.Touch(form.focusDrawn_);
    form.Touch(now);
    form.focusDrawn_ = now;
}

void DrawFocusMark(const Form& form, Image& target, Rect part) {
    const Rect r = form.focusDrawn_;
    const Rect clip = Intersect(Intersect(part, r), Rect{0, 0, target.Width(), target.Height()});
    if (clip.Empty() || r.W < 2 * kWidth + 2 || r.H < 2 * kWidth + 2) return;
    const auto fill = [&](Rect f, uint32_t colour) { target.FillRect(Intersect(f, clip), colour); };
    // The outer line, its four corner pixels left out.
    fill(Rect{r.X + 1, r.Y, r.W - 2, 1}, kGlowDeep);
    fill(Rect{r.X + 1, r.Y + r.H - 1, r.W - 2, 1}, kGlowDeep);
    fill(Rect{r.X, r.Y + 1, 1, r.H - 2}, kGlowDeep);
    fill(Rect{r.X + r.W - 1, r.Y + 1, 1, r.H - 2}, kGlowDeep);
    // The inner line, whole, with a glint at each corner.
    const Rect i = Grown(r, -1);
    fill(Rect{i.X, i.Y, i.W, 1}, kGlowLight);
    fill(Rect{i.X, i.Y + i.H - 1, i.W, 1}, kGlowLight);
    fill(Rect{i.X, i.Y, 1, i.H}, kGlowLight);
    fill(Rect{i.X + i.W - 1, i.Y, 1, i.H}, kGlowLight);
    for (const auto& [x, y] : {std::pair{i.X, i.Y}, std::pair{i.X + i.W - 1, i.Y},
                               std::pair{i.X, i.Y + i.H - 1}, std::pair{i.X + i.W - 1, i.Y + i.H - 1}})
        fill(Rect{x, y, 1, 1}, kGlint);
}

}  // namespace platform
