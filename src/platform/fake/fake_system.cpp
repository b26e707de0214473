#include "platform/fake/fake_system.h"

#include <algorithm>
#include <stdexcept>

#include "platform/arith.h"
#include "platform/os/end_signals.h"
#include "platform/windowing/confinement.h"
#include "platform/windowing/forgotten_press.h"

namespace platform {

void FakeSystem::ShowForm(Form& form) {
    // A window that comes up takes the keyboard.
    if (!form.Visible) {
        // Erasing first keeps each form in activation_ only once, at the end as the newest; a form
        // that is already visible keeps its place.
        std::erase(activation_, &form);
        activation_.push_back(&form);
    }
    form.Visible = true;
    Shown.push_back(form.Name());
}

void FakeSystem::HideForm(Form& form) {
    form.Visible = false;
    std::erase(activation_, &form);
    Hidden.push_back(form.Name());
}

void FakeSystem::SetFocus(Form& form) {
    Focused.push_back(form.Name());
    std::erase(activation_, &form);
    activation_.push_back(&form);
}

// Walks from the newest entry back, so the last shown or focused form that is still visible has
// the keyboard.
Form* FakeSystem::KeyboardFocus() const {
    for (auto it = activation_.rbegin(); it != activation_.rend(); ++it)
        if ((*it)->Visible) return *it;
    return nullptr;
}

void FakeSystem::PresentForm(Form& form) {
    ++Presents;
    // One back image per form, kept like a real window's.
    Image& target = backs_[&form];
    LentPictures& lent = lent_[&form];
    // A form whose size changed gets a fresh back image, and pictures lent to the old one are
    // released before it is replaced.
    if (target.Width() != form.Width() || target.Height() != form.Height()) {
        lent.ReleaseAll();
        target = Image(form.Width(), form.Height());
    }
    lent.Settle(form, target);
    Compose(form, target, *this);
}

std::vector<Event> FakeSystem::PollEvents() {
    ++PolledBatches;
    // The count is raised before the check, so a MaxPolls of 3 lets polls 1 to 3 through and the
    // fourth throws.
    if (MaxPolls > 0 && PolledBatches > MaxPolls)
        throw std::runtime_error("more than " + std::to_string(MaxPolls) + " polls");
    for (const Move& m : moves_) {
        m.form->Left = m.left;
        m.form->Top = m.top;
    }
    moves_.clear();
    if (EachPoll) EachPoll();
    std::vector<Arrival> arrived;
    if (!batches_.empty()) {
        for (const Event& e : batches_.front()) arrived.push_back(Arrival{e});
        batches_.pop_front();
    }
    // Queued events come first, then this poll's strokes, then the made-up key-ups, which are
    // marked as neither a press nor the key's own release.
    StrokeEvents(PolledBatches, arrived);
    for (int vk : focusKeyUps_) arrived.push_back(Arrival{Event{Event::Kind::KeyUp, vk}, false, false});
    focusKeyUps_.clear();
    if (KeysFollowFocus)
        for (Arrival& a : arrived)
            if ((a.E.Type == Event::Kind::KeyDown || a.E.Type == Event::Kind::KeyUp) && !a.E.Target)
                a.E.Target = KeyboardFocus();
    // A key held from before ForgetKeyPress sends no key-down until a
    // key-up ends that, by the platform's rule: the key's own release, or a
    // key-up while the key is up now (held_ is the window system's word on
    // the key once this poll's strokes went down and up). Presses that get
    // through set the "pressed since" latch.
    std::vector<Event> out;
    for (const Arrival& a : arrived) {
        const Event& e = a.E;
        // Whether a key-up ends the ignore is left to KeyUpEndsIgnore, given whether it is the
        // key's own release and whether held_ still holds the key.
        if (e.Type == Event::Kind::KeyUp && ignored_.count(e.Key) != 0 &&
            KeyUpEndsIgnore(a.Release, held_.count(e.Key) != 0 ? 1 : 0))
            ignored_.erase(e.Key);
        if (e.Type == Event::Kind::KeyDown && ignored_.count(e.Key) != 0) continue;
        // Only stroke key-downs are presses; queued events and auto-repeats never set the latch.
        if (a.Press) latched_.insert(e.Key);
        out.push_back(e);
    }
    if (timer_.TakeTick(now_)) out.push_back(Event{Event::Kind::Timer});
    return out;
}

void FakeSystem::SetTimerEnabled(bool enabled) { timer_.SetEnabled(enabled, now_); }

// With RepeatDelay 4 and RepeatEvery 2, a stroke down at poll 10 and up at 20 sends a key-down at
// 10, repeats at 14, 16 and 18, and a key-up at 20, where it is removed. std::max keeps a
// RepeatEvery of 0 from dividing by zero.
void FakeSystem::StrokeEvents(long poll, std::vector<Arrival>& out) {
    for (auto it = strokes_.begin(); it != strokes_.end();) {
        const Stroke& k = *it;
        const long since = poll - k.down;
        if (poll == k.down) {
            held_.insert(k.vk);
            out.push_back(Arrival{Event{Event::Kind::KeyDown, k.vk}, true});
        } else if (since > 0 && poll < k.up && RepeatDelay > 0 && since >= RepeatDelay &&
                   (since - RepeatDelay) % std::max(1, RepeatEvery) == 0) {
            Event repeat{Event::Kind::KeyDown, k.vk};
            repeat.Repeat = true;
            out.push_back(Arrival{repeat});  // an auto-repeat: no latch
        }
        if (poll == k.up) {
            held_.erase(k.vk);
            out.push_back(Arrival{Event{Event::Kind::KeyUp, k.vk}});
        }
        if (poll >= k.up)
            it = strokes_.erase(it);
        else
            ++it;
    }
}

// A key still held is marked ignored, so GetAsyncKeyState reports it up and its key-downs are
// dropped until it is released.
void FakeSystem::ForgetKeyPress(int vk) {
    latched_.erase(vk);
    if (held_.count(vk) != 0) ignored_.insert(vk);
}

int16_t FakeSystem::GetAsyncKeyState(int vk) {
    bool down = held_.count(vk) != 0 && ignored_.count(vk) == 0;
    // Reading consumes the latch, so a press with no hold reports down once.
    bool pressed = latched_.erase(vk) != 0;
    return (down || pressed) ? static_cast<int16_t>(-32767) : 0;
}

void FakeSystem::Sleep(int ms) {
    Sleeps.push_back(ms);
    // Sleeps of zero or less are recorded but do not move the clock.
    if (ms > 0) now_ += ms;
}

double FakeSystem::SecondsSinceMidnight() {
    if (frozenTimeOfDay_) return timeOfDay_;
    return static_cast<double>(now_) / 1000.0;
}

Rect FakeSystem::Confinement() const {
    if (Clips.empty()) return {};
    const Clip& c = Clips.back();
    // Only the last clip counts; a clip that covers the whole 1280 by 1024 display counts as free.
    if (c.L <= 0 && c.T <= 0 && c.R >= DisplayWidthPixels && c.B >= DisplayHeightPixels) return {};
    std::vector<WindowPlace> places;
    for (const Form* f : forms_) {
        const Rect on{RoundHalfEven(f->Left / kTwipsPerPixel), RoundHalfEven(f->Top / kTwipsPerPixel),
                      f->Width(), f->Height()};
        places.push_back(WindowPlace{on, f->Visible});
    }
    return ConfinementRect(Rect{c.L, c.T, c.R - c.L, c.B - c.T}, places);
}

MessageBoxResult FakeSystem::MessageBox(const std::string& text, const std::string& title) {
    MessageBoxes.push_back(title + "|" + text);
    // The signal is cleared first so it ends only one box.
    if (const int sig = SignalDuringBox; sig != 0) {
        SignalDuringBox = 0;
        RunLastSave();
        throw EndSignal{sig};
    }
    return answer_;
}

bool FakeSystem::MusicOpenAndPlay(const std::string& fullPath) {
    if (MusicFails) return false;
    MusicOpened.push_back(fullPath);
    return true;
}

void FakeSystem::DrawText(Image& dst, int x, int y, std::string_view text, const FontSpec& font,
                          uint32_t rgb) {
    TextsDrawn.emplace_back(text);
    TextDraws.push_back(TextDraw{std::string(text), x, y, font, rgb, &dst});
    if (RealText) {
        RealText->DrawText(dst, x, y, text, font, rgb);
        return;
    }
    // A stand-in glyph for each character, blended like anti-aliased type:
    // a stroke of full coverage between edges of half coverage. Printed
    // over its own earlier print, the edges darken towards the ink, as real
    // text thickens.
    const auto blend = [&](int px, int py, int alpha) {
        if (px < 0 || py < 0 || px >= dst.Width() || py >= dst.Height()) return;
        const uint32_t under = dst.At(px, py);
        // Ink 0 at alpha 128 over white 255 gives 127; printed again over that, it gives 63, so
        // repeated prints darken the edges.
        const auto mix = [&](int a, int b) { return (a * (255 - alpha) + b * alpha + 127) / 255; };
        dst.Set(px, py,
                Rgb(mix(RedOf(under), RedOf(rgb)), mix(GreenOf(under), GreenOf(rgb)),
                    mix(BlueOf(under), BlueOf(rgb))));
    };
    const int h = FontPixelSize(font.Points);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') continue;
        // Each glyph is a three-pixel column at x + i*CharWidth + 1, running from y+2 down to the
        // row above y+h.
        const int gx = x + static_cast<int>(i) * CharWidth + 1;
        for (int gy = y + 2; gy < y + h; ++gy) {
            blend(gx, gy, 128);
            blend(gx + 1, gy, 255);
            blend(gx + 2, gy, 128);
        }
    }
}

int FakeSystem::TextWidth(std::string_view text, const FontSpec& font) {
    if (RealText) return RealText->TextWidth(text, font);
    // Spaces count too: "AB C" measures 4*7 = 28 pixels with the default CharWidth.
    return static_cast<int>(text.size()) * CharWidth;
}

int FakeSystem::LineHeight(const FontSpec& font) {
    if (RealText) return RealText->LineHeight(font);
    return FontPixelSize(font.Points) + 3;
}

}  // namespace platform
