// A System for unit tests: no window, a fake clock, scripted input, and a
// record of everything the game asked for.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/system.h"
#include "platform/windowing/lent_pictures.h"

namespace platform {

class FakeSystem : public System {
public:
    // --- scripting -------------------------------------------------------
    // Events handed out by the next PollEvents, in order; each batch is
    // delivered by one call.
    void QueueEvents(std::vector<Event> batch) { batches_.push_back(std::move(batch)); }
    void QueueKey(int vk, bool down) {
        QueueEvents({Event{down ? Event::Kind::KeyDown : Event::Kind::KeyUp, vk}});
    }
    // The window system moves a form's window (a window manager's choice,
    // the player's drag): the form's place follows with the next
    // PollEvents, as the real platform's does.
    void MoveWindow(Form& form, float left, float top) { moves_.push_back(Move{&form, left, top}); }
    // Keys that GetAsyncKeyState reports down (held) and one-shot presses.
    void HoldKey(int vk, bool held) {
        if (held)
            held_.insert(vk);
        else
            held_.erase(vk);
    }
    void PressKey(int vk) { latched_.insert(vk); }
    // A key pressed the way a person presses it: it goes down with the
    // events of the `startIn`-th next PollEvents (a key-down event, the
    // "pressed since" latch, held for GetAsyncKeyState), sends auto-repeat
    // key-downs while it is held, and comes up (a key-up event) with the
    // events of the poll `polls` after the one it went down in.
    void PressKeyFor(int vk, int polls, int startIn = 1) {
        const long down = PolledBatches + startIn;
        strokes_.push_back(Stroke{vk, down, down + polls});
    }
    // The key-up SDL makes up for a held key when the keyboard focus moves
    // to another of the game's windows: a key-up event with the next poll,
    // while the key stays held (its stroke goes on, auto-repeats and all).
    void FocusKeyUp(int vk) { focusKeyUps_.push_back(vk); }
    // When set, key events (queued and pressed) go to the window that has
    // the keyboard, as the real platform's do: the form shown or given the
    // focus last, of those still shown. Otherwise they name no window (the
    // playfield's).
    bool KeysFollowFocus = false;
    // The form that has the keyboard (KeysFollowFocus), or null.
    Form* KeyboardFocus() const;
    // Auto-repeat of a held key, counted in polls: the first repeat
    // RepeatDelay polls after the key went down, then one every RepeatEvery
    // polls; a RepeatDelay of 0 turns it off.
    int RepeatDelay = 4;
    int RepeatEvery = 2;
    // Called at the start of every PollEvents, after PolledBatches counted
    // it (a test looks at the game from inside a loop that polls).
    std::function<void()> EachPoll;
    // More polls than this end the test with an exception (a wait that never
    // ends fails instead of hanging); 0 sets no limit.
    long MaxPolls = 0;
    // A tick of the timer is due whenever the fake clock passes a whole
    // second while the timer is enabled (at most one pending).
    void SetClock(int64_t ms) { now_ = ms; }
    void SetTimeOfDay(double s) {
        timeOfDay_ = s;
        frozenTimeOfDay_ = true;
    }
    void SetMessageBoxAnswer(MessageBoxResult r) { answer_ = r; }
    // A signal (SIGTERM, ...) that arrives while the next message box is up:
    // as on the real platform the last save runs (RunLastSave); the program
    // then ends by the signal, here by throwing EndSignal out of MessageBox.
    int SignalDuringBox = 0;
    void SetBasePath(std::string p) { base_ = std::move(p); }
    void SetPrefPath(std::string p) { pref_ = std::move(p); }
    // Fixed-width stand-in font: each character is this many pixels wide.
    int CharWidth = 7;
    // When set, texts are drawn and measured by this renderer instead (the
    // real face, for pictures composed exactly as the player sees them).
    TextRenderer* RealText = nullptr;

