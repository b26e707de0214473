// The windows of the SDL platform and how pictures reach them.
//
// Every form becomes a borderless window of the form's inner size (times the
// scale), placed where the form's Left/Top (twips) say. Where the window
// system put the game window instead (a window manager's choice, the
// player's move) comes back with its events and becomes the form's place.
// The first form added is the game window; every later one a menu window,
// transient for it, that floats above it and stays out of the task list. A
// window at scale 1 is composed straight onto its SDL surface; otherwise
// into a picture of its own, enlarged onto the surface. The pictures the
// game lends (the playfield) may live in the surface itself. In fullscreen,
// and always natively on Wayland, the forms show in one window instead.
#pragma once

#include <SDL2/SDL.h>

#include <memory>
#include <string_view>
#include <vector>

#include "platform/sdl/x11/scene.h"
#include "platform/windowing/forms.h"
#include "platform/windowing/image.h"
#include "platform/windowing/lent_pictures.h"
#include "platform/windowing/present_pace.h"
#include "platform/windowing/scale.h"
#include "platform/windowing/scene.h"

namespace platform {

// The window's icon, copied from the game's picture of it.
void SetWindowIcon(SDL_Window* window, const Image& icon);

struct SdlWindow {
    Form* form = nullptr;
    SDL_Window* sdl = nullptr;
    Uint32 id = 0;
    bool main = false;    // the game window
    bool dialog = false;  // a message box: above every other window
    bool shown = false;
    bool parentPending = false;  // a menu not yet transient for the game window
    bool unmade = false;         // a menu whose window is made when first shown (or MakeWindows)
    int x = 0, y = 0;            // the place last set, screen pixels
    // The composed picture, the form's inner size (layout pixels), when it
    // cannot be composed on the window's own surface (a scaled window, or a
    // surface of another pixel format); empty otherwise.
    Image back;
    Region pending;        // composed parts not yet handed to the window system
    PresentPace pace;      // hand-overs about once a refresh of the monitor
    bool inScene = false;  // composed straight into the X server's scene picture
    LentPictures lent;     // pictures the game lent, living in the surface when they can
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
    // and every window (before SDL_Quit). The game and the pictures it lent
    // are gone by then: nothing is handed back to them.
    void Start();
    void Close();

    // Adds a form: the first, the game window, is made at once, hidden; a
    // later one, a menu, when it is first shown or by MakeWindows.
    void Add(Form& form);
    // Makes the windows of the menus not shown yet, hidden.
    void MakeWindows();
    // Creates the window of a dialog form, hidden: decorated, of the dialog
    // kind, transient for `owner`. Remove lets go of it again.
    void AddDialog(Form& form, SdlWindow& owner);
    void Remove(Form& form);
    // The game window (the first form added), or null.
    SdlWindow* Main() { return windows_.empty() ? nullptr : windows_.front().get(); }
    // Moves the window to the form's place; true when that changed it.
    bool Move(SdlWindow& w);
    // The window system reports the window at (x, y), screen pixels: the
    // form's place follows it.
    void Moved(SdlWindow& w, int x, int y);
    // Shows a hidden window, makes it the active one and presents all of it.
    void Reveal(SdlWindow& w);
    void Raise(SdlWindow& w);
    // The window got the keyboard focus from the window system.
    void Focused(SdlWindow& w);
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
    // A window of ours got the keyboard focus. Just after one of our
    // windows was hidden, a window manager hands the focus to a window of
    // its own choosing (openbox: the hidden page's owner, the game window);
    // then the focus goes back where it belongs.
    void FocusArrived(SdlWindow& w);
    // The form of the window that has the keyboard focus, or null.
    Form* Focused();

