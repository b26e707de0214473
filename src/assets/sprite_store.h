// The sprite store: every picture drawn on the playfield, by name.
//
// An entry holds one picture and reports its size; the ship-class choice
// copies pictures from one entry into another, and the target takes the
// source's size with it. Nothing draws into the store.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/windowing/image.h"

namespace assets {

class Entry {
public:
    Entry() : picture_(std::make_shared<Holder>(platform::Image())) {}
    explicit Entry(platform::Image picture) : picture_(std::make_shared<Holder>(std::move(picture))) {}
    // A picture painted only when it is first needed (a background strip
    // that only some ship classes show: 2.8 MB and 12 ms saved until then).
    explicit Entry(std::function<platform::Image()> painter)
        : picture_(std::make_shared<Holder>(std::move(painter))) {}

    // Inner size in pixels, handed out as floating-point values like the
    // picture boxes of old; callers round half to even.
    float ScaleWidth() const { return static_cast<float>(Image().Width()); }
    float ScaleHeight() const { return static_cast<float>(Image().Height()); }

    // The current picture: the source of a blit from (0, 0) (the old
    // hDC) and of a copy into another entry.
    const platform::Image& Image() const { return picture_->Get(); }
    // `Picture = other.Image`: show a copy of the source picture and take
    // its size. The source keeps its picture.
    void SetPicture(const platform::Image& source) { picture_ = std::make_shared<Holder>(source); }
    // The same from another entry. Nothing ever draws into the store, so
    // the two entries may share the one picture (the working background
    // strip would otherwise hold a second 2.8 MB copy).
    void SetPicture(const Entry& source) { picture_ = source.picture_; }

    // Whether the picture has been painted yet (a lazy one may not be).
    bool Painted() const { return picture_->Painted(); }

private:
    // One picture, painted at once or on its first use.
    class Holder {
    public:
        explicit Holder(platform::Image image) : image_(std::move(image)), painted_(true) {}
        explicit Holder(std::function<platform::Image()> painter) : painter_(std::move(painter)) {}
        const platform::Image& Get() {
            std::call_once(once_, [this] {
                if (!painted_) image_ = painter_();
                painter_ = nullptr;
                painted_ = true;
            });
            return image_;
        }
        bool Painted() const { return painted_; }

    private:
        std::once_flag once_;
        std::function<platform::Image()> painter_;
        platform::Image image_;
        std::atomic<bool> painted_{false};
    };
    std::shared_ptr<Holder> picture_;
};

struct SpriteStore {
    Entry HGRUND;                                // working strip: empty until start-up copies HGRUND1 into it
    Entry HGRUND1;                               // 2000 x 349
    Entry HGRUND2;                               // 2000 x 350, painted when a ship class first needs it
    Entry Schiff, SchiffMaske;                   // player ship (class picture)
    Entry Feind1, Feind1Maske;                   // enemy (class picture)
    Entry Shoot, ShootMaske;                     // 21 x 5
    Entry Explosion, ExplosionMaske;             // 64 x 57
    std::array<Entry, 5> Powerup, PowerupMaske;  // 21x22, 21x22, 21x22, 21x21, 24x24
    std::array<Entry, 17> Picture;               // Picture[1] .. Picture[16]; [0] unused
};

// The pictures of the windows (not part of the store).
struct WindowArt {
    platform::Image Icon;           // 32 x 32, 16 colours: a grey starship facing right
    platform::Image Banner;         // 32 x 155: "KOMETRIX" read bottom to top
    platform::Image MenuTexture;    // 256 x 256: glassy light-blue diamond lattice
    platform::Image ArrowLeft;      // 38 x 22
    platform::Image ArrowUp;        // 22 x 38
    platform::Image ArrowRight;     // 38 x 22
    platform::Image ArrowDown;      // 22 x 38
    platform::Image ClassPicture1;  // 50 x 50: the class-1 ship facing right
    platform::Image ClassPicture3;  // 52 x 48: the class-3 ship facing right
};

// Build every picture of the store (decoded/generated once, at start-up).
// Schiff, SchiffMaske, Feind1 and Feind1Maske start as Picture1, 2, 7, 8;
// HGRUND starts empty.
SpriteStore LoadSpriteStore();
// The same, with the first background strip painted elsewhere (on another
// core, say): the sprites are painted first, then the strip is waited for.
SpriteStore LoadSpriteStore(std::future<platform::Image> firstStrip);
// The first background strip alone (2000 x 349), as LoadSpriteStore paints it.
platform::Image PaintFirstStrip();
WindowArt LoadWindowArt();
// Every picture painted on two threads of their own while the caller goes
// on (the program brings up its platform meanwhile): the first background
// strip, the largest picture, on one, the sprites and the window art on the
// other. The painters touch nothing but their own images.
std::future<std::pair<SpriteStore, WindowArt>> PaintAllAside();

}  // namespace assets
