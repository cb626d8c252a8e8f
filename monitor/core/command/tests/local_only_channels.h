// The channel list that has a command channel try the local channel only
// (a list ends with 0), for the channel tests on the simulated printer.
#pragma once

#include <cstdint>

#include "monitor/core/bidi/status_channels.h"

namespace pellark {

inline constexpr uint32_t kLocalOnly[] = {kChannelLocal5, 0};

}  // namespace pellark
