/*
 * Stands in for the operating system in tests: calls are recorded in public lists and counters,
 * and time is a millisecond clock, now_, that moves only when Sleep is called. PollEvents hands
 * out one queued batch per call and adds a timer event when the clock passes the next one-second
 * tick. Text goes to RealText when set, else to fixed metrics.
 */
#include "platform/fake_system.h"

namespace platform {

void FakeSystem::ShowForm(Form& form) {
    form.Visible = true;
    Shown.push_back(form.Name());
}

void FakeSystem::HideForm(Form& form) {
    form.Visible = false;
    Hidden.push_back(form.Name());
}

void FakeSystem::PresentForm(Form& form) {
    ++Presents;
    // One back image per form, kept like a real window's.
    Image& target = backs_[&form];
    // Resized only when the form's size changes; otherwise it keeps earlier pixels, since Compose
    // redraws only the form's dirty parts.
    if (target.Width() != form.Width() || target.Height() != form.Height())
        target = Image(form.Width(), form.Height());
    Compose(form, target, *this);
}

std::vector<Event> FakeSystem::PollEvents() {
    ++PolledBatches;
    std::vector<Event> out;
    if (!batches_.empty()) {
        out = std::move(batches_.front());
        batches_.pop_front();
    }
    if (timerEnabled_ && now_ >= nextTick_) {
        // With now_ 2500 and nextTick_ 1000, one Timer event is added and the next tick moves to
        // 3000.
        out.push_back(Event{Event::Kind::Timer});
        // Ticks missed meanwhile are not queued up.
        while (nextTick_ <= now_) nextTick_ += 1000;
    }
    return out;
}

void FakeSystem::SetTimerEnabled(bool enabled) {
    // Only a switch from off to on restarts the schedule one second ahead.
    if (enabled && !timerEnabled_) nextTick_ = now_ + 1000;
    timerEnabled_ = enabled;
}

int16_t FakeSystem::GetAsyncKeyState(int vk) {
    bool down = held_.count(vk) != 0;
    // Erasing consumes a latched press, so it shows on one read; a held key shows on every read.
    bool pressed = latched_.erase(vk) != 0;
    return (down || pressed) ? static_cast<int16_t>(-32767) : 0;
}

void FakeSystem::Sleep(int ms) {
    Sleeps.push_back(ms);
    if (ms > 0) now_ += ms;
}

double FakeSystem::SecondsSinceMidnight() {
    if (frozenTimeOfDay_) return timeOfDay_;
    return static_cast<double>(now_) / 1000.0;
}

MessageBoxResult FakeSystem::MessageBox(const std::string& text, const std::string& title) {
    MessageBoxes.push_back(title + "|" + text);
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
    if (RealText) RealText->DrawText(dst, x, y, text, font, rgb);
}

int FakeSystem::TextWidth(std::string_view text, const FontSpec& font) {
    if (RealText) return RealText->TextWidth(text, font);
    return static_cast<int>(text.size()) * CharWidth;
}

int FakeSystem::LineHeight(const FontSpec& font) {
    if (RealText) return RealText->LineHeight(font);
    // With 8.25 pt this is 11 + 3 = 14.
    return FontPixelSize(font.Points) + 3;
}

}  // namespace platform
