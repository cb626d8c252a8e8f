// The ink meter's window class "NVInkMeterLIB". One procedure per build:
// the 14-id build and the 12-id build differ only in the ids they know.
#pragma once

#include <windows.h>

#include <cstdint>

#include "ui/controls/ink_meter/ink_meter_state.h"

namespace controls {

constexpr char kInkMeterClassName[] = "NVInkMeterLIB";

// The owner's data block as it lies in memory.
struct InkMeterData {
  int32_t values[kInkMeterValues];
  HMODULE module;
  int32_t slot;
  int32_t parameter1;
  int32_t parameter2;
  int32_t parameter3;
};
static_assert(sizeof(void*) != 8 || sizeof(InkMeterData) == 280, "64-bit block layout");
static_assert(sizeof(void*) != 4 || sizeof(InkMeterData) == 276, "32-bit block layout");

// Reads as much of the owner's block as `kind` uses; null gives null.
bool ReadInkMeterBlock(int32_t kind, const void* data, InkMeterBlock& block);

LRESULT InkMeterProc(int inkIds, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

template <int kInkIds>
LRESULT CALLBACK InkMeterLibProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return InkMeterProc(kInkIds, hwnd, message, wParam, lParam);
}

}  // namespace controls
