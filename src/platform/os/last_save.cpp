// The last save, the same on every system: kept by main() for as long as
// the game runs, run at most once by whichever way of ending comes first.
#include <functional>
#include <mutex>
#include <utility>

#include "platform/os/end_signals.h"

namespace platform {

namespace {

std::mutex g_saveMutex;
std::function<void()> g_save;  // guarded by g_saveMutex
const LastSave* g_saveOwner = nullptr;
bool g_saved = false;

}  // namespace

LastSave::LastSave(std::function<void()> save) {
    const std::lock_guard lock(g_saveMutex);
    g_save = std::move(save);
    g_saveOwner = this;
    g_saved = false;
}

LastSave::~LastSave() {
    const std::lock_guard lock(g_saveMutex);
    if (g_saveOwner != this) return;
    g_save = nullptr;
    g_saveOwner = nullptr;
}

void RunLastSave() {
    const std::lock_guard lock(g_saveMutex);
    if (g_saved || !g_save) return;
    g_saved = true;
    g_save();
}

}  // namespace platform
