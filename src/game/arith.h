// The exact arithmetic of the rules (platform/arith.h) under the names the
// rules use.
#pragma once

#include "platform/arith.h"

namespace game {

using platform::RoundHalfEven;
using platform::RoundToI16;
using platform::ToSingle;

}  // namespace game
