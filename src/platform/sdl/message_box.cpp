#include "platform/sdl/message_box.h"

#include <optional>
#include <vector>

#include "platform/os/end_signals.h"
#ifdef __EMSCRIPTEN__
#include "platform/sdl/emscripten/page.h"
#endif
#include "platform/windowing/message_box.h"

namespace platform {

MessageBoxResult SdlMessageBox::Run(const std::string& text, const std::string& title) {
    Form box = BuildMessageBox(text, title, text_);
    const int S = scale_.S;
    // Centred over the game window, at the place we gave it (SDL 2.26 reads
    // a reparented window's place back wrongly: twice its offset under
    // openbox), else over the display.
    int cx = 0, cy = 0;
    SdlWindow* game = windows_.Main();
#ifdef __EMSCRIPTEN__
    if (game) {  // the game window's place in the page's scene
#else
    if (game && game->sdl) {
#endif
        cx = game->x + game->form->Width() * S / 2;
        cy = game->y + game->form->Height() * S / 2;
    } else {
        const SDL_DisplayMode d = windows_.DisplaySize();
        cx = d.w / 2;
        cy = d.h / 2;
    }
    const int x = cx - box.Width() * S / 2, y = cy - box.Height() * S / 2;
    box.Left = static_cast<float>(x) * kTwipsPerPixel / static_cast<float>(S);
    box.Top = static_cast<float>(y) * kTwipsPerPixel / static_cast<float>(S);

    if (game)
        windows_.AddDialog(box, *game);
    else
        windows_.Add(box);
    SdlWindow* w = windows_.Find(box);
#ifdef __EMSCRIPTEN__
    if (!w || !windows_.OneWindow()) {  // in the page's one canvas
#else
    if (!w || !w->sdl) {
#endif
        windows_.Remove(box);
        return MessageBoxResult::Cancel;
    }
    // A press made before the box came up is not its answer.
    for (int vk : {VK_RETURN, VK_ESCAPE, VK_SPACE, kBackspaceKey}) keys_.ForgetPress(vk);
    box.Visible = true;
    windows_.Reveal(*w);
    // A dialog of the game window's: window managers stack it above the
    // game window and its menus.
    if (!windows_.OneWindow()) SDL_RaiseWindow(w->sdl);

    std::optional<MessageBoxResult> answer;
    std::vector<Event> events;
    {
        const ModalScope modal;
#ifdef __EMSCRIPTEN__
        // The page opens the homepage within the press that answers OK.
        const PageBox page(text, [&](int sx, int sy) {
            int x = 0, y = 0;
            if (windows_.RouteClick(sx, sy, x, y) != w) return false;
            const Control* c = box.HitTest(x, y);
            return c && c->Name == message_box::kOk;
        });
#endif
        while (!answer) {
            events.clear();
            // Polled, not waited for: SDL 2.26 keeps the window it last waited
            // on for its wake-ups and sends to it even after it is gone.
            SDL_Delay(10);
            keys_.Fetch();
            SDL_Event e;
            while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
                {
                    switch (e.type) {
                        case SDL_KEYDOWN: {
                            if (e.key.repeat) break;
                            Event ev;
                            ev.Key = VirtualKey(e.key.keysym.sym);
                            SdlWindow* on = windows_.FindById(e.key.windowID);
                            ev.Target = on ? on->form : nullptr;
                            if (ev.Key) events.push_back(ev);
                            break;
                        }
                        case SDL_MOUSEBUTTONDOWN: {
                            if (e.button.button != SDL_BUTTON_LEFT) break;
                            if (e.button.windowID == w->id) {
                                events.push_back(Event{Event::Kind::Click, 0, &box,
                                                       scale_.LayoutFromScreen(e.button.x),
                                                       scale_.LayoutFromScreen(e.button.y)});
                            } else if (windows_.OneWindow() && e.button.windowID == windows_.OneWindowId()) {
                                // The box is part of the one window.
                                Event ev{Event::Kind::Click};
                                if (windows_.RouteClick(e.button.x, e.button.y, ev.X, ev.Y) == w) {
                                    ev.Target = &box;
                                    events.push_back(ev);
                                }
                            }
                            break;
                        }
                        case SDL_WINDOWEVENT: {
                            if (windows_.OneWindow() && e.window.windowID == windows_.OneWindowId()) {
                                if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                    e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                                    windows_.RefitScene();
                                break;
                            }
                            SdlWindow* on = windows_.FindById(e.window.windowID);
                            if (!on) break;
                            if (e.window.event == SDL_WINDOWEVENT_CLOSE && on == w)
                                events.push_back(Event{Event::Kind::Close, 0, &box});
                            else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                     e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                                on->pending.Add(on->Whole());
                            break;
                        }
                        case SDL_CONTROLLERDEVICEADDED:
                        case SDL_CONTROLLERDEVICEREMOVED: keys_.HandlePadDevice(e); break;
                        default: break;
                    }
                }
            }
            // F11 and Alt+Return work here too: the box goes with the scene.
            if (keys_.TakeFullscreenToggle()) windows_.SetFullscreen(!windows_.Fullscreen());
            keys_.ReleaseIgnored();
            keys_.TakePadEvents(&box, events);
            for (const Event& ev : events) {
                answer = AnswerOfBox(box, ev);
                if (answer) break;
            }
            windows_.PresentPending();
        }
    }
    windows_.Remove(box);
    return *answer;
}

}  // namespace platform
