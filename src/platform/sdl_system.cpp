#include "platform/sdl_system.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/arith.h"
#include "platform/end_signals.h"
#include "platform/scale.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_display.h"
#include "platform/sdl_gamepad.h"
#include "platform/sdl_text.h"
#include "platform/sdl_x11_keys.h"

namespace platform {

namespace {

// The Windows virtual-key code of an SDL key, or 0 for keys the game has no
// code for (those events are dropped).
int VirtualKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + static_cast<int>(k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + static_cast<int>(k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return 112 + static_cast<int>(k - SDLK_F1);
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return 97 + static_cast<int>(k - SDLK_KP_1);
    switch (k) {
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER: return VK_RETURN;
        case SDLK_ESCAPE: return VK_ESCAPE;
        case SDLK_SPACE: return VK_SPACE;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_UP: return VK_UP;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_BACKSPACE: return 8;
        case SDLK_TAB: return 9;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return 16;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return 17;
        case SDLK_LALT:
        case SDLK_RALT: return 18;
        case SDLK_PAUSE: return 19;
        case SDLK_CAPSLOCK: return 20;
        case SDLK_PAGEUP: return 33;
        case SDLK_PAGEDOWN: return 34;
        case SDLK_END: return 35;
        case SDLK_HOME: return 36;
        case SDLK_INSERT: return 45;
        case SDLK_DELETE: return 46;
        case SDLK_KP_0: return 96;
        case SDLK_KP_MULTIPLY: return 106;
        case SDLK_KP_PLUS: return 107;
        case SDLK_KP_MINUS: return 109;
        case SDLK_KP_PERIOD: return 110;
        case SDLK_KP_DIVIDE: return 111;
        default: return 0;
    }
}

struct Window {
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
    Region pending;  // composed parts not yet handed to the window system
    // Pictures of picture boxes that live in the window surface itself (see
    // AdoptPictures).
    std::vector<Image*> adopted;
    Rect Whole() const { return Rect{0, 0, form->Width(), form->Height()}; }
};

class SdlSystem final : public System {
public:
    explicit SdlSystem(int scale) { scale_.S = scale; }
    ~SdlSystem() override;
    SdlSystem(const SdlSystem&) = delete;
    SdlSystem& operator=(const SdlSystem&) = delete;

    // Everything after SDL_Init that the game can survive without.
    void Start();

    // --- windows -------------------------------------------------------
    void AddForm(Form& form) override;
    void ShowForm(Form& form) override;
    void HideForm(Form& form) override;
    void PlaceForm(Form& form) override;
    void PresentForm(Form& form) override;
    void SetFocus(Form& form) override;
    // The display as the rules see it: its size in layout pixels at our scale.
    int DisplayWidthTwips() override { return scale_.TwipsFromScreen(DisplaySize().w); }
    int DisplayHeightTwips() override { return scale_.TwipsFromScreen(DisplaySize().h); }

    // --- events and time -------------------------------------------------
    std::vector<Event> PollEvents() override;
    void SetTimerEnabled(bool enabled) override;
    int16_t GetAsyncKeyState(int vk) override;
    void FlushKeys() override;
    void ForgetKeyPress(int vk) override;
    void Sleep(int ms) override;
    void WaitNextFrame() override;
    int64_t NowMs() override { return static_cast<int64_t>(SDL_GetTicks64()); }
    double SecondsSinceMidnight() override;

    // --- pointer, dialogs, shell ----------------------------------------
    void ClipCursor(int left, int top, int right, int bottom) override;
    MessageBoxResult MessageBox(const std::string& text, const std::string& title) override;
    void OpenUrl(const std::string& address) override;

    // --- files ------------------------------------------------------------
    std::string BasePath() override;
    std::string PrefPath() override;

    // --- sound ----------------------------------------------------------------
    bool MusicOpenAndPlay(const std::string& fullPath) override {
        return audio_ && audio_->MusicOpenAndPlay(fullPath);
    }
    void MusicClose() override {
        if (audio_) audio_->MusicClose();
    }
    void PlayEffect(const std::string& fullPath) override {
        if (audio_) audio_->PlayEffect(fullPath);
    }

    // --- text ---------------------------------------------------------------
    void DrawText(Image& dst, int x, int y, std::string_view text, const FontSpec& font,
                  uint32_t rgb) override {
        text_.DrawText(dst, x, y, text, font, rgb);
    }
    int TextWidth(std::string_view text, const FontSpec& font) override {
        return text_.TextWidth(text, font);
    }
    int LineHeight(const FontSpec& font) override { return text_.LineHeight(font); }

private:
    static int SDLCALL WatchKeys(void* self, SDL_Event* event);
    static int SDLCALL FilterKeys(void* self, SDL_Event* event);

    Window* Find(const Form& form);
    Window* Find(const SDL_Window* sdl);
    Window* FindById(Uint32 id);
    bool Place(Window& w);
    void Present(Window& w);
    Image SurfaceView(Window& w, SDL_Surface*& surface);
    void AdoptPictures(Window& w, Image& view);
    static void ReleasePictures(Window& w);
    void Blit(Window& w, SDL_Surface* direct);
    bool CopyToSurface(Window& w, SDL_Surface* s, const Rect* parts, int n);
    void Activate(Window* w);
    void ApplyFocus();
    SDL_DisplayMode DisplaySize();
    bool KeyDownNow(int vk);
    bool KeyHeld(int vk);
    void ReleaseIgnoredKeys();
    void Pump() {
        SDL_PumpEvents();
        pumpedAt_ = NowNs();
    }
    static int64_t NowNs() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    // Fetches the window system's news, unless that was done a moment ago
    // (a key query at the start of a pass, then the pass's events, then
    // another query): one trip to the X server instead of three per pass;
    // what arrives in between is seen a pass later at most.
    void PumpUnlessFresh() {
        if (NowNs() - pumpedAt_ > kFreshPumpNs) Pump();
    }
    static constexpr int64_t kFreshPumpNs = 2'000'000;
    int64_t pumpedAt_ = INT64_MIN / 2;  // when the events were last fetched
    void ApplyClip(bool force);
    void LiftClip();
    void ReportOnce(bool& reported, const char* what);

    ScreenScale scale_;  // every layout pixel an S x S square on the screen
    std::vector<std::unique_ptr<Window>> windows_;
    std::vector<Window*> activation_;  // most recently activated last

    std::array<std::atomic<bool>, 256> latched_{};  // pressed since the last query
    std::array<std::atomic<bool>, 256> ignored_{};  // held from an earlier screen, until released
    SdlPads pads_;                                  // gamepads as a second keyboard
    Image scratch_;  // a scaled picture on its way to a surface of another format
    std::vector<KeyChange> padChanges_;
    OneSecondTimer timer_;

    bool frameEpochSet_ = false;
    std::chrono::steady_clock::time_point frameEpoch_;

    // Pointer confinement: what the game asked for (screen pixels) and what
    // is applied (a window and a rectangle in its coordinates).
    bool clipWanted_ = false;
    Rect clipRequest_;
    Window* clipWindow_ = nullptr;
    Rect clipApplied_;

    bool watching_ = false;
    SdlText text_;
    std::unique_ptr<SdlAudio> audio_;
    std::string basePath_, prefPath_;
    bool prefPathTried_ = false;

    bool reportedSurface_ = false, reportedUpdate_ = false, reportedClip_ = false, reportedDisplay_ = false,
         reportedUrl_ = false, reportedBox_ = false, reportedEvents_ = false;
};

SdlSystem::~SdlSystem() {
    if (watching_) {
        SDL_DelEventWatch(&SdlSystem::WatchKeys, this);
        SDL_SetEventFilter(nullptr, nullptr);
    }
    pads_.Close();
    LiftClip();
    audio_.reset();  // closes the mixer before SDL goes
    text_.Close();
    for (auto& w : windows_)
        if (w->sdl) SDL_DestroyWindow(w->sdl);
    windows_.clear();
    SDL_Quit();
}

void SdlSystem::Start() {
    // Keys are read as keys, never as typed text.
    SDL_StopTextInput();
    SDL_EventState(SDL_TEXTINPUT, SDL_IGNORE);
    SDL_EventState(SDL_TEXTEDITING, SDL_IGNORE);
    // Pointer movement is of no interest; clicks are.
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);

    // The filter comes first: a key-down it drops never reaches the latch.
    SDL_SetEventFilter(&SdlSystem::FilterKeys, this);
    SDL_AddEventWatch(&SdlSystem::WatchKeys, this);
    watching_ = true;

    std::string error;
    if (!text_.Open(&error)) std::fprintf(stderr, "%s\n", error.c_str());

    // A pad plays like the keyboard; without one nothing changes.
    error.clear();
    if (!pads_.Open(&error)) std::fprintf(stderr, "%s\n", error.c_str());

    audio_ = std::make_unique<SdlAudio>();
    error.clear();
    // No device, or no soundfont for the music: one line, and the game
    // plays on without them.
    audio_->Open(&error);
    if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
}

void SdlSystem::ReportOnce(bool& reported, const char* what) {
    if (reported) return;
    reported = true;
    std::fprintf(stderr, "kometrix: %s (%s)\n", what, SDL_GetError());
}

// Feeds the "pressed since the last query" latch of GetAsyncKeyState. Runs
// as each event enters SDL's queue; auto-repeats are not presses. A pad's
// buttons and stick become key changes here too, so that a press counts
// even when it is let go before the next event processing.
int SDLCALL SdlSystem::WatchKeys(void* self, SDL_Event* event) {
    auto* sys = static_cast<SdlSystem*>(self);
    if (event->type == SDL_WINDOWEVENT && (event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                           event->window.event == SDL_WINDOWEVENT_RESIZED)) {
        // SDL is about to make the window a new surface and free the old one
        // (at the next SDL_GetWindowSurface): the pictures living in it take
        // their pixels back first, while the old surface is still there.
        if (Window* w = sys->FindById(event->window.windowID)) ReleasePictures(*w);
    } else if (event->type == SDL_KEYDOWN && event->key.repeat == 0) {
        const int vk = VirtualKey(event->key.keysym.sym);
        if (vk > 0 && vk < 256) sys->latched_[vk].store(true);
    } else {
        sys->pads_.Watch(*event, sys->latched_);
    }
    return 0;
}

// Keeps a key that is held from an earlier screen out of the game: its
// key-downs (auto-repeats) are dropped as they arrive, until it is really
// released. A key-up that SDL makes up when the focus moves to another of
// our windows is no release: the X server, where it can be asked, says
// whether the key is still down.
int SDLCALL SdlSystem::FilterKeys(void* self, SDL_Event* event) {
    if (event->type != SDL_KEYDOWN && event->type != SDL_KEYUP) return 1;
    const int vk = VirtualKey(event->key.keysym.sym);
    if (vk <= 0 || vk > 255) return 1;
    auto& ignored = static_cast<SdlSystem*>(self)->ignored_[static_cast<size_t>(vk)];
    if (!ignored.load()) return 1;
    if (event->type == SDL_KEYUP) {
        if (X11KeyDown(vk) != 1) ignored.store(false);
        return 1;
    }
    return 0;
}

// --- windows -----------------------------------------------------------------

Window* SdlSystem::Find(const Form& form) {
    for (auto& w : windows_)
        if (w->form == &form) return w.get();
    return nullptr;
}

Window* SdlSystem::Find(const SDL_Window* sdl) {
    for (auto& w : windows_)
        if (w->sdl && w->sdl == sdl) return w.get();
    return nullptr;
}

Window* SdlSystem::FindById(Uint32 id) {
    for (auto& w : windows_)
        if (w->sdl && w->id == id) return w.get();
    return nullptr;
}

void SdlSystem::AddForm(Form& form) {
    if (Find(form)) return;
    auto w = std::make_unique<Window>();
    w->form = &form;
    w->main = windows_.empty();
    w->x = scale_.ScreenFromTwips(form.Left);
    w->y = scale_.ScreenFromTwips(form.Top);

    // Menu windows are pop-ups: placed exactly where we say, kept out of the
    // task list, and not given the focus by a window manager on their own.
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS;
    if (!w->main) flags |= SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_POPUP_MENU;
    w->sdl = SDL_CreateWindow(form.Caption.c_str(), w->x, w->y, std::max(1, form.Width() * scale_.S),
                              std::max(1, form.Height() * scale_.S), flags);
    if (!w->sdl) {
        std::fprintf(stderr, "kometrix: cannot create the window %s (%s)\n", form.Name().c_str(),
                     SDL_GetError());
    } else {
        w->id = SDL_GetWindowID(w->sdl);
        AttachX11Keys(w->sdl);
        const Image* icon = form.Icon;
        if (w->main && icon && !icon->Empty()) {
            // The pixels are only read while SDL copies them.
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(icon->Data()),
                                                                icon->Width(), icon->Height(), 32,
                                                                icon->Width() * 4, SDL_PIXELFORMAT_RGB888);
            if (s) {
                SDL_SetWindowIcon(w->sdl, s);
                SDL_FreeSurface(s);
            } else {
                std::fprintf(stderr, "kometrix: no window icon (%s)\n", SDL_GetError());
            }
        }
    }
    // The window starts black: the first presentation composes all of it.
    form.InvalidateAll();
    form.Visible = false;
    windows_.push_back(std::move(w));
}

// Moves the window to the form's place when that changed. Window positions
// live here and are never read back from the window system.
bool SdlSystem::Place(Window& w) {
    const int x = scale_.ScreenFromTwips(w.form->Left), y = scale_.ScreenFromTwips(w.form->Top);
    if (x == w.x && y == w.y) return false;
    w.x = x;
    w.y = y;
    if (w.sdl) SDL_SetWindowPosition(w.sdl, x, y);
    if (clipWindow_ == &w) ApplyClip(true);  // the confinement moves with it
    return true;
}

void SdlSystem::ShowForm(Form& form) {
    Window* w = Find(form);
    if (!w) return;
    form.Visible = true;
    const bool moved = Place(*w);
    if (!w->shown) {
        w->shown = true;
        if (w->sdl) SDL_ShowWindow(w->sdl);
        // A shown window becomes the active one, as a freshly shown form is.
        Activate(w);
        ApplyFocus();
        w->pending.Add(w->Whole());
        Present(*w);
        if (clipWanted_) ApplyClip(false);
    } else if (moved && w->sdl) {
        SDL_RaiseWindow(w->sdl);
    }
}

void SdlSystem::HideForm(Form& form) {
    Window* w = Find(form);
    if (!w) return;
    form.Visible = false;
    if (!w->shown) return;
    if (clipWindow_ == w) {
        if (w->sdl) SDL_SetWindowMouseRect(w->sdl, nullptr);
        clipWindow_ = nullptr;
    }
    w->shown = false;
    if (w->sdl) SDL_HideWindow(w->sdl);
    activation_.erase(std::remove(activation_.begin(), activation_.end(), w), activation_.end());
    // Hiding the focused window leaves the focus nowhere: hand it on, and
    // the confinement with it.
    ApplyFocus();
    if (clipWanted_) ApplyClip(false);
}

void SdlSystem::PlaceForm(Form& form) {
    Window* w = Find(form);
    if (!w) return;
    if (Place(*w) && w->shown && w->sdl) SDL_RaiseWindow(w->sdl);
}

void SdlSystem::PresentForm(Form& form) {
    if (Window* w = Find(form)) Present(*w);
}

void SdlSystem::Present(Window& w) {
    SDL_Surface* surface = nullptr;
    if (Image view = SurfaceView(w, surface); !view.Empty()) {
        AdoptPictures(w, view);
        w.pending.Add(Compose(*w.form, view, *this));
        if (w.shown) Blit(w, surface);
        return;
    }
    if (w.back.Width() != w.form->Width() || w.back.Height() != w.form->Height()) {
        w.back = Image(w.form->Width(), w.form->Height(), kBlack);
        w.form->InvalidateAll();
    }
    w.pending.Add(Compose(*w.form, w.back, *this));
    if (w.shown) Blit(w, nullptr);
}

// The window's own surface as an image to compose on, when its pixels are
// ours as they are (0x00RRGGBB, one screen pixel a layout pixel): one copy
// of every changed pixel fewer than composing aside and copying it over.
// Empty when the window needs its picture composed aside; else `surface`
// is the surface it shows.
Image SdlSystem::SurfaceView(Window& w, SDL_Surface*& surface) {
    if (scale_.S != 1 || !w.sdl) return {};
    SDL_Surface* s = SDL_GetWindowSurface(w.sdl);
    if (!s || s->format->format != SDL_PIXELFORMAT_RGB888 || SDL_MUSTLOCK(s) || !s->pixels) return {};
    surface = s;
    // A surface SDL made anew (after a resize, say) holds nothing of ours
    // yet: it gets all of the form. Our mark on it tells the two apart.
    if (s->userdata != &w) {
        s->userdata = &w;
        w.form->InvalidateAll();
        w.back = Image();
        // Pictures still living in a surface SDL freed without telling
        // (never seen: the size-change watch lets them go first) have lost
        // their pixels; they start blank rather than point into freed memory.
        for (Image* p : w.adopted) *p = Image(p->Width(), p->Height(), kBlack);
        w.adopted.clear();
    }
    return Image::View(static_cast<uint32_t*>(s->pixels), std::min(s->w, w.form->Width()),
                       std::min(s->h, w.form->Height()), s->pitch / 4);
}

// A picture box that nothing windowed overlaps shows its picture as it is,
// pixel for pixel: its picture can live right in the window surface, where
// the game draws it, instead of being drawn aside and copied over on every
// pass (the playfield: a megabyte a pass). Its pixels move into the surface
// when it first qualifies and move back out when it no longer does, when
// the surface is about to go (a size change), and never later.
void SdlSystem::AdoptPictures(Window& w, Image& view) {
    const Rect bounds{0, 0, view.Width(), view.Height()};
    std::vector<Image*> keep;
    for (const Control& c : w.form->Controls()) {
        if (c.Kind != ControlKind::PictureBox || !c.Picture) continue;
        // The picture is the game's own image, handed to the form to show;
        // the form may not change it, the window may let it live in its
        // surface.
        Image& picture = const_cast<Image&>(*c.Picture);
        const Rect inner{c.Box.X + 1, c.Box.Y + 1, c.Box.W - 2, c.Box.H - 2};
        const bool qualifies = c.Visible && picture.Width() == inner.W && picture.Height() == inner.H &&
                               !inner.Empty() && Intersect(inner, bounds) == inner &&
                               !OverlappedByWindowed(*w.form, c);
        const bool adopted = std::find(w.adopted.begin(), w.adopted.end(), &picture) != w.adopted.end();
        uint32_t* home = view.Row(inner.Y) + inner.X;
        if (qualifies && adopted && picture.Row(0) == home && picture.Stride() == view.Stride()) {
            keep.push_back(&picture);
        } else if (qualifies) {
            if (adopted) picture = Image(picture);  // back into its own memory first
            BitBlt(view, inner.X, inner.Y, inner.W, inner.H, picture, 0, 0, Rop::SrcCopy);
            picture = Image::View(home, inner.W, inner.H, static_cast<int>(view.Stride()));
            keep.push_back(&picture);
        } else if (adopted) {
            picture = Image(picture);
        }
    }
    // A picture no picture box shows any more leaves as well.
    for (Image* p : w.adopted)
        if (std::find(keep.begin(), keep.end(), p) == keep.end() && p->Borrowed()) *p = Image(*p);
    w.adopted = std::move(keep);
}

// Every picture living in the window's surface takes its pixels back into
// memory of its own.
void SdlSystem::ReleasePictures(Window& w) {
    for (Image* p : w.adopted)
        if (p->Borrowed()) *p = Image(*p);
    w.adopted.clear();
}

// Hands the pending parts to the window system, each changed rectangle on
// its own (the playfield and a bar of the side panel are two small updates,
// not one across the window). Composed aside (`direct` null), they are first
// copied onto the window surface, every layout pixel an S x S square of
// screen pixels.
void SdlSystem::Blit(Window& w, SDL_Surface* direct) {
    if (w.pending.Empty() || !w.sdl) return;
    SDL_Surface* s = direct ? direct : SDL_GetWindowSurface(w.sdl);
    if (!s) {
        ReportOnce(reportedSurface_, "cannot draw into a window");
        return;
    }
    const int k = direct ? 1 : scale_.S;
    const Rect bounds = Intersect(direct ? w.Whole() : Rect{0, 0, w.back.Width(), w.back.Height()},
                                  Rect{0, 0, s->w / k, s->h / k});
    std::array<Rect, Region::kMaxRects> parts{};
    int n = 0;
    for (const Rect& p : w.pending.Rects) {
        const Rect r = Intersect(p, bounds);
        if (!r.Empty() && n < static_cast<int>(parts.size())) parts[static_cast<size_t>(n++)] = r;
    }
    w.pending.Clear();
    if (n == 0) return;
    if (!direct && !CopyToSurface(w, s, parts.data(), n)) return;
    std::array<SDL_Rect, Region::kMaxRects> rects{};
    for (int i = 0; i < n; ++i) {
        const Rect& r = parts[static_cast<size_t>(i)];
        rects[static_cast<size_t>(i)] = SDL_Rect{r.X * k, r.Y * k, r.W * k, r.H * k};
    }
    if (SDL_UpdateWindowSurfaceRects(w.sdl, rects.data(), n) != 0) {
        // The surface went away (a resize, say): show all of it next time.
        ReportOnce(reportedUpdate_, "cannot update a window");
        w.pending.Add(w.Whole());
    }
}

// Copies composed-aside parts onto the window surface, scaled and in the
// surface's pixel format. False (said once) when the surface refused.
bool SdlSystem::CopyToSurface(Window& w, SDL_Surface* s, const Rect* parts, int n) {
    const int k = scale_.S;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) {
        ReportOnce(reportedSurface_, "cannot draw into a window");
        return false;
    }
    int rc = 0;
    for (int i = 0; i < n && rc == 0; ++i) {
        const Rect& r = parts[i];
        auto* dst = static_cast<uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(r.Y) * k * s->pitch +
                    static_cast<std::ptrdiff_t>(r.X) * k * s->format->BytesPerPixel;
        if (s->format->format == SDL_PIXELFORMAT_RGB888) {
            // Our pixels are 0x00RRGGBB, which is SDL's RGB888 and what most
            // X servers want: scaled straight onto the surface.
            ScaleBlock(w.back.Row(r.Y) + r.X, w.back.Width(), r.W, r.H, k, reinterpret_cast<uint32_t*>(dst),
                       s->pitch / 4);
        } else if (k == 1) {
            rc = SDL_ConvertPixels(r.W, r.H, SDL_PIXELFORMAT_RGB888, w.back.Row(r.Y) + r.X,
                                   w.back.Width() * 4, s->format->format, dst, s->pitch);
        } else {
            scratch_.Reset(r.W * k, r.H * k, kBlack);
            ScaleBlock(w.back.Row(r.Y) + r.X, w.back.Width(), r.W, r.H, k, scratch_.Data(), scratch_.Width());
            rc = SDL_ConvertPixels(scratch_.Width(), scratch_.Height(), SDL_PIXELFORMAT_RGB888,
                                   scratch_.Data(), scratch_.Width() * 4, s->format->format, dst, s->pitch);
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (rc != 0) {
        ReportOnce(reportedSurface_, "cannot draw into a window");
        return false;
    }
    return true;
}

void SdlSystem::Activate(Window* w) {
    activation_.erase(std::remove(activation_.begin(), activation_.end(), w), activation_.end());
    activation_.push_back(w);
}

// Gives the keyboard focus to the most recently activated visible window.
// Without a window manager nobody else does: showing a window grabs the
// focus and hiding the focused one leaves none.
void SdlSystem::ApplyFocus() {
    for (auto it = activation_.rbegin(); it != activation_.rend(); ++it) {
        Window* w = *it;
        if (!w->shown || !w->sdl) continue;
        SDL_SetWindowInputFocus(w->sdl);  // unsupported on some drivers: no harm
        return;
    }
}

void SdlSystem::SetFocus(Form& form) {
    Window* w = Find(form);
    if (!w) return;
    Activate(w);
    if (!w->shown || !w->sdl) return;
    // Moves the focus between our own windows only; while another program
    // is active the game does not snatch the keyboard back every pass.
    SDL_Window* has = SDL_GetKeyboardFocus();
    if (!has || has == w->sdl) return;
    for (auto& other : windows_)
        if (other->sdl == has) {
            SDL_SetWindowInputFocus(w->sdl);
            return;
        }
}

SDL_DisplayMode SdlSystem::DisplaySize() {
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0) {
        ReportOnce(reportedDisplay_, "cannot read the display size, assuming 1024 x 768");
        mode.w = 1024;
        mode.h = 768;
    }
    return mode;
}

// --- events and time ---------------------------------------------------------

std::vector<Event> SdlSystem::PollEvents() {
    ThrowIfEndSignal();
    std::vector<Event> out;
    bool closing = false;
    PumpUnlessFresh();
    // Once through what is queued now; whatever arrives meanwhile waits for
    // the next call.
    SDL_Event batch[32];
    int n;
    while ((n = SDL_PeepEvents(batch, 32, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0) {
        for (int i = 0; i < n; ++i) {
            const SDL_Event& e = batch[i];
            switch (e.type) {
                case SDL_QUIT:  // the last window closed (signals are ours, not SDL's)
                    closing = true;
                    break;
                case SDL_WINDOWEVENT: {
                    Window* w = FindById(e.window.windowID);
                    if (!w) break;
                    switch (e.window.event) {
                        case SDL_WINDOWEVENT_CLOSE:
                            if (w->main) closing = true;
                            break;
                        case SDL_WINDOWEVENT_EXPOSED:
                        case SDL_WINDOWEVENT_SIZE_CHANGED: w->pending.Add(w->Whole()); break;
                        case SDL_WINDOWEVENT_FOCUS_GAINED:
                        case SDL_WINDOWEVENT_SHOWN:
                            // The confinement holds only while its window
                            // has the focus: renew it whenever the focus or
                            // a window's visibility changes.
                            if (clipWanted_) ApplyClip(true);
                            break;
                        default: break;
                    }
                    break;
                }
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    const int vk = VirtualKey(e.key.keysym.sym);
                    if (vk == 0) break;
                    Event ev;
                    ev.Type = e.type == SDL_KEYDOWN ? Event::Kind::KeyDown : Event::Kind::KeyUp;
                    ev.Key = vk;
                    ev.Repeat = e.key.repeat != 0;
                    Window* w = FindById(e.key.windowID);
                    ev.Target = w ? w->form : nullptr;
                    out.push_back(ev);
                    break;
                }
                case SDL_MOUSEBUTTONDOWN: {
                    if (e.button.button != SDL_BUTTON_LEFT) break;
                    Window* w = FindById(e.button.windowID);
                    if (!w) break;
                    Event ev;
                    ev.Type = Event::Kind::Click;
                    ev.Target = w->form;
                    ev.X = scale_.LayoutFromScreen(e.button.x);
                    ev.Y = scale_.LayoutFromScreen(e.button.y);
                    out.push_back(ev);
                    break;
                }
                case SDL_CONTROLLERDEVICEADDED:
                case SDL_CONTROLLERDEVICEREMOVED: pads_.Handle(e); break;
                default: break;
            }
        }
    }
    if (n < 0) ReportOnce(reportedEvents_, "cannot read events");
    ReleaseIgnoredKeys();

    // The pads' key changes since the last call, on the window that has
    // the keyboard focus, as a key's would be.
    padChanges_.clear();
    pads_.TakeChanges(padChanges_);
    if (!padChanges_.empty()) {
        SDL_Window* focus = SDL_GetKeyboardFocus();
        Form* target = nullptr;
        for (auto& w : windows_)
            if (focus && w->sdl == focus) target = w->form;
        for (const KeyChange& c : padChanges_) {
            // A button held from an earlier screen is kept out like a key.
            if (c.Down && c.Key > 0 && c.Key < 256 && ignored_[static_cast<size_t>(c.Key)].load()) continue;
            Event ev;
            ev.Type = c.Down ? Event::Kind::KeyDown : Event::Kind::KeyUp;
            ev.Key = c.Key;
            ev.Repeat = c.Repeat;
            ev.Target = target;
            out.push_back(ev);
        }
    }

    // Repaint what the window system asked for.
    for (auto& w : windows_)
        if (w->shown && !w->pending.Empty()) Present(*w);

    if (closing) out.push_back(Event{Event::Kind::Close});

    if (timer_.Enabled() && timer_.TakeTick(NowMs())) out.push_back(Event{Event::Kind::Timer});
    return out;
}

void SdlSystem::SetTimerEnabled(bool enabled) { timer_.SetEnabled(enabled, NowMs()); }

bool SdlSystem::KeyDownNow(int vk) {
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    if (!state) return false;
    for (int sc = 0; sc < count; ++sc)
        if (state[sc] && VirtualKey(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(sc))) == vk) return true;
    return false;
}

int16_t SdlSystem::GetAsyncKeyState(int vk) {
    if (vk <= 0 || vk > 255) return 0;
    PumpUnlessFresh();  // brings the key state and the latch up to date
    ReleaseIgnoredKeys();
    const bool pressed = latched_[vk].exchange(false);
    const bool down = !ignored_[vk].load() && (KeyDownNow(vk) || pads_.Down(vk));
    // As the original call reports it: the high bit for "down now", the low
    // bit for "pressed since the last query".
    const uint16_t result = static_cast<uint16_t>((down ? 0x8000u : 0u) | (pressed ? 1u : 0u));
    return static_cast<int16_t>(result);
}

void SdlSystem::FlushKeys() {
    Pump();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_KEYUP);
    pads_.Forget();
    for (auto& l : latched_) l.store(false);
}