    // --- records -----------------------------------------------------------
    std::vector<int> Sleeps;               // every Sleep, as asked
    std::vector<std::string> Effects;      // PlayEffect paths
    std::vector<std::string> MusicOpened;  // MusicOpenAndPlay paths
    int MusicCloses = 0;
    std::vector<bool> MusicPauses;  // MusicPause, as asked
    std::vector<std::string> Urls;
    std::vector<std::string> MessageBoxes;   // "title|text"
    std::vector<std::string> Shown, Hidden;  // form names, in call order
    std::vector<std::string> Focused;
    int Presents = 0;
    int PolledBatches = 0;
    int FrameWaits = 0;
    struct Clip {
        int L, T, R, B;
    };
    std::vector<Clip> Clips;
    // The rectangle the pointer is held in now, as the platform holds it
    // (platform/confinement.h) with the forms' windows where their Left and
    // Top say; empty while it is free.
    Rect Confinement() const;
    std::vector<std::string> TextsDrawn;  // every DrawText call's text
    struct TextDraw {
        std::string Text;
        int X = 0, Y = 0;  // top-left corner, pixels of Target
        FontSpec Font;     // size in points, weight
        uint32_t Rgb = 0;
        const Image* Target = nullptr;  // the image drawn into
    };
    std::vector<TextDraw> TextDraws;  // every DrawText call in full
    bool TimerEnabled() const { return timer_.Enabled(); }
    // The picture of a form's window as last presented, or null before the
    // first presentation.
    const Image* Presented(const Form& form) const {
        auto it = backs_.find(&form);
        return it == backs_.end() ? nullptr : &it->second;
    }

    // --- System ----------------------------------------------------------
    void AddForm(Form& form) override { forms_.push_back(&form); }
    void ShowForm(Form& form) override;
    void HideForm(Form& form) override;
    void PlaceForm(Form&) override {}
    void PresentForm(Form& form) override;
    // As the window does: the picture lives in the form's presented picture
    // while its box shows it as it is.
    void LendPicture(Form& form, std::string_view control, Image& picture) override {
        lent_[&form].Lend(form, control, picture);
    }
    void SetFocus(Form& form) override;
    static constexpr int DisplayWidthPixels = 1280, DisplayHeightPixels = 1024;
    int DisplayWidthTwips() override { return DisplayWidthPixels * kTwipsPerPixel; }
    int DisplayHeightTwips() override { return DisplayHeightPixels * kTwipsPerPixel; }

    std::vector<Event> PollEvents() override;
    void SetTimerEnabled(bool enabled) override;
    void HoldTimer(bool held) override { timer_.SetHeld(held, now_); }
    int16_t GetAsyncKeyState(int vk) override;
    void FlushKeys() override { latched_.clear(); }
    void ForgetKeyPress(int vk) override;
    void Sleep(int ms) override;
    void WaitNextFrame() override {
        ++FrameWaits;
        now_ += 16;
    }
    int64_t NowMs() override { return now_; }
    double SecondsSinceMidnight() override;

    void ClipCursor(int l, int t, int r, int b) override { Clips.push_back({l, t, r, b}); }
    MessageBoxResult MessageBox(const std::string& text, const std::string& title) override;
    void OpenUrl(const std::string& address) override { Urls.push_back(address); }
    std::string BasePath() override { return base_; }
    std::string PrefPath() override { return pref_; }

    bool MusicOpenAndPlay(const std::string& fullPath) override;
    void MusicClose() override { ++MusicCloses; }
    void MusicPause(bool paused) override { MusicPauses.push_back(paused); }
    void PlayEffect(const std::string& fullPath) override { Effects.push_back(fullPath); }

    void DrawText(Image& dst, int x, int y, std::string_view text, const FontSpec& font,
                  uint32_t rgb) override;
    int TextWidth(std::string_view text, const FontSpec& font) override;
    int LineHeight(const FontSpec& font) override;

    // When set, MusicOpenAndPlay fails (no device, no soundfont).
    bool MusicFails = false;

private:
    struct Stroke {
        int vk;
        long down, up;  // the polls that deliver its key-down and key-up
    };
    // An event of this poll with what it is: a key's press or its release
    // (as the window system sent it), or an auto-repeat or a made-up key-up.
    struct Arrival {
        Event E;
        bool Press = false;   // a key-down that is a new press
        bool Release = true;  // a key-up that is the key's own release
    };
    void StrokeEvents(long poll, std::vector<Arrival>& out);

    struct Move {
        Form* form;
        float left, top;  // twips
    };
    std::deque<std::vector<Event>> batches_;
    std::vector<Move> moves_;
    std::set<int> held_, latched_;
    std::set<int> ignored_;  // held from before ForgetKeyPress: up until released
    std::vector<Stroke> strokes_;
    std::vector<int> focusKeyUps_;
    std::vector<Form*> forms_;
    std::vector<Form*> activation_;  // most recently shown or focused last
    std::map<const Form*, Image> backs_;
    std::map<const Form*, LentPictures> lent_;
    int64_t now_ = 0;
    double timeOfDay_ = 0;
    bool frozenTimeOfDay_ = false;
    OneSecondTimer timer_;
    MessageBoxResult answer_ = MessageBoxResult::Cancel;
    std::string base_ = "./";
    std::string pref_;
};

}  // namespace platform
