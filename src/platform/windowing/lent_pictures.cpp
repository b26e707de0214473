#include "platform/windowing/lent_pictures.h"

#include <algorithm>

namespace platform {

void LentPictures::Lend(Form& form, std::string_view control, Image& picture) {
    Control& c = form[control];
    for (auto it = loans_.begin(); it != loans_.end(); ++it) {
        if (it->Control != control) continue;
        if (it->Living && it->Picture->Borrowed()) *it->Picture = Image(*it->Picture);
        loans_.erase(it);
        break;
    }
    c.Picture = &picture;
    form.Invalidate(control);
    loans_.push_back(Loan{std::string(control), &picture, false});
}

// A picture qualifies while its box shows it as it is: visible, the box's
// inner rectangle exactly its size and wholly inside the view, and no other
// windowed control over it. Its pixels move into the view when it first
// qualifies and move back out when it no longer does.
void LentPictures::Settle(const Form& form, Image& view) {
    const Rect bounds{0, 0, view.Width(), view.Height()};
    for (Loan& loan : loans_) {
        Image& picture = *loan.Picture;
        const Control* c = form.Find(loan.Control);
        const Rect inner = c ? Rect{c->Box.X + 1, c->Box.Y + 1, c->Box.W - 2, c->Box.H - 2} : Rect{};
        const bool qualifies = c && c->Kind == ControlKind::PictureBox && c->Picture == &picture &&
                               c->Visible && picture.Width() == inner.W && picture.Height() == inner.H &&
                               !inner.Empty() && Intersect(inner, bounds) == inner &&
                               !OverlappedByWindowed(form, *c);
        if (!qualifies) {
            if (loan.Living && picture.Borrowed()) picture = Image(picture);
            loan.Living = false;
            continue;
        }
        uint32_t* home = view.Row(inner.Y) + inner.X;
        if (loan.Living && picture.Row(0) == home && picture.Stride() == view.Stride()) continue;
        if (loan.Living && picture.Borrowed()) picture = Image(picture);  // back into its own memory first
        BitBlt(view, inner.X, inner.Y, inner.W, inner.H, picture, 0, 0, Rop::SrcCopy);
        picture = Image::View(home, inner.W, inner.H, static_cast<int>(view.Stride()));
        loan.Living = true;
    }
}

void LentPictures::ReleaseAll() {
    for (Loan& loan : loans_) {
        if (loan.Living && loan.Picture->Borrowed()) *loan.Picture = Image(*loan.Picture);
        loan.Living = false;
    }
}

void LentPictures::Lost() {
    for (Loan& loan : loans_) {
        if (loan.Living) *loan.Picture = Image(loan.Picture->Width(), loan.Picture->Height(), kBlack);
        loan.Living = false;
    }
}

}  // namespace platform