// Drops the queued key-downs of one key (SDL_FilterEvents).
int SDLCALL DropKeyDowns(void* vk, SDL_Event* event) {
    return event->type == SDL_KEYDOWN && VirtualKey(event->key.keysym.sym) == *static_cast<int*>(vk) ? 0 : 1;
}

void SdlSystem::ForgetKeyPress(int vk) {
    if (vk <= 0 || vk > 255) return;
    Pump();  // everything pressed until now is in the queue
    SDL_FilterEvents(&DropKeyDowns, &vk);
    latched_[vk].store(false);
    ignored_[vk].store(KeyHeld(vk));
}

// Down now: on X11 as the server has it, elsewhere as SDL has it.
bool SdlSystem::KeyHeld(int vk) {
    const int x = X11KeyDown(vk);
    return (x < 0 ? KeyDownNow(vk) : x == 1) || pads_.Down(vk);
}

// A held key released while SDL thought it up already (after a move of the
// focus) sends no key-up: ask again at every query and poll.
void SdlSystem::ReleaseIgnoredKeys() {
    for (int vk = 1; vk < 256; ++vk)
        if (ignored_[static_cast<size_t>(vk)].load() && !KeyHeld(vk))
            ignored_[static_cast<size_t>(vk)].store(false);
}

void SdlSystem::Sleep(int ms) {
    if (ms <= 0) return;
    // In short steps, so that a signal ends even the long pause of a
    // level-up within a fraction of a second.
    using namespace std::chrono;
    const auto until = steady_clock::now() + milliseconds(ms);
    for (auto now = steady_clock::now(); now < until; now = steady_clock::now()) {
        std::this_thread::sleep_until(std::min(until, now + milliseconds(50)));
        ThrowIfEndSignal();
    }
}

