// Pictures the game lends to a window (System::LendPicture): the picture of
// a picture box that shows it pixel for pixel, with nothing windowed over
// it, can live in the window's own picture, where the game then draws it
// straight onto the screen instead of having it copied over on every pass
// (the playfield: a megabyte a pass). Plain C++, so that the SDL platform
// and the fake keep their loans by the same rules.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/windowing/forms.h"
#include "platform/windowing/image.h"

namespace platform {

class LentPictures {
public:
    // The control `control` of `form` (a picture box) shows `picture` from
    // now on, and the picture is lent: a later loan for the same control
    // replaces this one.
    void Lend(Form& form, std::string_view control, Image& picture);
    // Before the form is composed onto `view` (the window's picture, the
    // form's inner size or less): every lent picture that qualifies moves
    // its pixels into its box's inner rectangle of `view`; every other one
    // moves them back into memory of its own. No pixel changes on the way.
    void Settle(const Form& form, Image& view);
    // The view is about to go: every picture living in it takes its pixels
    // back into memory of its own.
    void ReleaseAll();
    // The view went without warning (its pixels are lost): the pictures that
    // lived in it start black, rather than point into freed memory.
    void Lost();

private:
    struct Loan {
        std::string Control;
        Image* Picture = nullptr;
        bool Living = false;  // its pixels are the view's
    };
    std::vector<Loan> loans_;
};

}  // namespace platform
