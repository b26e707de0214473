// The static layout of the five windows: every control with its place,
// size, caption, font, colours and picture, and the start values.
#pragma once

#include "assets/sprite_store.h"
#include "platform/windowing/forms.h"
#include "platform/windowing/image.h"

namespace assets {

// `screen` is the playfield image that the picture box Screen presents.
void BuildForm1(platform::Form& form, const WindowArt& art, const platform::Image& screen);
void BuildForm3(platform::Form& form, const WindowArt& art);
void BuildForm4(platform::Form& form, const WindowArt& art);
// The ship-class pictures are entries of the store (Picture7, Picture15).
void BuildForm5(platform::Form& form, const WindowArt& art, const SpriteStore& store);
void BuildForm6(platform::Form& form, const WindowArt& art);

}  // namespace assets
