/*
 * Builds a message-box form whose size comes from measuring its text, and maps events onto OK or
 * Cancel. BuildMessageBox splits the text into lines and takes the wider of the widest line and
 * the button row, then adds margins. It adds a rounded frame, one label per line and two buttons
 * centred below. AnswerOfBox accepts keys whatever their target, accepts clicks only on this box
 * by hit-testing and comparing control names, and accepts a close only of this box.
 */
#include "platform/windowing/message_box.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace platform {

namespace {

constexpr uint32_t kBoxText = Rgb(255, 255, 255);     // as the check boxes' captions
constexpr uint32_t kBoxFrame = Rgb(128, 128, 255);    // as every menu caption
constexpr uint32_t kButtonFace = Rgb(128, 128, 255);  // as "Highscore zuruecksetzen"
constexpr FontSpec kTextFont{8.25, false};
constexpr FontSpec kButtonFont{8.25, true};

// Splits on LF and drops one trailing CR per line, so the result always has at least one entry.
// For example, "a\r\nb\n" gives "a", "b" and an empty last line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::string_view rest = text;
    while (true) {
        const size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        out.emplace_back(line);
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
    return out;
}

// Shared look of both buttons: bold face on the menu blue, black caption, white border, clickable.
Control Button(const char* name, const char* caption, Rect box) {
    Control c;
    c.Name = name;
    c.Kind = ControlKind::Button;
    c.Box = box;
    c.Caption = caption;
    c.Font = kButtonFont;
    c.BackColor = kButtonFace;
    c.ForeColor = kBlack;
    c.BorderColor = kWhite;
    c.Alignment = Align::Center;
    c.Clickable = true;
    return c;
}

}  // namespace

Form BuildMessageBox(const std::string& text, const std::string& title, TextRenderer& renderer) {
    using namespace message_box;
    const std::vector<std::string> lines = Lines(text);
    const int lh = renderer.LineHeight(kTextFont);
    int textW = 0;
    for (const auto& l : lines) textW = std::max(textW, renderer.TextWidth(l, kTextFont));
    const int buttonsW = 2 * kButtonWidth + kButtonGap;
    const int w = std::max(textW, buttonsW) + 2 * kMargin;
    const int textH = lh * static_cast<int>(lines.size());
    const int h = kMargin + textH + kTextToButtons + kButtonHeight + kMargin;

    Form box("MessageBox", w, h, kBlack);
    box.Caption = title;
    // The frame of the game's windows in small: a rounded line in the menus'
    // blue, a few pixels inside the edge.
    Control frame;
    frame.Name = "Frame";
    frame.Kind = ControlKind::RoundedShape;
    frame.Box = Rect{4, 4, w - 8, h - 8};
    frame.BorderColor = kBoxFrame;
    box.Add(frame);
    for (size_t i = 0; i < lines.size(); ++i) {
        Control c;
        c.Name = "Line" + std::to_string(i + 1);
        c.Kind = ControlKind::Label;
        // The width is at least 1 so that labels still get a non-empty box when every line is
        // empty.
        c.Box = Rect{kMargin, kMargin + lh * static_cast<int>(i), std::max(1, textW), lh};
        c.Caption = lines[i];
        c.Font = kTextFont;
        c.ForeColor = kBoxText;
        box.Add(c);
    }
    // With w 212 the pair starts at (212-174)/2 = 19.
    const int bx = (w - buttonsW) / 2, by = kMargin + textH + kTextToButtons;
    box.Add(Button(kOk, kOkCaption, Rect{bx, by, kButtonWidth, kButtonHeight}));
    box.Add(Button(kCancel, kCancelCaption,
                   Rect{bx + kButtonWidth + kButtonGap, by, kButtonWidth, kButtonHeight}));
    return box;
}

std::optional<MessageBoxResult> AnswerOfBox(const Form& box, const Event& e) {
    switch (e.Type) {
        case Event::Kind::KeyDown:
            // Keys are not checked against e.Target, so they answer wherever focus is.
            if (e.Key == VK_RETURN || e.Key == VK_SPACE) return MessageBoxResult::Ok;
            if (e.Key == VK_ESCAPE || e.Key == kBackspaceKey) return MessageBoxResult::Cancel;
            return std::nullopt;
        case Event::Kind::Click: {
            // Clicks on other windows are ignored, as is a click on a spot of the box with no
            // control or on a label.
            if (e.Target != &box) return std::nullopt;
            const Control* c = box.HitTest(e.X, e.Y);
            if (!c) return std::nullopt;
            if (c->Name == message_box::kOk) return MessageBoxResult::Ok;
            if (c->Name == message_box::kCancel) return MessageBoxResult::Cancel;
            return std::nullopt;
        }
        case Event::Kind::Close:
            // Closing any other window leaves the box unanswered.
            return e.Target == &box ? std::optional(MessageBoxResult::Cancel) : std::nullopt;
        default: return std::nullopt;
    }
}

}  // namespace platform
