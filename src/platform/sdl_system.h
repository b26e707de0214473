// The SDL implementation of System: the only code that includes SDL.
#pragma once

#include <memory>
#include <string>

#include "platform/system.h"

namespace platform {

// Starts SDL's video (and, when it can, audio). On failure returns null and
// puts one clear line into *error (for example: no display).
std::unique_ptr<System> CreateSdlSystem(std::string* error);

}  // namespace platform