void SdlSystem::WaitNextFrame() {
    // Boundaries k/60 s after the first call: a steady schedule that never
    // drifts and never catches up on frames it missed.
    using namespace std::chrono;
    const auto now = steady_clock::now();
    if (!frameEpochSet_) {
        frameEpoch_ = now;
        frameEpochSet_ = true;
    }
    const int64_t elapsed = duration_cast<nanoseconds>(now - frameEpoch_).count();
    const int64_t k = elapsed * 60 / 1'000'000'000 + 1;
    std::this_thread::sleep_until(frameEpoch_ + nanoseconds(k * 1'000'000'000 / 60));
}

double SdlSystem::SecondsSinceMidnight() {
    using namespace std::chrono;
    const int64_t us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    const int64_t whole = us / 1'000'000;
    const std::time_t t = static_cast<std::time_t>(whole);
    std::tm local{};
    if (!localtime_r(&t, &local)) return static_cast<double>(whole % 86400);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
           static_cast<double>(us - whole * 1'000'000) / 1e6;
}

// --- pointer, dialogs, shell -------------------------------------------------

void SdlSystem::ClipCursor(int left, int top, int right, int bottom) {
    const SDL_DisplayMode d = DisplaySize();
    const Rect r = scale_.ScreenFromLayout(Rect{left, top, right - left, bottom - top});
    if (r.X <= 0 && r.Y <= 0 && r.X + r.W >= d.w && r.Y + r.H >= d.h) {
        clipWanted_ = false;
        LiftClip();
        return;
    }
    clipWanted_ = true;
    clipRequest_ = r;
    ApplyClip(false);
}

// Holds the pointer inside the visible window that covers the requested
// rectangle (the menu window). SDL keeps such a rectangle per window and
// enforces it only while that window has the focus; a grab is never used,
// since a grabbing window would swallow every click meant for the others.
void SdlSystem::ApplyClip(bool force) {
    if (!clipWanted_ || clipRequest_.Empty()) return;
    Window* best = nullptr;
    Rect bestPart;
    long long bestArea = 0;
    // The window given the focus (the menu page in front) holds it when it
    // covers part of the rectangle: a page shown over the main menu covers
    // it all the same, and only the focused window's rectangle holds.
    for (auto it = activation_.rbegin(); it != activation_.rend(); ++it) {
        Window* w = *it;
        if (!w->shown || !w->sdl) continue;
        const Rect part = Intersect(
            Rect{w->x, w->y, w->form->Width() * scale_.S, w->form->Height() * scale_.S}, clipRequest_);
        if (!part.Empty()) {
            best = w;
            bestPart = part;
        }
        break;  // only the window in front
    }
    // Otherwise the window that overlaps it most.
    const bool inFront = best != nullptr;
    for (auto& w : windows_) {
        if (inFront) break;
        if (!w->shown || !w->sdl) continue;
        const Rect part = Intersect(
            Rect{w->x, w->y, w->form->Width() * scale_.S, w->form->Height() * scale_.S}, clipRequest_);
        if (part.Empty()) continue;
        const long long area = static_cast<long long>(part.W) * part.H;
        // A window that holds the whole rectangle wins; the topmost (most
        // recently activated) among equals.
        const bool better = area > bestArea || (area == bestArea && best &&
                                                std::find(activation_.begin(), activation_.end(), w.get()) >
                                                    std::find(activation_.begin(), activation_.end(), best));
        if (better) {
            best = w.get();
            bestPart = part;
            bestArea = area;
        }
    }
    if (!best) {
        // No window to hold the pointer in (none shown there): free it.
        if (clipWindow_ && clipWindow_->sdl) SDL_SetWindowMouseRect(clipWindow_->sdl, nullptr);
        clipWindow_ = nullptr;
        return;
    }
    // The rectangle holds only while its window has the keyboard; a window
    // manager hands the focus to the game window when a page hides itself.
    // Between our own windows, take it back.
    if (SDL_Window* has = SDL_GetKeyboardFocus(); has && has != best->sdl && Find(has)) {
        SDL_SetWindowInputFocus(best->sdl);
        force = true;
    }
    const Rect local{bestPart.X - best->x, bestPart.Y - best->y, bestPart.W, bestPart.H};
    if (!force && clipWindow_ == best && clipApplied_ == local) return;
    if (clipWindow_ && clipWindow_ != best && clipWindow_->sdl)
        SDL_SetWindowMouseRect(clipWindow_->sdl, nullptr);
    const SDL_Rect r{local.X, local.Y, local.W, local.H};
    if (SDL_SetWindowMouseRect(best->sdl, &r) != 0)
        ReportOnce(reportedClip_, "cannot hold the pointer in the menu");
    clipWindow_ = best;
    clipApplied_ = local;
}

void SdlSystem::LiftClip() {
    for (auto& w : windows_)
        if (w->sdl) SDL_SetWindowMouseRect(w->sdl, nullptr);
    clipWindow_ = nullptr;
}

MessageBoxResult SdlSystem::MessageBox(const std::string& text, const std::string& title) {
    // The pointer must be free to reach the box.
    LiftClip();

    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, static_cast<int>(MessageBoxResult::Ok), "OK"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, static_cast<int>(MessageBoxResult::Cancel), "Abbrechen"},
    };
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;  // no icon
    data.window = nullptr;                              // with a parent the box lands in the wrong place
    data.title = title.c_str();
    data.message = text.c_str();
    data.numbuttons = 2;
    data.buttons = buttons;
    int pressed = -1;
    int shown;
    {
        const ModalScope modal;
        shown = SDL_ShowMessageBox(&data, &pressed);
    }
    if (shown != 0) {
        ReportOnce(reportedBox_, "cannot show a message box");
        pressed = -1;
    }

    // Keys that went to the box are not the game's.
    FlushKeys();
    ApplyFocus();
    if (clipWanted_) ApplyClip(true);
    return pressed == static_cast<int>(MessageBoxResult::Ok) ? MessageBoxResult::Ok
                                                             : MessageBoxResult::Cancel;
}

