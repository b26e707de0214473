#include "platform/windowing/forms.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/arith.h"

namespace platform {

int FontPixelSize(double points) {
    // 96 dots per inch: 8.25 pt is 11 px, 13.5 pt is 18 px.
    return RoundHalfEven(points * 96.0 / 72.0);
}

bool Windowed(ControlKind k) {
    return k == ControlKind::PictureBox || k == ControlKind::Button || k == ControlKind::CheckBox ||
           k == ControlKind::OptionButton;
}

// --- the region --------------------------------------------------------------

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

// --- the form ----------------------------------------------------------------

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
    c.Box.Y = RoundHalfEven(static_cast<double>(topTwips) / kTwipsPerPixel);
    c.Box.H = RoundHalfEven(static_cast<double>(heightTwips) / kTwipsPerPixel);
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

// --- composing (the controls themselves are drawn in form_drawing.cpp) -------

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
