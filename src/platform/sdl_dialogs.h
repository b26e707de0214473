// Dialogs and paths of the SDL platform: the message box, the web-address
// opener, the program's folder and the player's data folder.
#pragma once

#include <string>

#include "platform/system.h"

namespace platform {

class SdlDialogs {
public:
    // A modal box with OK (default) and Cancel; Cancel when it cannot be
    // shown (said once). The caller frees the pointer before and sets the
    // keys and the focus right after.
    MessageBoxResult MessageBox(const std::string& text, const std::string& title);
    void OpenUrl(const std::string& address);
    std::string BasePath();
    std::string PrefPath();

private:
    std::string basePath_, prefPath_;
    bool prefPathTried_ = false;
    bool reportedUrl_ = false, reportedBox_ = false;
};

}  // namespace platform
