/*
 * Builds the settings path from XDG_CONFIG_HOME and HOME, either of which may be unset.
 */
#include <cstdlib>

#include "platform/os/settings.h"

namespace platform {

std::string DefaultSettingsPath() {
    return SettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

}  // namespace platform