    // The one window (sdl_fullscreen.cpp) shows every visible form at its
    // place (platform/scene.h) while the forms' own windows stand hidden.
    // On X11 it is fullscreen over the monitor the game window is on and
    // comes and goes with SetFullscreen; leaving it shows the windows again
    // where they were. Natively on Wayland, where windows have no places,
    // it is there from the game window's start (SceneOnly, before the first
    // form): a window of the scene's size, which SetFullscreen switches to
    // fullscreen and back. The game sees no difference.
    void SceneOnly() { sceneOnly_ = true; }
    bool ShowsSceneOnly() const { return sceneOnly_; }
    void SetFullscreen(bool on);
    bool Fullscreen() const { return fullscreen_; }
    SDL_Window* OneWindow() const { return one_; }
    Uint32 OneWindowId() const { return oneId_; }
    // The one window (or its monitor) changed its size: the scale is
    // chosen anew.
    void RefitScene();
    // The form a click at (sx, sy) of the one window lands on, and the
    // point in the form's pixels; null on the black around the scene.
    SdlWindow* RouteClick(int sx, int sy, int& x, int& y);
    // A rectangle of screen pixels at the windows' scale (the pointer
    // confinement) on the one window.
    Rect SceneFromScreen(Rect screen) const;
    // The form that gets key events: the one with the keyboard focus
    // (fullscreen: the most recently activated visible one).
    Form* KeyTarget(Uint32 windowId);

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
    uint32_t hiddenAt_ = 0;  // SDL ticks of the last hide, 0 for none
    static int SDLCALL WatchSizes(void* self, SDL_Event* event);
    Image SurfaceView(SdlWindow& w, SDL_Surface*& surface);
    void Blit(SdlWindow& w, SDL_Surface* direct);
    // Whether w's composed picture goes to the window system now, on the
    // beat of its monitor's refresh (PresentPace); a picture held back waits
    // in w.pending for PresentPending.
    bool HandOverNow(SdlWindow& w);
    // Shows a window of SDL's; one line on stderr the first time a window
    // manager leaves one unshown (platform::ShowWindow).
    void ShowSdlWindow(SDL_Window* window);
    bool CopyToSurface(SdlWindow& w, SDL_Surface* s, const Rect* parts, int n);
    void Activate(SdlWindow* w);
    // Creates the form's window, hidden, where w stands.
    void Make(SdlWindow& w);
    // Fullscreen: where a window stands in the scene (layout pixels from the
    // game window's corner); the shown windows bottom first; a changed part
    // of one window put on the one window with what stands above it.
    Rect ScenePlace(const SdlWindow& w) const;
    void OpenScene(bool fullscreen);
    void CloseScene();
    std::vector<SdlWindow*> SceneOrder();
    void BlitScene(SdlWindow& w);
    void RepaintScene();
    // The X server's scene picture as the picture w is composed on, when w
    // is alone in the scene and wholly inside it (a game, the game-over
    // wait): the playfield then lives there as it lives in a window's
    // surface, and nothing is copied on its way to the server. Empty
    // otherwise. LeaveScenePicture takes every window's pixels out of it
    // before another window draws there or the picture goes.
    Image ScenePictureView(SdlWindow& w);
    void LeaveScenePicture();
    static void LeaveScenePicture(SdlWindow& w);

    const ScreenScale& scale_;  // every layout pixel an S x S square on the screen
    TextRenderer& text_;
    std::vector<std::unique_ptr<SdlWindow>> windows_;
    std::vector<SdlWindow*> activation_;  // most recently activated last
    Image scratch_;                       // a scaled picture on its way to a surface of another format
    SDL_Window* one_ = nullptr;           // the one window, or null
    Uint32 oneId_ = 0;
    bool fullscreen_ = false;  // the one window covers the monitor
    bool sceneOnly_ = false;   // the one window always (native Wayland)
    SceneGeometry scene_;
    X11Scene server_;          // the scene enlarged by the X server, where it can
    int fitW_ = 0, fitH_ = 0;  // the one window's surface the scene was fitted to
    bool repainting_ = false;  // RepaintScene hands the whole window over at its end
    bool reportedClipped_ = false, reportedServerScene_ = false;
    bool watching_ = false;
    bool reportedSurface_ = false, reportedUpdate_ = false, reportedDisplay_ = false;
    bool reportedTransient_ = false, reportedUnmanaged_ = false, reportedUnshown_ = false;
    // Whether the menus are kept out of the window manager: -1 not asked yet.
    int menusUnmanaged_ = -1;
};

}  // namespace platform
