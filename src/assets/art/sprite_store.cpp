// Builds the sprite store and the window art from the painters, once, at
// start-up. Masks come from their sprites; the enemy pictures are the
// ships' mirror images.
#include "assets/sprite_store.h"

#include <future>
#include <utility>

#include "assets/art/art.h"

namespace assets {

namespace {

void SetPair(Entry& sprite, Entry& mask, platform::Image picture) {
    mask = Entry(art::MaskOf(picture));
    sprite = Entry(std::move(picture));
}

}  // namespace

platform::Image PaintFirstStrip() { return art::PaintStarfield1(); }

std::future<std::pair<SpriteStore, WindowArt>> PaintAllAside() {
#ifdef __EMSCRIPTEN__
    // A page has no threads: painted when they are asked for.
    constexpr std::launch kAside = std::launch::deferred;
#else
    constexpr std::launch kAside = std::launch::async;
#endif
    std::future<platform::Image> strip = std::async(kAside, PaintFirstStrip);
    return std::async(kAside, [strip = std::move(strip)]() mutable {
        WindowArt art = LoadWindowArt();
        return std::make_pair(LoadSpriteStore(std::move(strip)), std::move(art));
    });
}

SpriteStore LoadSpriteStore() {
    return LoadSpriteStore(std::async(std::launch::deferred, art::PaintStarfield1));
}

SpriteStore LoadSpriteStore(std::future<platform::Image> firstStrip) {
    SpriteStore st;
    // Only ship classes 2 and 4 show the second strip: it is painted when
    // one of them is first chosen.
    st.HGRUND2 = Entry(std::function<platform::Image()>(art::PaintStarfield2));

    // The four classes' ships (odd pictures and their masks) and, two
    // entries on, their mirror images facing the player.
    platform::Image ships[4] = {art::PaintClass1Ship(), art::PaintClass2Ship(), art::PaintClass3Ship(),
                                art::PaintClass4Ship()};
    for (size_t k = 0; k < 4; ++k) {
        const size_t first = 1 + 4 * k;
        SetPair(st.Picture[first], st.Picture[first + 1], std::move(ships[k]));
        st.Picture[first + 2].SetPicture(platform::MirrorX(st.Picture[first].Image()));
        st.Picture[first + 3].SetPicture(platform::MirrorX(st.Picture[first + 1].Image()));
    }

    SetPair(st.Shoot, st.ShootMaske, art::PaintShot());
    SetPair(st.Explosion, st.ExplosionMaske, art::PaintExplosion());
    for (size_t k = 0; k < st.Powerup.size(); ++k)
        SetPair(st.Powerup[k], st.PowerupMaske[k], art::PaintPowerup(static_cast<int>(k)));

    // The program starts in ship class 1: its ship, and the class-2 ship
    // turned round as the enemy.
    st.Schiff.SetPicture(st.Picture[1]);
    st.SchiffMaske.SetPicture(st.Picture[2]);
    st.Feind1.SetPicture(st.Picture[7]);
    st.Feind1Maske.SetPicture(st.Picture[8]);
    // Moved, not copied: the strips are large.
    st.HGRUND1 = Entry(firstStrip.get());
    return st;
}

WindowArt LoadWindowArt() {
    WindowArt a;
    a.Icon = art::PaintIcon();
    a.Banner = art::PaintBanner();
    a.MenuTexture = art::PaintMenuTexture();
    a.ArrowLeft = art::PaintArrow(art::ArrowDirection::Left);
    a.ArrowUp = art::PaintArrow(art::ArrowDirection::Up);
    a.ArrowRight = art::PaintArrow(art::ArrowDirection::Right);
    a.ArrowDown = art::PaintArrow(art::ArrowDirection::Down);
    a.ClassPicture1 = art::CentreOn(art::PaintClass1Ship(), 50, 50);
    a.ClassPicture3 = art::CentreOn(art::PaintClass3Ship(), 52, 48);
    return a;
}

}  // namespace assets
