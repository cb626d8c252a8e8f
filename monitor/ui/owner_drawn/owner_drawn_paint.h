// The owner-drawn controls' painters. Each takes the DC it draws on, so
// that WM_PAINT and WM_PRINTCLIENT (captures) share one routine.
#pragma once

#include <windows.h>

#include <string>

#include "monitor/ui/owner_drawn/owner_drawn_model.h"

namespace pellark {

// The bar: the whole client area in the background colour when empty, else
// the rest in the background colour and the done part in the bar colour.
void PaintBar(HDC dc, const UiRect& client, const BarSplit& split, COLORREF bar, COLORREF background);

// A flat button: background, raised frame, pressed or focus frames and the
// centred caption (2 pixels right and down while pressed).
void PaintFlatButton(HDC dc, const RECT& item, UINT state, UINT action, const std::wstring& caption,
                     HBRUSH background, HFONT font);

struct PictureDrawing {
  HMODULE module = nullptr;
  int32_t bitmapId = 0;
  int32_t width = 0;   // drawing width and height
  int32_t height = 0;
  bool transparent = false;  // magenta shows the background brush
  HBRUSH background = nullptr;
  HICON overlay = nullptr;   // drawn at (0, 0) when set
  PictureBadge badge;        // drawn when its icon id is set
};

// The bitmap resource, checked against its size (nothing is drawn for one
// that does not fit), then overlay and badge. False when no bitmap was
// drawn. `size` receives the bitmap's size when it was read.
bool PaintPicture(HDC dc, const PictureDrawing& picture, SIZE* size = nullptr);

// The picture's transparent colour.
constexpr COLORREF kKeyColour = RGB(255, 0, 255);

using MaskBltCall = BOOL(WINAPI*)(HDC, int, int, int, int, HDC, int, int, HBITMAP, int, int, DWORD);

// Copies `width` x `height` of `source` (whose bitmap is `bitmap` large) to
// (0, 0) of `dc`, leaving `dc` as it is where the source is the key colour.
// MaskBlt does it in one call; where the device refuses it, the classic
// AND/OR blits do the same. False when nothing could be drawn.
bool DrawKeyed(HDC dc, HDC source, SIZE bitmap, int width, int height, MaskBltCall maskBlt = ::MaskBlt);

// The bitmap resource's bytes and their real size; false when missing.
bool FindBitmapResource(HMODULE module, int32_t id, const uint8_t** data, size_t* size);

}  // namespace pellark
