// export_art: writes every picture of the game as a PNG file, a contact
// sheet and a mock playfield, for reviewing the artwork.
//
//   export_art <folder>
//
// The folder is created if it does not exist. Pictures are named after their
// entries (HGRUND1.png, Picture7.png, PowerupMaske3.png, Banner.png ...).
// contact-sheet.png shows every picture at 1x and 3x on a neutral
// checkerboard, sprites drawn through their masks the way the game draws
// them; mock-playfield.png is a playfield composed with the game's own
// masked drawing; crowded-bright.png shows every ship, enemy, shot,
// explosion and power-up over the brightest playfield of each strip.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/sprite_store.h"
#include "game/world.h"
#include "platform/fake/fake_system.h"
#include "png_writer.h"
#include "render/draw.h"
#include "tiny_font.h"

namespace {

using platform::Image;
using platform::Rect;

constexpr uint32_t kSheetBack = 0x2E2E36;
constexpr uint32_t kCheckA = 0x5E5E66, kCheckB = 0x74747C;
constexpr uint32_t kLabel = 0xDCDCE6, kLabelDim = 0x9696A4;
constexpr int kLabelScale = 2;
constexpr int kGap = 16;

struct Picture {
    std::string Name;
    const Image* Sprite;
    const Image* Mask = nullptr;  // drawn through its mask when given
};

// The picture as seen over a checkerboard, scaled by a whole factor.
Image OnChecker(const Picture& p, int scale, Rect crop = {}) {
    if (crop.Empty()) crop = Rect{0, 0, p.Sprite->Width(), p.Sprite->Height()};
    Image out(crop.W * scale, crop.H * scale);
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) {
            const uint32_t check = (((x / 8) + (y / 8)) & 1) ? kCheckA : kCheckB;
            const int sx = crop.X + x / scale, sy = crop.Y + y / scale;
            const uint32_t s = p.Sprite->At(sx, sy);
            out.Set(x, y, p.Mask ? ((check & p.Mask->At(sx, sy)) ^ s) : s);
        }
    return out;
}

void Paste(Image& dst, const Image& src, int x, int y) {
    platform::BitBlt(dst, x, y, src.Width(), src.Height(), src, 0, 0, platform::Rop::SrcCopy);
}

std::string SizeText(const Image& img) {
    return std::to_string(img.Width()) + "x" + std::to_string(img.Height());
}

// One cell of the sheet: the views side by side, the captions beneath.
struct Cell {
    std::vector<Image> Views;
    std::string Title, Note;
    int Width() const {
        int w = 0;
        for (const Image& v : Views) w += v.Width() + (w > 0 ? kGap / 2 : 0);
        return std::max(
            {w, tools::TinyTextWidth(Title, kLabelScale), tools::TinyTextWidth(Note, kLabelScale)});
    }
    int Height() const {
        int h = 0;
        for (const Image& v : Views) h = std::max(h, v.Height());
        return h + 6 + 2 * (5 * kLabelScale + 4);
    }
};

Image ContactSheet(const std::vector<Cell>& cells, int maxWidth) {
    // Lay the cells out in rows, left to right.
    struct Placed {
        const Cell* C;
        int X, Y;
    };
    std::vector<Placed> placed;
    int x = kGap, y = kGap, rowHeight = 0, width = 0;
    for (const Cell& c : cells) {
        if (x > kGap && x + c.Width() > maxWidth - kGap) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        placed.push_back({&c, x, y});
        x += c.Width() + kGap * 2;
        width = std::max(width, x);
        rowHeight = std::max(rowHeight, c.Height());
    }
    Image sheet(std::max(width, maxWidth), y + rowHeight + kGap, kSheetBack);
    for (const Placed& p : placed) {
        int vx = p.X, viewsHeight = 0;
        for (const Image& v : p.C->Views) {
            Paste(sheet, v, vx, p.Y);
            vx += v.Width() + kGap / 2;
            viewsHeight = std::max(viewsHeight, v.Height());
        }
        const int ty = p.Y + viewsHeight + 6;
        tools::DrawTinyText(sheet, p.X, ty, p.C->Title, kLabel, kLabelScale);
        tools::DrawTinyText(sheet, p.X, ty + 5 * kLabelScale + 4, p.C->Note, kLabelDim, kLabelScale);
    }
    return sheet;
}

// A playfield as the game composes it: the background from the working
// strip (two copies where it wraps), then ship, enemies, shots, an explosion
// and a power-up, each through its mask with the game's own DrawMasked.
// The playfield showing the strip from column `scroll` on, wrapping at its
// end as the scroller does.
void ShowStrip(game::World& w, const Image& strip, int scroll) {
    const int first = strip.Width() - scroll;
    platform::BitBlt(w.Screen, 0, 0, first, game::kScreenHeight, strip, scroll, 0, platform::Rop::SrcCopy);
    platform::BitBlt(w.Screen, first, 0, game::kScreenWidth - first, game::kScreenHeight, strip, 0, 0,
                     platform::Rop::SrcCopy);
}

