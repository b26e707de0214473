// The five windows pinned by pictures. Each window is composed offscreen
// exactly as the player sees it - the game's own composition and the real
// face through SDL_ttf, which needs no display - and compared pixel for
// pixel with a picture kept in tests/golden/. A failed comparison writes the
// actual picture and a difference picture into golden-out/ of the build
// folder. After a deliberate change, scripts/update-golden (or this program
// run with KOMETRIX_UPDATE_GOLDEN=1) writes the pictures anew.
//
// Beside the pictures: every caption lies inside its laid-out box, every
// printed text inside the playfield, both measured in the real face.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/playfield_texts.h"
#include "app/title.h"
#include "game/frame_loop.h"
#include "game/world.h"
#include "golden/png_io.h"
#include "platform/fake/fake_system.h"
#include "platform/sdl/text.h"
#include "platform/windowing/message_box.h"
#include "png_writer.h"
#include "ui/exit.h"
#include "ui/menus.h"

namespace {

namespace fs = std::filesystem;
using platform::Control;
using platform::Form;
using platform::Image;
using platform::Rect;

// A pixel counts as changed when a channel differs by more than this: room
// for a font library that smooths an edge a little differently, far below
// what a moved, recoloured or missing letter or edge changes.
constexpr int kTolerance = 24;

platform::SdlText& RealText() {
    static platform::SdlText text;
    static const bool opened = [] {
        std::string error;
        if (!text.Open(&error)) ADD_FAILURE() << error;
        return true;
    }();
    (void)opened;
    return text;
}

bool Updating() {
    const char* v = std::getenv("KOMETRIX_UPDATE_GOLDEN");
    return v && *v && std::string(v) != "0";
}

fs::path GoldenDir() { return KOMETRIX_GOLDEN_DIR; }
fs::path OutDir() { return KOMETRIX_GOLDEN_OUT; }

// --- comparison ------------------------------------------------------------

struct Difference {
    int Pixels = 0;   // changed beyond the tolerance
    int Largest = 0;  // the largest channel difference seen
    Rect Bounds;      // where the changed pixels lie
};

int ChannelDistance(uint32_t a, uint32_t b) {
    return std::max({std::abs(platform::RedOf(a) - platform::RedOf(b)),
                     std::abs(platform::GreenOf(a) - platform::GreenOf(b)),
                     std::abs(platform::BlueOf(a) - platform::BlueOf(b))});
}

Difference Compare(const Image& actual, const Image& expected) {
    Difference d;
    if (actual.Width() != expected.Width() || actual.Height() != expected.Height()) {
        d.Pixels = std::max(actual.Width() * actual.Height(), expected.Width() * expected.Height());
        d.Largest = 255;
        return d;
    }
    for (int y = 0; y < actual.Height(); ++y)
        for (int x = 0; x < actual.Width(); ++x) {
            const int dist = ChannelDistance(actual.At(x, y), expected.At(x, y));
            d.Largest = std::max(d.Largest, dist);
            if (dist <= kTolerance) continue;
            ++d.Pixels;
            d.Bounds = d.Bounds.Empty() ? Rect{x, y, 1, 1} : platform::Union(d.Bounds, Rect{x, y, 1, 1});
        }
    return d;
}

// The actual picture dimmed to grey, with every changed pixel in red.
Image DifferencePicture(const Image& actual, const Image& expected) {
    Image out(actual.Width(), actual.Height());
    for (int y = 0; y < actual.Height(); ++y)
        for (int x = 0; x < actual.Width(); ++x) {
            const uint32_t a = actual.At(x, y);
            const bool inside = x < expected.Width() && y < expected.Height();
            if (!inside || ChannelDistance(a, expected.At(x, y)) > kTolerance) {
                out.Set(x, y, platform::Rgb(255, 0, 0));
            } else {
                const int grey = (platform::RedOf(a) + platform::GreenOf(a) + platform::BlueOf(a)) / 12;
                out.Set(x, y, platform::Rgb(grey, grey, grey));
            }
        }
    return out;
}

void ExpectMatchesGolden(const Image& actual, const std::string& name) {
    const fs::path golden = GoldenDir() / (name + ".png");
    if (Updating()) {
        ASSERT_TRUE(tools::WritePng(golden.string(), actual)) << "cannot write " << golden;
        std::printf("golden picture written: %s\n", golden.string().c_str());
        return;
    }
    std::error_code ec;
    fs::create_directories(OutDir(), ec);
    const fs::path actualPath = OutDir() / (name + ".actual.png");
    const fs::path diffPath = OutDir() / (name + ".diff.png");
    fs::remove(actualPath, ec);
    fs::remove(diffPath, ec);

    Image expected;
    std::string error;
    if (!golden::ReadPng(golden.string(), expected, &error)) {
        tools::WritePng(actualPath.string(), actual);
        FAIL() << "no golden picture (" << error << "); the actual one is " << actualPath
               << "; scripts/update-golden writes the golden pictures";
    }
    const Difference d = Compare(actual, expected);
    if (d.Pixels == 0) return;
    tools::WritePng(actualPath.string(), actual);
    tools::WritePng(diffPath.string(), DifferencePicture(actual, expected));
    ADD_FAILURE() << name << ": " << d.Pixels << " pixels differ from " << golden
                  << " (largest channel difference " << d.Largest << ", within x " << d.Bounds.X << ".."
                  << d.Bounds.X + d.Bounds.W - 1 << ", y " << d.Bounds.Y << ".."
                  << d.Bounds.Y + d.Bounds.H - 1 << ")"
                  << "\n  actual:     " << actualPath << "\n  difference: " << diffPath
                  << "\n  a deliberate change? scripts/update-golden writes the golden pictures anew";
}

// --- the scenes --------------------------------------------------------------

// The menus' own handler; a click on the game window, which has nothing to
// click, stands for the player pressing Return at that moment.
struct Handler : ui::MenuHandler {
    platform::FakeSystem* Sys = nullptr;
    void OnClick(game::World& w, platform::Form& form, int x, int y) override {
        if (&form == &w.Form1)
            Sys->PressKey(platform::VK_RETURN);
        else
            ui::MenuHandler::OnClick(w, form, x, y);
    }
};

// A running program over the fake platform with the real face: a time of
// day that stands still (so the random draws are always the same) and no
// highscore file.
struct Scene {
    platform::FakeSystem sys;
    game::World w{sys};
    Handler menus;
    Scene() {
        sys.RealText = &RealText();
        sys.SetTimeOfDay(43200.0);
        sys.SetBasePath((fs::path(::testing::TempDir()) / "no such folder").string() + "/");
        menus.Sys = &sys;
        w.Handler = &menus;
    }
    const Image& Presented(const Form& form) {
        const Image* img = sys.Presented(form);
        if (!img) throw std::logic_error(form.Name() + " was never presented");
        return *img;
    }
};

// The title screen after 240 passes, with the drifting enemies of the fixed
// random draws; Return is pressed in the last one.
void TitleScreen(Scene& s) {
    app::Form_Load(s.w);
    s.w.S.HighScore = 1234;
    for (int i = 0; i < 239; ++i) s.sys.QueueEvents({});
    s.sys.QueueEvents({platform::Event{platform::Event::Kind::Click, 0, &s.w.Form1, 0, 0}});
    app::StartBild(s.w);
}

// A game of 800 passes with the fire key held throughout: the ship flies
// down to the first enemy's height and forward, shoots it down and waits
// there while the next one comes in along the top.
void GamePlay(Scene& s) {
    using platform::Event;
    app::Form_Load(s.w);
    s.w.S.HighScore = 1234;
    game::StartGame(s.w);
    auto key = [](int vk, bool down) { return Event{down ? Event::Kind::KeyDown : Event::Kind::KeyUp, vk}; };
    for (int pass = 0; pass < 800; ++pass) {
        std::vector<Event> events;
        if (pass == 0) events = {key(platform::VK_SPACE, true), key(platform::VK_DOWN, true)};
        if (pass == 15) events = {key(platform::VK_DOWN, false), key(platform::VK_RIGHT, true)};
        if (pass == 45) events = {key(platform::VK_RIGHT, false)};
        s.sys.QueueEvents(events);
        if (!game::RunPass(s.w)) break;
    }
}

struct Picture {
    const char* Name;
    std::function<void(Scene&)> Run;  // brings the window to the moment pictured
    Form game::World::*Window;
};

void JustShown(Scene&) {}

const std::vector<Picture>& Pictures() {
    static const std::vector<Picture> pictures{
        {"Form1-title", TitleScreen, &game::World::Form1}, {"Form1-game", GamePlay, &game::World::Form1},
        {"Form3", JustShown, &game::World::Form3},         {"Form4", JustShown, &game::World::Form4},
        {"Form5", JustShown, &game::World::Form5},         {"Form6", JustShown, &game::World::Form6},
    };
    return pictures;
}

// The window's picture as the player sees it: the back image of its last
// presentation (for a menu window: its first).
const Image& ShowPicture(Scene& s, const Picture& p) {
    p.Run(s);
    Form& form = s.w.*p.Window;
    if (!s.sys.Presented(form)) s.sys.PresentForm(form);
    return s.Presented(form);
}

// The form composed afresh, as a newly shown window would have it.
Image ComposeAfresh(Form form) {
    Image img(form.Width(), form.Height());
    form.InvalidateAll();
    platform::Compose(form, img, RealText());
    return img;
}

class GoldenPicture : public ::testing::TestWithParam<Picture> {};

TEST_P(GoldenPicture, MatchesTheKeptPicture) {
    Scene s;
    ExpectMatchesGolden(ShowPicture(s, GetParam()), GetParam().Name);
}

TEST_P(GoldenPicture, CatchesAOnePixelMoveOfAnyControl) {
    // The window's controls one at a time, one pixel right and one pixel
    // down: each move must change the picture beyond the tolerance.
    Scene s;
    const Image& seen = ShowPicture(s, GetParam());
    const Form& form = s.w.*GetParam().Window;
    // The picture built up pass by pass is the one a fresh window shows.
    ASSERT_EQ(Compare(ComposeAfresh(form), seen).Pixels, 0);
    int checked = 0;
    for (std::size_t i = 0; i < form.Controls().size(); ++i) {
        for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
            Form moved = form;
            Control& c = moved.Controls()[i];
            c.Box.X += dx;
            c.Box.Y += dy;
            EXPECT_GT(Compare(ComposeAfresh(moved), seen).Pixels, 0)
                << c.Name << " moved by (" << dx << ", " << dy << ") goes unnoticed";
            ++checked;
        }
    }
    EXPECT_GE(checked, 12);
}

