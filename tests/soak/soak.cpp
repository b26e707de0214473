// Soak: a million passes of real play against the fake platform, with keys
// pressed and released at random, games ending and starting again with
// random ship classes and difficulties, and the invariants of the state
// checked after every pass. Built with the sanitizers in CI.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "game/end_of_game.h"
#include "game/frame_loop.h"
#include "platform/fake/fake_system.h"
#include "ui/menus.h"

namespace {

// Every failed check is counted, but only the first 20 are printed; the count decides the exit
// code.
int failures = 0;

void Check(bool ok, long pass, const char* what) {
    if (ok) return;
    if (++failures <= 20) std::fprintf(stderr, "soak: pass %ld: %s\n", pass, what);
}

// The state's flags hold 0 or -1, nothing else.
bool IsFlag(int16_t v) { return v == 0 || v == -1; }

void CheckState(const game::GameState& s, long pass, int32_t scoreBefore) {
    Check(IsFlag(s.ShipVisible) && IsFlag(s.ShipHit), pass, "ship flag outside -1/0");
    Check(s.ShipX >= -10 && s.ShipX <= 530, pass, "ShipX out of bounds");
    Check(s.ShipY >= -7 && s.ShipY <= 307, pass, "ShipY out of bounds");
    for (const auto* bar : {&s.HullBar, &s.WeaponBar}) {
        Check(bar->Height >= 0 && bar->Height <= 4575, pass, "bar height outside 0..4575");
        // A bar shrinks from the top, so top plus height stays at 5055; a full bar of 4575 has its
        // top at 480.
        Check(bar->Top + bar->Height == 5055, pass, "bar bottom edge moved");
    }
    for (const auto& e : s.Enemies)
        Check(IsFlag(e.Active) && IsFlag(e.Exploding) && IsFlag(e.IsPowerup), pass,
              "enemy flag outside -1/0");
    for (const auto& sh : s.Shots) Check(IsFlag(sh.Active), pass, "shot flag outside -1/0");
    Check(s.PowerupFrame >= 0 && s.PowerupFrame <= 4, pass, "PowerupFrame outside 0..4");
    Check(s.PowerupTick >= 0 && s.PowerupTick <= 10, pass, "PowerupTick outside 0..10");
    Check(s.LevelTicks >= 0 && s.LevelTicks <= 20, pass, "LevelTicks outside 0..20");
    // scoreBefore is the score after the previous pass, reset to the new game's score on a
    // restart, so the score may only rise within one game.
    Check(s.Score >= scoreBefore, pass, "Score decreased within a game");
    // Only entries 0 to 254 are checked.
    for (int k = 0; k < 255; ++k)
        Check(s.KeyState[static_cast<size_t>(k)] == 0 || s.KeyState[static_cast<size_t>(k)] == 1, pass,
              "KeyState entry not 0/1");
}

}  // namespace

int main(int argc, char** argv) {
    // atol yields 0 for text that is not a number, giving no passes or seed 0.
    const long passes = argc > 1 ? std::atol(argv[1]) : 1000000;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atol(argv[2])) : 20261212u;
    namespace fs = std::filesystem;
    // A folder per seed keeps runs with different seeds from sharing files; the fake system reads
    // and writes under it.
    const fs::path dir = fs::temp_directory_path() / ("kometrix-soak-" + std::to_string(seed));
    fs::create_directories(dir);

    platform::FakeSystem sys;
    sys.SetBasePath(dir.string() + "/");
    game::World w(sys);
    ui::MenuHandler menus;
    w.Handler = &menus;
    // Only the first game starts with these values; later games get theirs from ChooseShipClass
    // and the difficulty chosen below.
    w.S.Difficulty = 190;
    w.S.ShipClass = 54;
    w.Store.HGRUND.SetPicture(w.Store.HGRUND1.Image());

    std::mt19937 rng(seed);
    // Space is listed three times, so three of every seven random key events are Space.
    const int keys[] = {platform::VK_LEFT,  platform::VK_UP,    platform::VK_RIGHT, platform::VK_DOWN,
                        platform::VK_SPACE, platform::VK_SPACE, platform::VK_SPACE};
    std::uniform_int_distribution<int> pick(0, 6);
    std::uniform_real_distribution<double> chance(0.0, 1.0);

    long games = 0;
    int maxLevel = 0;
    game::StartGame(w);
    int32_t score = w.S.Score;
    for (long pass = 0; pass < passes; ++pass) {
        // About one pass in twelve queues a key, with the second argument true in 60% of them.
        if (chance(rng) < 0.08) sys.QueueKey(keys[pick(rng)], chance(rng) < 0.6);
        sys.SetTimeOfDay(static_cast<double>(sys.NowMs()) / 1000.0);
        // Passes with a pause of 0 ms (high levels) still take time.
        sys.SetClock(sys.NowMs() + 1);
        // Escape comes about once in 50,000 passes.
        if (chance(rng) < 0.00002) sys.PressKey(platform::VK_ESCAPE);
        const bool running = game::RunPass(w);
        CheckState(w.S, pass, score);
        score = w.S.Score;
        if (w.S.Level > maxLevel) maxLevel = w.S.Level;
        if (!running) {
            ++games;
            sys.PressKeyFor(platform::VK_RETURN, 1);  // leave the game-over wait at once
            game::EndGame(w);
            // After EndGame the highscore must be at least the score the game ended with.
            Check(w.S.HighScore >= score, pass, "HighScore below the last score");
            // Ship class 1 to 4 and difficulty 150, 170 or 190 for the next game.
            ui::ChooseShipClass(w, 1 + static_cast<int>(rng() % 4));
            w.S.Difficulty = static_cast<int16_t>(150 + 20 * static_cast<int>(rng() % 3));
            game::StartGame(w);
            score = w.S.Score;
        }
    }
    // Only reached when the loop finishes, so a crash leaves the folder behind.
    fs::remove_all(dir);
    std::printf("soak: %ld passes, %ld games, highest level %d, highscore %d\n", passes, games, maxLevel,
                w.S.HighScore);
    // Reports the whole soak as a single test, passed or failed, however many checks failed.
    std::printf("%d passed, %d failed\n", failures == 0 ? 1 : 0, failures == 0 ? 0 : 1);
    return failures == 0 ? 0 : 1;
}
