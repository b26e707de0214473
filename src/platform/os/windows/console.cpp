/*
 * Points stdout and stderr at the parent's console on Windows, leaving any stream already led to a
 * file or a pipe where it is.
 */
#include "platform/os/windows/console.h"

#include <cstdio>

#include <windows.h>

namespace platform {

namespace {

bool Led(DWORD which) {
    HANDLE h = GetStdHandle(which);
    // A handle of unknown file type counts as led nowhere.
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void ShowOutputInParentConsole() {
    const bool out = Led(STD_OUTPUT_HANDLE), err = Led(STD_ERROR_HANDLE);
    if (out && err) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;  // started from the desktop
    if (!out) std::freopen("CONOUT$", "w", stdout);
    if (!err) std::freopen("CONOUT$", "w", stderr);
}

}  // namespace platform