Image MockPlayfield() {
    platform::FakeSystem sys;
    game::World w(sys);
    assets::SpriteStore& st = w.Store;
    st.HGRUND.SetPicture(st.HGRUND1.Image());
    const Image& strip = st.HGRUND.Image();
    const int scroll = 1452;  // the gas giant, and the wrap from column 1999 to 0
    ShowStrip(w, strip, scroll);

    auto draw = [&](const assets::Entry& sprite, const assets::Entry& mask, int x, int y) {
        render::DrawMasked(w.Screen, sprite, mask, static_cast<int16_t>(x), static_cast<int16_t>(y));
    };
    draw(st.Schiff, st.SchiffMaske, 46, 150);
    for (int x : {112, 178, 262, 351}) draw(st.Shoot, st.ShootMaske, x, 150 + 21 - 2);
    draw(st.Feind1, st.Feind1Maske, 410, 152);
    draw(st.Feind1, st.Feind1Maske, 300, 40);
    draw(st.Feind1, st.Feind1Maske, 470, 262);
    draw(st.Feind1, st.Feind1Maske, 520, 90);
    // An enemy just hit: the explosion stands a quarter of its width higher.
    draw(st.Explosion, st.ExplosionMaske, 214, 250 - 64 / 4);
    draw(st.Powerup[2], st.PowerupMaske[2], 150, 80);
    return w.Screen;
}

// The first strip column of the playfield-wide window (567 columns, the
// playfield's rows) with the highest mean brightness: where the gas is
// brightest, the hardest place for a sprite to stand out.
int BrightestScroll(const Image& strip) {
    const int w = strip.Width(), h = std::min(strip.Height(), game::kScreenHeight);
    std::vector<long> column(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = strip.At(x, y);
            column[static_cast<size_t>(x)] += platform::RedOf(c) + platform::GreenOf(c) + platform::BlueOf(c);
        }
    long best = -1;
    int bestAt = 0;
    for (int first = 0; first < w; ++first) {
        long sum = 0;
        for (int k = 0; k < game::kScreenWidth; ++k) sum += column[static_cast<size_t>((first + k) % w)];
        if (sum > best) best = sum, bestAt = first;
    }
    return bestAt;
}