void SdlSystem::OpenUrl(const std::string& address) {
    if (SDL_OpenURL(address.c_str()) != 0) ReportOnce(reportedUrl_, "cannot open the web address");
}

// --- files -------------------------------------------------------------------

std::string SdlSystem::BasePath() {
    if (basePath_.empty()) {
        if (char* p = SDL_GetBasePath()) {
            basePath_ = p;
            SDL_free(p);
        }
        if (basePath_.empty()) basePath_ = "./";
        if (basePath_.back() != '/') basePath_ += '/';
    }
    return basePath_;
}

std::string SdlSystem::PrefPath() {
    if (prefPathTried_) return prefPath_;
    prefPathTried_ = true;
    // An empty or relative XDG_DATA_HOME is to be ignored, but SDL would
    // build "/kometrix/" from it: take the default folder ourselves then.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && xdg[0] != '/') {
        if (home && home[0] == '/') {
            std::error_code ec;
            const std::filesystem::path dir = std::filesystem::path(home) / ".local" / "share" / "kometrix";
            std::filesystem::create_directories(dir, ec);
            if (!ec) prefPath_ = dir.string() + "/";
        }
        return prefPath_;
    }
    if (char* p = SDL_GetPrefPath("", "kometrix")) {
        prefPath_ = p;
        SDL_free(p);
    }
    return prefPath_;
}

