// Paths and the shell of the SDL platform: the web-address opener, the
// program's folder and the player's data folder. (The message box is ours:
// platform/sdl_message_box.h.)
#pragma once

#include <string>

#include "platform/system.h"

namespace platform {

class SdlDialogs {
public:
    void OpenUrl(const std::string& address);
    std::string BasePath();
    std::string PrefPath();

private:
    std::string basePath_, prefPath_;
    bool prefPathTried_ = false;
    bool reportedUrl_ = false;
};

}  // namespace platform
