// Kometrix: a horizontally scrolling space shooter.
#include <cstdio>
#include <exception>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/title.h"
#include "assets/control_names.h"
#include "assets/sprite_store.h"
#include "game/world.h"
#include "persist/highscore.h"
#include "platform/os/end_signals.h"
#include "platform/sdl/system.h"
#include "ui/exit.h"
#include "ui/menus.h"

int main(int argc, char** argv) {
#ifdef _WIN32
    // A program for Windows' desktop has no console: --help and --version
    // are printed in the one it was started from.
    platform::ShowOutputInParentConsole();
#endif
    // The command line is answered before anything opens a window.
    const app::CommandLine line = app::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (const int status = app::AnswerCommandLine(line, stdout, stderr); status >= 0) return status;

    // The pictures are painted on two more threads while the platform comes
    // up (the background strip, the largest, on its own); they touch nothing
    // but their own images. Everything after runs on the one thread of the
    // game.
    std::future<std::pair<assets::SpriteStore, assets::WindowArt>> pictures = assets::PaintAllAside();
    std::string error;
    const platform::DisplayStart display =
        line.Start == app::CommandLine::Display::Fullscreen ? platform::DisplayStart::Fullscreen
        : line.Start == app::CommandLine::Display::Window   ? platform::DisplayStart::Window
                                                            : platform::DisplayStart::Remembered;
    std::unique_ptr<platform::System> sys = platform::CreateSdlSystem(&error, false, line.Scale, display);
    if (!sys) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    ui::MenuHandler menus;
    std::unique_ptr<game::World> world;
    // Whenever the program must end at once (a signal, the display gone), a
    // better score is kept, as the exit sequence keeps it.
    const platform::LastSave keepScore([&world] {
        if (world) ui::SaveScore(*world);
    });
    try {
        auto [store, art] = pictures.get();
        world = std::make_unique<game::World>(*sys, std::move(store), std::move(art));
        world->Handler = &menus;
        world->Sys.AddForm(world->Form1);
        // The playfield is drawn where it is shown, when the window can take it.
        world->Sys.LendPicture(world->Form1, assets::form1::kScreen, world->Screen);
        world->Sys.AddForm(world->Form3);
        world->Sys.AddForm(world->Form4);
        world->Sys.AddForm(world->Form5);
        world->Sys.AddForm(world->Form6);
        app::Form_Load(*world);
        app::RunProgram(*world);
    } catch (const platform::ProgramEnd& end) {
        return end.ExitCode;
    } catch (const platform::EndSignal& end) {
        // Asked to end from outside (kill, Ctrl+C, the terminal closed): keep
        // a better score, skip the farewell box, and end by that signal.
        platform::RunLastSave();
        world.reset();
        sys.reset();
        platform::EndBySignal(end.Signal);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kometrix: %s\n", e.what());
        return 1;
    }
}
