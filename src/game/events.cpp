#include "game/events.h"

#include "game/level_timer.h"
#include "game/world.h"

namespace game {

namespace {
// Entry 255 of KeyState is the main menu's start request, not a key: no
// key event may set or clear it.
constexpr int kLastKeyCode = 254;

bool IsPlayfieldKey(const World& w, const platform::Event& e) {
    return e.Target == nullptr || e.Target == &w.Form1;
}
}  // namespace

void Screen_KeyDown(World& w, int keyCode) {
    // The shift state is not looked at; an auto-repeat sets the same 1 again.
    if (keyCode < 0 || keyCode > kLastKeyCode) return;
    w.S.KeyState[static_cast<size_t>(keyCode)] = 1;
}

void Screen_KeyUp(World& w, int keyCode) {
    if (keyCode < 0 || keyCode > kLastKeyCode) return;
    w.S.KeyState[static_cast<size_t>(keyCode)] = 0;
}

void ForgetEarlierPresses(World& w) {
    for (const int vk : {platform::VK_ESCAPE, platform::VK_RETURN}) {
        w.S.KeyState[static_cast<size_t>(vk)] = 0;
        w.Sys.ForgetKeyPress(vk);
    }
}

void DoEvents(World& w) {
    // One call of the platform: what arrived since the last time. Handlers
    // run here, nested in the caller (a level-up runs its own DoEvents).
    const std::vector<platform::Event> events = w.Sys.PollEvents();
    for (const platform::Event& e : events) {
        switch (e.Type) {
            case platform::Event::Kind::KeyDown:
                if (IsPlayfieldKey(w, e))
                    Screen_KeyDown(w, e.Key);
                else if (w.Handler)
                    w.Handler->OnMenuKey(w, *e.Target, e.Key, e.Repeat);
                break;
            case platform::Event::Kind::KeyUp:
                if (IsPlayfieldKey(w, e)) Screen_KeyUp(w, e.Key);
                break;
            case platform::Event::Kind::Timer:
                // Timer1 ticks only while it is enabled (a running game).
                if (w.S.TimerEnabled) Timer1_Timer(w);
                break;
            case platform::Event::Kind::Click:
                if (w.Handler && e.Target) w.Handler->OnClick(w, *e.Target, e.X, e.Y);
                break;
            case platform::Event::Kind::Close:
                if (w.Handler) w.Handler->OnClose(w);
                break;
        }
    }
}

}  // namespace game
