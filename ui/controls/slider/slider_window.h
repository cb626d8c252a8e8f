// The slider's window class "NVTrackBarLIB": its window procedure, the
// message-filter hook that forwards arrow keys from a dialog's loop, and its
// painter (a DC in, so WM_PAINT and WM_PRINTCLIENT share it).
#pragma once

#include <windows.h>

#include "ui/controls/slider/slider_model.h"

namespace controls {

constexpr char kSliderClassName[] = "NVTrackBarLIB";

LRESULT CALLBACK TrackBarLibProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TrackBarMsgFilterProc(int code, WPARAM wParam, LPARAM lParam);

// Draws the whole slider into `dc` (client coordinates).
void DrawSlider(const SliderState& state, HDC dc);

}  // namespace controls
