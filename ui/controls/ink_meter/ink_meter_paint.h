// The ink meter's painters: the tank, the cartridge with its chambers, and
// the gauge, each followed by the badge and the percentage strip. They draw
// into any DC in client coordinates; the window procedure double-buffers.
#pragma once

#include <windows.h>

#include <cstdint>

#include "ui/controls/ink_meter/ink_meter_state.h"

namespace controls {

constexpr int kWarningBadgeBase = 15000;
constexpr int kErrorBadgeBase = 15001;

// What painting works out and keeps for the next paint.
struct InkMeterPaintMemory {
  int32_t badgeSize = 0;
};

// Draws the current kind over the background colour into `dc`.
void DrawInkMeter(const InkMeterState& state, const RECT& client, HDC dc, InkMeterPaintMemory& memory);

}  // namespace controls