bool RealVideoDriver(const char* driver) {
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0 &&
           std::strcmp(driver, "evdev") != 0;
}

}  // namespace

std::unique_ptr<System> CreateSdlSystem(std::string* error, bool allowHeadless, int scaleOption) {
    std::string ignored;
    if (!error) error = &ignored;
    error->clear();

    // Window surfaces go straight to the X server; without this SDL would
    // route them through an OpenGL texture and load a GPU driver for it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A windowed game leaves the desktop compositor and screensaver alone.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");

    // Without any display to talk to, say so in one line before SDL probes
    // its drivers (some of them print complaints of their own).
    const bool haveDisplayVariable = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (!haveDisplayVariable && !std::getenv("SDL_VIDEODRIVER")) {
        *error = "kometrix: no display found (is DISPLAY set?)";
        return nullptr;
    }
    // An X display alone: go straight to it, so that a display that cannot
    // be opened is reported as such and not after a round of other drivers.
    const char* x11 = std::getenv("DISPLAY");
    if (x11 && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    SDL_SetHint(SDL_HINT_APP_NAME, "Kometrix");
    // SDL would turn SIGTERM and SIGINT into a quit event, which the game
    // could not tell from the window's close; the game catches them itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    CatchEndSignals();

    // The window class names the desktop entry (its StartupWMClass), so that
    // docks and task bars put the game under its launcher's icon. SDL reads
    // it from the environment only; a class the player set stays.
    setenv("SDL_VIDEO_X11_WMCLASS", "kometrix", 0);

    const std::string cannotOpen =
        std::string("kometrix: cannot open the display") + (x11 ? std::string(" ") + x11 : "");
    // SDL opens an X input method for typed text, and the input method reads
    // the locale's whole compose table (some 5,000 lines: 9 ms, a third of
    // SDL_Init). The game takes no typed text, only keys: it gets an empty
    // table. Only for SDL_Init: the browser that Information opens gets the
    // player's own.
    const bool emptyCompose = std::getenv("XCOMPOSEFILE") == nullptr;
    if (emptyCompose) setenv("XCOMPOSEFILE", "/dev/null", 1);
    const int initialised = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
    if (emptyCompose) unsetenv("XCOMPOSEFILE");
    if (initialised != 0) {
        *error = cannotOpen + " (" + SDL_GetError() + ")";
        return nullptr;
    }
    // Without a display SDL quietly starts an invisible off-screen driver.
    if (!allowHeadless && !RealVideoDriver(SDL_GetCurrentVideoDriver())) {
        SDL_Quit();
        *error = x11 ? cannotOpen : "kometrix: no display found (is DISPLAY set?)";
        return nullptr;
    }
    // Whole-pixel scaling for big screens, chosen once from the desktop's
    // resolution and the display's size (or the player's --scale or KOMETRIX_SCALE).
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) mode.w = mode.h = 0;
    const ScaleChoice scale = scaleOption >= 1 && scaleOption <= kMaxScale
                                  ? ScaleChoice{scaleOption, {}}
                                  : ChooseScale(DesktopDpi(), mode.w, mode.h, std::getenv("KOMETRIX_SCALE"));
    if (!scale.Warning.empty()) std::fprintf(stderr, "%s\n", scale.Warning.c_str());

    auto system = std::make_unique<SdlSystem>(scale.Scale);
    system->Start();
    return system;
}

}  // namespace platform