INSTANTIATE_TEST_SUITE_P(Windows, GoldenPicture, ::testing::ValuesIn(Pictures()),
                         [](const ::testing::TestParamInfo<Picture>& info) {
                             std::string n = info.param.Name;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

// The farewell box as the platform composes it, at scale 1: the text of
// the exit sequence, OK and Abbrechen, in the real face.
TEST(FarewellBox, MatchesTheKeptPicture) {
    Form box = platform::BuildMessageBox(ui::CreditsText(), "Bye", RealText());
    const Image seen = ComposeAfresh(box);
    ExpectMatchesGolden(seen, "MessageBox-Bye");
    // Every line and both captions lie inside the box.
    for (const Control& c : box.Controls())
        EXPECT_EQ(platform::Intersect(c.Box, Rect{0, 0, box.Width(), box.Height()}), c.Box) << c.Name;
}

// --- captions and printed texts in the real face -----------------------------

TEST(Captions, EveryCaptionLiesInsideItsLaidOutBox) {
    Scene s;
    // Captions the game writes at run time, at sizes a player meets.
    s.w.Form1.SetCaption("Label7", "Highscore 123456");
    s.w.Form1.SetCaption("Label1", "123456");
    s.w.Form1.SetCaption("Label3", "42");
    for (Form* form : {&s.w.Form1, &s.w.Form3, &s.w.Form4, &s.w.Form5, &s.w.Form6}) {
        std::vector<Rect> laidOut;
        for (const Control& c : form->Controls()) laidOut.push_back(c.Box);
        platform::FitAutoSize(*form, RealText());
        for (std::size_t i = 0; i < laidOut.size(); ++i) {
            const Control& c = form->Controls()[i];
            const Rect room = platform::CaptionClip(c, laidOut[i]);
            if (c.AutoSize) {
                EXPECT_EQ(platform::Intersect(c.Box, room), c.Box)
                    << form->Name() << "." << c.Name << ": its caption's box outgrows the laid-out one";
            }
            for (const platform::CaptionLine& line : platform::CaptionLayout(c, c.Box, RealText())) {
                std::printf("%-6s %-9s %-26s %3d x %2d at (%3d, %3d) in %3d x %2d at (%3d, %3d)\n",
                            form->Name().c_str(), c.Name.c_str(), ("\"" + line.Text + "\"").c_str(),
                            line.Place.W, line.Place.H, line.Place.X, line.Place.Y, laidOut[i].W,
                            laidOut[i].H, laidOut[i].X, laidOut[i].Y);
                EXPECT_EQ(platform::Intersect(line.Place, room), line.Place)
                    << form->Name() << "." << c.Name << ": \"" << line.Text << "\" (" << line.Place.W << " x "
                    << line.Place.H << " at " << line.Place.X << ", " << line.Place.Y
                    << ") reaches past its box (" << room.W << " x " << room.H << " at " << room.X << ", "
                    << room.Y << ")";
            }
        }
    }
}

TEST(PrintedTexts, EveryTextLiesInsideThePlayfield) {
    playfieldtexts::Prints all;
    auto add = [&](const playfieldtexts::Prints& p) { all.insert(all.end(), p.begin(), p.end()); };
    {
        Scene s;
        add(playfieldtexts::TitlePass(s.sys, s.w, 2147483647));
    }
    {
        Scene s;
        add(playfieldtexts::GameOver(s.sys, s.w));
    }
    {
        Scene s;
        add(playfieldtexts::LevelUps(s.sys, s.w, 100));
    }
    ASSERT_GE(all.size(), 6u);
    const Rect field{0, 0, game::kScreenWidth, game::kScreenHeight};
    for (const auto& p : all) {
        const Rect r{p.X, p.Y, RealText().TextWidth(p.Text, p.Font), RealText().LineHeight(p.Font)};
        EXPECT_EQ(platform::Intersect(r, field), r)
            << "\"" << p.Text << "\" at (" << p.X << ", " << p.Y << ") is " << r.W << " x " << r.H
            << ", past the playfield's edge";
    }
}

}  // namespace
