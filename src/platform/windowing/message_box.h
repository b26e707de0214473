// The message box as a form of ours: the farewell box is drawn by the game
// in its own face and colours, at the scale of its windows, and answered by
// keys, the mouse and a pad. Plain C++: building the form and judging the
// events need no display; the SDL platform shows the form in a window of its
// own (or as part of the fullscreen scene) and runs the modal wait.
#pragma once

#include <optional>
#include <string>

#include "platform/events.h"
#include "platform/windowing/forms.h"

namespace platform {

// Backspace: the key a pad's east button (B) may arrive as.
constexpr int kBackspaceKey = 8;

namespace message_box {
constexpr const char* kOk = "OK";
constexpr const char* kCancel = "Cancel";
constexpr const char* kOkCaption = "OK";
constexpr const char* kCancelCaption = "Abbrechen";
constexpr int kMargin = 16;       // between the frame and the text, pixels
constexpr int kButtonWidth = 81;  // each button
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 12;      // between OK and Abbrechen
constexpr int kTextToButtons = 16;  // between the last line and the buttons
}  // namespace message_box

// The box for `text` (lines joined by CR LF or LF) with the window title
// `title`: one label a line, then OK (the default) and Abbrechen, centred
// below; the form as large as its text needs. Texts measured by `text`.
Form BuildMessageBox(const std::string& text, const std::string& title, TextRenderer& renderer);

// What an event means to the box, or nothing: Return, Space (a pad's A) or
// a click on OK answer OK; Escape (a pad's Back), Backspace (a pad's B), a
// click on Abbrechen and the box being closed answer Cancel. Keys count
// wherever the keyboard focus is (the box is modal); clicks only on the box.
std::optional<MessageBoxResult> AnswerOfBox(const Form& box, const Event& e);

}  // namespace platform
