#include "platform/sdl_system.h"

namespace platform {
std::unique_ptr<System> CreateSdlSystem(std::string* error) {
    if (error) *error = "kometrix: the SDL platform is not built yet";
    return nullptr;
}
}  // namespace platform
