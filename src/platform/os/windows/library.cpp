#include "platform/os/library.h"

#include <windows.h>
#undef LoadLibrary  // the API's name for LoadLibraryW; ours is our own

#include "platform/os/files.h"
#include "platform/os/windows/wide.h"

namespace platform {

void* LoadLibrary(const char* name, std::string* error) {
    // Only as a DLL of that name beside the program or in the system's
    // folders: never the current folder.
    HMODULE library = LoadLibraryExW(Wide(name).c_str(), nullptr,
                                     LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (library == nullptr && error)
        *error = std::string(name) + ": " + ErrorText(static_cast<int>(GetLastError()));
    return reinterpret_cast<void*>(library);
}

void* LibraryFunction(void* library, const char* name) {
    if (library == nullptr) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

}  // namespace platform
