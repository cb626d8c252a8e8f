// The exports' short name for a caller's text argument: null reads as empty.
#pragma once

#include "monitor/core/export/export_frame.h"

inline constexpr auto& Text = pellark::ArgumentText;
