// The windows of the SDL platform and how pictures reach them.
//
// Every form becomes a borderless window of the form's inner size (times the
// scale), placed where the form's Left/Top (twips) say; positions are set,
// never read back. The first form added is the game window; every later one
// a menu window that floats above it and stays out of the task list. A
// window at scale 1 is composed straight onto its SDL surface; otherwise
// into a picture of its own, enlarged onto the surface. The pictures the
// game lends (the playfield) may live in the surface itself.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string_view>
#include <vector>

#include "platform/forms.h"
#include "platform/image.h"
#include "platform/lent_pictures.h"
#include "platform/scale.h"

namespace platform {

struct SdlWindow {
    Form* form = nullptr;
    SDL_Window* sdl = nullptr;
    Uint32 id = 0;
    bool main = false;  // the game window
    bool shown = false;
    int x = 0, y = 0;  // the place last set, screen pixels
    // The composed picture, the form's inner size (layout pixels), when it
    // cannot be composed on the window's own surface (a scaled window, or a
    // surface of another pixel format); empty otherwise.
    Image back;
    Region pending;     // composed parts not yet handed to the window system
    LentPictures lent;  // pictures the game lent, living in the surface when they can
    Rect Whole() const { return Rect{0, 0, form->Width(), form->Height()}; }
    // Where the window is on the screen, screen pixels.
    Rect OnScreen(int scale) const { return Rect{x, y, form->Width() * scale, form->Height() * scale}; }
};

class SdlWindows {
public:
    SdlWindows(const ScreenScale& scale, TextRenderer& text) : scale_(scale), text_(text) {}
    SdlWindows(const SdlWindows&) = delete;
    SdlWindows& operator=(const SdlWindows&) = delete;

    // Watches for size changes (after SDL_Init); Close lets go of the watch
    // and every window (before SDL_Quit).
    void Start();
    void Close();

    // Creates the window of a form, hidden.
    void Add(Form& form);
    // Moves the window to the form's place; true when that changed it.
    bool Move(SdlWindow& w);
    // Shows a hidden window, makes it the active one and presents all of it.
    void Reveal(SdlWindow& w);
    void Raise(SdlWindow& w);
    // Hides a shown window and hands the focus on.
    void Hide(SdlWindow& w);
    void Present(SdlWindow& w);
    // Every shown window with something pending (the window system asked).
    void PresentPending();
    void Lend(Form& form, std::string_view control, Image& picture);

    // The keyboard focus: SetFocus makes the form's window the active one
    // and moves the focus to it from another of ours; ApplyFocus gives it
    // to the most recently activated visible window.
    void SetFocus(Form& form);
    void ApplyFocus();
    // The form of the window that has the keyboard focus, or null.
    Form* Focused();

    // The display's size in screen pixels (1024 x 768, said once, when it
    // cannot be read).
    SDL_DisplayMode DisplaySize();

    SdlWindow* Find(const Form& form);
    SdlWindow* Find(const SDL_Window* sdl);
    SdlWindow* FindById(Uint32 id);
    const std::vector<std::unique_ptr<SdlWindow>>& All() const { return windows_; }
    // The windows in the order they were made active, most recently last;
    // a window leaves when it is hidden.
    const std::vector<SdlWindow*>& Activation() const { return activation_; }

private:
    static int SDLCALL WatchSizes(void* self, SDL_Event* event);
    Image SurfaceView(SdlWindow& w, SDL_Surface*& surface);
    void Blit(SdlWindow& w, SDL_Surface* direct);
    bool CopyToSurface(SdlWindow& w, SDL_Surface* s, const Rect* parts, int n);
    void Activate(SdlWindow* w);

    const ScreenScale& scale_;  // every layout pixel an S x S square on the screen
    TextRenderer& text_;
    std::vector<std::unique_ptr<SdlWindow>> windows_;
    std::vector<SdlWindow*> activation_;  // most recently activated last
    Image scratch_;                       // a scaled picture on its way to a surface of another format
    bool watching_ = false;
    bool reportedSurface_ = false, reportedUpdate_ = false, reportedDisplay_ = false;
};

}  // namespace platform
