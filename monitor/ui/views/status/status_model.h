// The status view's rules without a window: which of its controls are on
// for an enable or show request, the blink restart of the status picture's
// overlay, the icon id it remembers, the modes it takes and the controls
// whose state it reports.
#pragma once

#include <cstdint>

#include "monitor/core/status/status_tables.h"

namespace pellark {

// Whether control `id` of the status view is on (enabled or shown) for a
// request `on`: 377, 212, 210, 384 follow it; 241 and 215 also need help;
// 307 also needs mode 1.
bool StatusControlOn(int id, bool on, bool helpAvailable, int32_t mode);

// The controls GetControlState and SetControlState answer for.
bool IsStatusStateControl(int id);

struct BlinkMemory {
  int32_t lastIconId = 0;
  int32_t lastOverlayId = 0;
};

// Restart when the overlay id changed, or the icon changed on a class whose
// flag is 1. Updates the remembered overlay; the icon is remembered by
// RememberIcon once the title is shown.
bool BlinkRestart(BlinkMemory& memory, const DisplayClassRow& row);
// An icon id of 0 is remembered as 750.
void RememberIcon(BlinkMemory& memory, const DisplayClassRow& row);

constexpr bool StatusModeAccepted(int32_t mode) { return mode >= 1 && mode <= 5; }

}  // namespace pellark