// A crowded playfield over a strip from column `scroll` on: every ship and
// enemy picture, rows of shots, the explosion and all five power-up frames,
// drawn through their masks the way the game draws them.
Image CrowdedField(const Image& strip, int scroll) {
    platform::FakeSystem sys;
    game::World w(sys);
    assets::SpriteStore& st = w.Store;
    ShowStrip(w, strip, scroll);
    auto draw = [&](const assets::Entry& sprite, const assets::Entry& mask, int x, int y) {
        render::DrawMasked(w.Screen, sprite, mask, static_cast<int16_t>(x), static_cast<int16_t>(y));
    };
    // The four ships down the left, each firing a row of shots.
    for (int k = 0; k < 4; ++k) {
        const size_t ship = 1 + 8 * static_cast<size_t>(k / 2) + 4 * static_cast<size_t>(k % 2);
        const int y = 14 + 84 * k;
        draw(st.Picture[ship], st.Picture[ship + 1], 20, y);
        const int mid = y + st.Picture[ship].Image().Height() / 2 - 2;
        for (int x = 110; x < 300; x += 48) draw(st.Shoot, st.ShootMaske, x + 12 * k, mid);
    }
    // The four enemy pictures down the right.
    for (int k = 0; k < 4; ++k) {
        const size_t enemy = 3 + 4 * static_cast<size_t>(k);
        draw(st.Picture[enemy], st.Picture[enemy + 1], 460 - 30 * (k % 2), 20 + 82 * k);
    }
    draw(st.Explosion, st.ExplosionMaske, 330, 140);
    for (size_t k = 0; k < st.Powerup.size(); ++k)
        draw(st.Powerup[k], st.PowerupMaske[k], 250 + 34 * static_cast<int>(k), k % 2 ? 54 : 230);
    return w.Screen;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "export_art: cannot create the folder %s\n", dir.string().c_str());
        return 1;
    }

    const assets::SpriteStore st = assets::LoadSpriteStore();
    const assets::WindowArt art = assets::LoadWindowArt();

    std::vector<Picture> sprites;
    sprites.push_back({"Schiff", &st.Schiff.Image(), &st.SchiffMaske.Image()});
    sprites.push_back({"SchiffMaske", &st.SchiffMaske.Image()});
    sprites.push_back({"Feind1", &st.Feind1.Image(), &st.Feind1Maske.Image()});
    sprites.push_back({"Feind1Maske", &st.Feind1Maske.Image()});
    for (size_t i = 1; i <= 16; i += 2) {
        sprites.push_back(
            {"Picture" + std::to_string(i), &st.Picture[i].Image(), &st.Picture[i + 1].Image()});
        sprites.push_back({"Picture" + std::to_string(i + 1), &st.Picture[i + 1].Image()});
    }
    sprites.push_back({"Shoot", &st.Shoot.Image(), &st.ShootMaske.Image()});
    sprites.push_back({"ShootMaske", &st.ShootMaske.Image()});
    sprites.push_back({"Explosion", &st.Explosion.Image(), &st.ExplosionMaske.Image()});
    sprites.push_back({"ExplosionMaske", &st.ExplosionMaske.Image()});
    for (size_t k = 0; k < st.Powerup.size(); ++k) {
        sprites.push_back(
            {"Powerup" + std::to_string(k), &st.Powerup[k].Image(), &st.PowerupMaske[k].Image()});
        sprites.push_back({"PowerupMaske" + std::to_string(k), &st.PowerupMaske[k].Image()});
    }
    std::vector<Picture> windows{{"Icon", &art.Icon},
                                 {"Banner", &art.Banner},
                                 {"MenuTexture", &art.MenuTexture},
                                 {"ArrowLeft", &art.ArrowLeft},
                                 {"ArrowUp", &art.ArrowUp},
                                 {"ArrowRight", &art.ArrowRight},
                                 {"ArrowDown", &art.ArrowDown},
                                 {"ClassPicture1", &art.ClassPicture1},
                                 {"ClassPicture3", &art.ClassPicture3}};
    std::vector<Picture> strips{{"HGRUND1", &st.HGRUND1.Image()}, {"HGRUND2", &st.HGRUND2.Image()}};

    int failures = 0;
    auto write = [&](const std::string& name, const Image& img) {
        const std::string path = (dir / (name + ".png")).string();
        if (!tools::WritePng(path, img)) {
            std::fprintf(stderr, "export_art: cannot write %s\n", path.c_str());
            ++failures;
        }
    };
    for (const auto* group : {&strips, &sprites, &windows})
        for (const Picture& p : *group) write(p.Name, *p.Sprite);

    // The contact sheet: the strips at 1x with 3x details of their objects,
    // then every sprite and window picture at 1x and 3x.
    std::vector<Cell> cells;
    struct Detail {
        const char* Strip;
        const Image* Img;
        Rect Crop;
        const char* What;
    };
    const std::vector<Detail> details{
        {"HGRUND1", &st.HGRUND1.Image(), {400, 0, 170, 110}, "nebula"},
        {"HGRUND1", &st.HGRUND1.Image(), {1215, 215, 90, 90}, "space station"},
        {"HGRUND1", &st.HGRUND1.Image(), {1826, 88, 165, 165}, "gas giant"},
        {"HGRUND2", &st.HGRUND2.Image(), {490, 10, 100, 100}, "banded planet"},
        {"HGRUND2", &st.HGRUND2.Image(), {780, 140, 200, 112}, "spiral galaxy"},
        {"HGRUND2", &st.HGRUND2.Image(), {1315, 226, 110, 60}, "ring station"},
        {"HGRUND2", &st.HGRUND2.Image(), {1786, 96, 190, 90}, "ringed planet"},
    };
    for (const Picture& p : strips) {
        cells.push_back({{OnChecker(p, 1)}, p.Name + "  " + SizeText(*p.Sprite), "1x, whole strip"});
        for (const Detail& d : details)
            if (p.Name == d.Strip)
                cells.push_back({{OnChecker(p, 3, d.Crop)},
                                 std::string(d.Strip) + " " + d.What,
                                 "3x, columns " + std::to_string(d.Crop.X) + "-" +
                                     std::to_string(d.Crop.X + d.Crop.W - 1)});
    }
    for (const auto* group : {&sprites, &windows})
        for (const Picture& p : *group)
            cells.push_back({{OnChecker(p, 1), OnChecker(p, 3)},
                             p.Name,
                             SizeText(*p.Sprite) + (p.Mask ? ", masked" : "")});
    write("contact-sheet", ContactSheet(cells, 2048));
    write("mock-playfield", MockPlayfield());
    // Crowded playfields, one above the other: the brightest of each strip
    // and the first strip's crimson nebula, its brightest gas.
    {
        const std::vector<Image> fields{
            CrowdedField(st.HGRUND1.Image(), BrightestScroll(st.HGRUND1.Image())),
            CrowdedField(st.HGRUND1.Image(), 300),
            CrowdedField(st.HGRUND2.Image(), BrightestScroll(st.HGRUND2.Image()))};
        const int h = fields.front().Height();
        Image all(fields.front().Width(), static_cast<int>(fields.size()) * (h + kGap) - kGap, kSheetBack);
        for (size_t k = 0; k < fields.size(); ++k) Paste(all, fields[k], 0, static_cast<int>(k) * (h + kGap));
        write("crowded-bright", all);
    }

    if (failures > 0) return 1;
    std::printf(
        "export_art: wrote %zu pictures, contact-sheet.png, mock-playfield.png and crowded-bright.png to "
        "%s\n",
        strips.size() + sprites.size() + windows.size(), dir.string().c_str());
    return 0;
}
