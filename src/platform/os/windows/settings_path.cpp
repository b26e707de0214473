// windows.h first: the shell's headers build on it.
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include "platform/os/settings.h"
#include "platform/os/windows/wide.h"

namespace platform {

std::string DefaultSettingsPath() {
    wchar_t* roaming = nullptr;
    std::string path;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &roaming) == S_OK)
        path = Utf8(roaming) + "\\Kometrix\\settings";
    CoTaskMemFree(roaming);
    return path;
}

}  // namespace platform
