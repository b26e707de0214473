#include "platform/forms.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace platform {

int FontPixelSize(double points) {
    // 96 dots per inch: 8.25 pt is 11 px, 13.5 pt is 18 px.
    return static_cast<int>(std::lround(points * 96.0 / 72.0));
}

Form::Form(std::string name, int innerWidth, int innerHeight, uint32_t backColor)
    : name_(std::move(name)), width_(innerWidth), height_(innerHeight), back_(backColor) {
    dirty_ = Rect{0, 0, width_, height_};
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

void Form::Touch(Rect r) {
    r = Intersect(r, Rect{0, 0, width_, height_});
    if (!r.Empty()) dirty_ = Union(dirty_, r);
}

namespace {
// The box a label actually covers: auto-sized labels grow to fit their
// caption, so give them room to the right and below.
Rect PaintBox(const Control& c) {
    Rect r = c.Box;
    if (c.AutoSize) { r.W += r.W; r.H += 8; }
    return r;
}
Rect ShapeBoxFromTwips(const Control& c) {
    Rect r = c.Box;
    r.Y = static_cast<int>(std::lround(c.TopTwips / kTwipsPerPixel));
    r.H = static_cast<int>(std::lround(c.HeightTwips / kTwipsPerPixel));
    return r;
}
}  // namespace

void DrawControl(const Control& c, Image& dst, Rect box, TextRenderer& text) {
    auto captionAt = [&](Rect r) {
        int w = text.TextWidth(c.Caption, c.Font);
        int x = r.X;
        if (c.Alignment == Align::Center) x = r.X + (r.W - w) / 2;
        if (c.Alignment == Align::Right) x = r.X + r.W - w;
        text.DrawText(dst, x, r.Y, c.Caption, c.Font, c.ForeColor);
    };
    switch (c.Kind) {
        case ControlKind::Label:
            if (c.Opaque) dst.FillRect(box, c.BackColor);
            if (c.Framed) {
                dst.FillRect(Rect{box.X, box.Y, box.W, 1}, c.BorderColor);
                dst.FillRect(Rect{box.X, box.Y + box.H - 1, box.W, 1}, c.BorderColor);
                dst.FillRect(Rect{box.X, box.Y, 1, box.H}, c.BorderColor);
                dst.FillRect(Rect{box.X + box.W - 1, box.Y, 1, box.H}, c.BorderColor);
            }
            captionAt(box);
            break;
        case ControlKind::Picture:
            if (!c.Picture) break;
            if (c.Stretch)
                StretchCopy(dst, box, *c.Picture);
            else
                BitBlt(dst, box.X, box.Y, c.Picture->Width(), c.Picture->Height(), *c.Picture, 0, 0,
                       Rop::SrcCopy);
            break;
        case ControlKind::Shape:
            dst.FillRect(box, c.BorderColor);
            dst.FillRect(Rect{box.X + 1, box.Y + 1, box.W - 2, box.H - 2}, c.FillColor);
            break;
        case ControlKind::RoundedShape:
            dst.FillRect(Rect{box.X + 3, box.Y, box.W - 6, 1}, c.BorderColor);
            dst.FillRect(Rect{box.X + 3, box.Y + box.H - 1, box.W - 6, 1}, c.BorderColor);
            dst.FillRect(Rect{box.X, box.Y + 3, 1, box.H - 6}, c.BorderColor);
            dst.FillRect(Rect{box.X + box.W - 1, box.Y + 3, 1, box.H - 6}, c.BorderColor);
            break;
        case ControlKind::PictureBox:
            dst.FillRect(box, c.BorderColor);
            if (c.Picture)
                BitBlt(dst, box.X + 1, box.Y + 1, box.W - 2, box.H - 2, *c.Picture, 0, 0, Rop::SrcCopy);
            break;
        case ControlKind::Button:
            dst.FillRect(box, c.BorderColor);
            dst.FillRect(Rect{box.X + 1, box.Y + 1, box.W - 2, box.H - 2}, c.BackColor);
            captionAt(Rect{box.X, box.Y + (box.H - text.LineHeight(c.Font)) / 2, box.W, box.H});
            break;
        case ControlKind::CheckBox:
        case ControlKind::OptionButton: {
            dst.FillRect(box, c.BackColor);
            int s = 13, y = box.Y + (box.H - s) / 2;
            dst.FillRect(Rect{box.X, y, s, s}, c.ForeColor);
            dst.FillRect(Rect{box.X + 1, y + 1, s - 2, s - 2}, c.BackColor);
            if (c.Value) dst.FillRect(Rect{box.X + 3, y + 3, s - 6, s - 6}, c.ForeColor);
            captionAt(Rect{box.X + s + 4, box.Y + (box.H - text.LineHeight(c.Font)) / 2, box.W - s - 4, box.H});
            break;
        }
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
    Touch(c.Box);
}

void Form::Invalidate(std::string_view name) { Touch(PaintBox((*this)[name])); }

void Form::InvalidateAll() { dirty_ = Rect{0, 0, width_, height_}; }

const Control* Form::HitTest(int x, int y) const {
    // Windowed controls lie above the windowless ones; within each group
    // the first listed is on top.
    auto windowed = [](ControlKind k) {
        return k == ControlKind::PictureBox || k == ControlKind::Button ||
               k == ControlKind::CheckBox || k == ControlKind::OptionButton;
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& c : controls_) {
            if (windowed(c.Kind) != (pass == 0)) continue;
            if (!c.Visible || !c.Box.Contains(x, y)) continue;
            // A control that does not react does not hide the ones below
            // it from a click only when it is a plain decoration.
            if (c.Clickable) return &c;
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

Rect Compose(Form& form, Image& target, TextRenderer& text) {
    Rect dirty = Intersect(form.dirty_, Rect{0, 0, target.Width(), target.Height()});
    form.dirty_ = Rect{};
    if (dirty.Empty()) return dirty;
    // Draw into a scratch copy of the dirty region only: every control is
    // clipped to it, so a changed caption repaints just its own box.
    Image region(dirty.W, dirty.H, form.back_);
    auto shifted = [&](Rect r) { return Rect{r.X - dirty.X, r.Y - dirty.Y, r.W, r.H}; };
    const auto& cs = form.controls_;
    auto windowed = [](ControlKind k) {
        return k == ControlKind::PictureBox || k == ControlKind::Button ||
               k == ControlKind::CheckBox || k == ControlKind::OptionButton;
    };
    // Bottom of the drawing order first: windowless controls from the last
    // listed up, then the windowed ones likewise.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto it = cs.rbegin(); it != cs.rend(); ++it) {
            const Control& c = *it;
            if (windowed(c.Kind) != (pass == 1) || !c.Visible) continue;
            if (Intersect(c.Box, dirty).Empty() && !c.AutoSize) continue;
            DrawControl(c, region, shifted(c.Box), text);
        }
    }
    BitBlt(target, dirty.X, dirty.Y, dirty.W, dirty.H, region, 0, 0, Rop::SrcCopy);
    return dirty;
}

}  // namespace platform
