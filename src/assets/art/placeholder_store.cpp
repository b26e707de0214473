// Temporary pictures at their exact sizes until the artwork lands.
#include "assets/sprite_store.h"

namespace assets {
namespace {
using platform::Image;
// Stands in a sprite and its mask: a band of colour on black covering rows h/4 to h - h/4 - 1 and
// columns 1 to w - 2, with the mask black exactly there and white elsewhere, the same rule MaskOf
// follows. For 21 x 5 that is rows 1 to 3, columns 1 to 19.
void Pair(Entry& sprite, Entry& mask, int w, int h, uint32_t colour) {
    Image s(w, h, 0), m(w, h, 0xFFFFFF);
    for (int y = h / 4; y < h - h / 4; ++y)
        for (int x = 1; x < w - 1; ++x) { s.Set(x, y, colour); m.Set(x, y, 0); }
    sprite.SetPicture(s);
    mask.SetPicture(m);
}
}  // namespace

SpriteStore LoadSpriteStore() {
    SpriteStore st;
    Image bg1(2000, 349, 0), bg2(2000, 350, 0);
    // Star positions come from the index times a constant, modulo the strip size; two stars on one
    // spot simply overwrite.
    for (int i = 0; i < 600; ++i) {
        bg1.Set((i * 7919) % 2000, (i * 104729) % 349, 0xC0C0FF);
        bg2.Set((i * 6151) % 2000, (i * 3571) % 350, 0xFFFFFF);
    }
    st.HGRUND1.SetPicture(bg1);
    st.HGRUND2.SetPicture(bg2);
    Pair(st.Picture[1], st.Picture[2], 42, 43, 0x3050A0);
    Pair(st.Picture[5], st.Picture[6], 77, 32, 0xA0A0A8);
    Pair(st.Picture[9], st.Picture[10], 52, 36, 0xB04040);
    Pair(st.Picture[13], st.Picture[14], 78, 33, 0x6080C0);
    // Each ship pair at k, k + 1 gets a left-facing copy at k + 2, k + 3, sprite and mask mirrored
    // alike.
    for (int k : {1, 5, 9, 13}) {
        st.Picture[k + 2].SetPicture(platform::MirrorX(st.Picture[k].Image()));
        st.Picture[k + 3].SetPicture(platform::MirrorX(st.Picture[k + 1].Image()));
    }
    Pair(st.Shoot, st.ShootMaske, 21, 5, 0x80FFFF);
    Pair(st.Explosion, st.ExplosionMaske, 64, 57, 0xFFD060);
    const int pw[5] = {21, 21, 21, 21, 24}, ph[5] = {22, 22, 22, 21, 24};
    for (int k = 0; k < 5; ++k) Pair(st.Powerup[k], st.PowerupMaske[k], pw[k], ph[k], 0xFFE650);
    st.Schiff.SetPicture(st.Picture[1].Image());
    st.SchiffMaske.SetPicture(st.Picture[2].Image());
    // The enemy is the class-2 ship facing left, taken from its mirrored pair at 7 and 8.
    st.Feind1.SetPicture(st.Picture[7].Image());
    st.Feind1Maske.SetPicture(st.Picture[8].Image());
    return st;
}

WindowArt LoadWindowArt() {
    WindowArt a;
    // Window art is flat single-colour fills at the final sizes.
    a.Icon = Image(32, 32, 0x808080);
    a.Banner = Image(32, 155, 0x102060);
    a.MenuTexture = Image(256, 256, 0x8090FF);
    a.ArrowLeft = Image(38, 22, 0x6060FF);
    a.ArrowRight = Image(38, 22, 0x6060FF);
    a.ArrowUp = Image(22, 38, 0x6060FF);
    a.ArrowDown = Image(22, 38, 0x6060FF);
    a.ClassPicture1 = Image(50, 50, 0x3050A0);
    a.ClassPicture3 = Image(52, 48, 0xB04040);
    return a;
}
}  // namespace assets
