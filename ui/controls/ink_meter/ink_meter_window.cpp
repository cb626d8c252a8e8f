/*
 * Ties the meter's state to a window. WM_CREATE puts a heap object with the state, client
 * rectangle, palette and paint memory behind the window's extra bytes at offset 0, and WM_DESTROY
 * clears that pointer and frees the object. In between, WM_USER brings a display kind in wParam
 * and the owner's block address in lParam: the block is copied out, applied to the state, and the
 * window invalidated. WM_PAINT and WM_PRINTCLIENT then draw from the state through an off-screen
 * canvas.
 */
#include "ui/controls/ink_meter/ink_meter_window.h"

#include <cstring>
#include <new>

#include "common/platform/global_memory.h"
#include "ui/controls/gdi/gdi_objects.h"
#include "ui/controls/gdi/parent_area.h"
#include "ui/controls/gdi/window_state.h"
#include "ui/controls/ink_meter/ink_meter_paint.h"

namespace controls {
namespace {

struct InkMeterWindow {
  InkMeterState model;
  RECT client = {};
  common::UniqueGdiObject palette;
  InkMeterPaintMemory memory;
};

// 64 greys for the grey-gradient ink.
HPALETTE GreyPalette() {
  // LOGPALETTE declares room for one entry, so this struct repeats its layout with 64; 0x300 is
  // the version GDI requires.
  struct {
    WORD version;
    WORD count;
    PALETTEENTRY entries[64];
  } palette = {0x300, 64, {}};
  for (int i = 0; i < 64; ++i) {
    // MulDiv rounds to nearest: entry 32 is 127.5, so 128, and entry 63 is 251, short of full
    // white.
    BYTE grey = static_cast<BYTE>(::MulDiv(i, 255, 64));
    palette.entries[i] = {grey, grey, grey, 0};
  }
  return ::CreatePalette(reinterpret_cast<const LOGPALETTE*>(&palette));
}

// With a background colour the meter repaints itself; without one the
// parent's area under it repaints first, since the meter lets it through.
void Invalidate(HWND hwnd, const InkMeterWindow& w) {
  if (!w.model.backgroundSet) InvalidateParentArea(hwnd);
  ::InvalidateRect(hwnd, nullptr, w.model.backgroundSet ? TRUE : FALSE);
}

// Copies `source` over `target` except where it holds the key colour.
void CopyKeyed(HDC target, HDC source, int width, int height, COLORREF key) {
  HBITMAP maskBitmap = ::CreateBitmap(width, height, 1, 1, nullptr);
  // Locals unwind in reverse, so the selection goes before the mask; GDI does not delete a bitmap
  // still selected into a DC.
  common::UniqueGdiObject mask(maskBitmap);
  common::Canvas maskDc(source, 1, 1);
  if (!mask || !maskDc.ok()) return;
  common::ScopedSelect useMask(maskDc.dc(), mask.get());
  // A colour-to-mono blit yields 1 where the source pixel equals the source DC's background
  // colour, hence the key is set there.
  COLORREF oldBack = ::SetBkColor(source, key);
  ::BitBlt(maskDc.dc(), 0, 0, width, height, source, 0, 0, SRCCOPY);  // 1 where the key is
  ::SetBkColor(source, oldBack);
  // These colours expand mask bit 0 to black and bit 1 to white. With T for target and S for
  // source, a key pixel gives ((T^S) & white) ^ S = T, and any other pixel gives ((T^S) & 0) ^ S =
  // S.
  COLORREF text = ::SetTextColor(target, RGB(0, 0, 0));
  COLORREF back = ::SetBkColor(target, RGB(255, 255, 255));
  ::BitBlt(target, 0, 0, width, height, source, 0, 0, SRCINVERT);
  ::BitBlt(target, 0, 0, width, height, maskDc.dc(), 0, 0, SRCAND);
  ::BitBlt(target, 0, 0, width, height, source, 0, 0, SRCINVERT);
  ::SetTextColor(target, text);
  ::SetBkColor(target, back);
}

void Paint(InkMeterWindow& w, HDC target) {
  int width = w.client.right - w.client.left, height = w.client.bottom - w.client.top;
  if (width <= 0 || height <= 0) return;
  common::Canvas canvas(target, width, height);
  if (!canvas.ok()) return;
  DrawInkMeter(w.model, w.client, canvas.dc(), w.memory);
  HPALETTE old = ::SelectPalette(target, static_cast<HPALETTE>(w.palette.get()), TRUE);
  ::RealizePalette(target);
  if (w.model.backgroundSet) {
    ::BitBlt(target, 0, 0, width, height, canvas.dc(), 0, 0, SRCCOPY);
  } else {
    CopyKeyed(target, canvas.dc(), width, height, static_cast<COLORREF>(kInkMeterTransparentKey));
  }
  // The DC may belong to the sender of WM_PRINTCLIENT, so its own palette goes back.
  if (old) ::SelectPalette(target, old, TRUE);
}

LRESULT OnCreate(int inkIds, HWND hwnd) {
  void* block = common::Memory().Allocate(sizeof(InkMeterWindow), true);
  if (!block) return -1;  // no state: the window is not created
  // Built in raw memory, so OnDestroy has to run the destructor by hand before freeing the block.
  auto* w = new (block) InkMeterWindow;
  w->model = NewInkMeterState(inkIds);
  ::GetClientRect(hwnd, &w->client);
  w->palette.reset(GreyPalette());
  ::SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(w));
  return 0;
}

// Clearing the pointer first sends later messages to the default procedure instead of to a freed
// object.
void OnDestroy(HWND hwnd, InkMeterWindow* w) {
  ::SetWindowLongPtrA(hwnd, 0, 0);
  w->~InkMeterWindow();
  common::Memory().Free(w);
}

}  // namespace

// Copies with memcpy, so the owner's block needs no particular alignment, and reads no further
// than the kind's form.
bool ReadInkMeterBlock(int32_t kind, const void* data, InkMeterBlock& block) {
  if (!data) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  switch (BlockFormOf(kind)) {
    case InkMeterBlockForm::kNone:
      return true;
    case InkMeterBlockForm::kColour:
      std::memcpy(&block.values[0], bytes, sizeof(int32_t));
      return true;
    case InkMeterBlockForm::kShort: {
      std::memcpy(&block.values[0], bytes, sizeof(int32_t));
      HMODULE module;
      // This is offset 8 in a 64-bit process and 4 in a 32-bit one.
      std::memcpy(&module, bytes + sizeof(void*), sizeof module);  // next pointer-aligned offset
      block.module = reinterpret_cast<uintptr_t>(module);
      return true;
    }
    case InkMeterBlockForm::kFull: {
      InkMeterData full;
      std::memcpy(&full, bytes, sizeof full);
      std::memcpy(block.values, full.values, sizeof block.values);
      block.module = reinterpret_cast<uintptr_t>(full.module);
      block.slot = full.slot;
      block.parameter1 = full.parameter1;
      block.parameter2 = full.parameter2;
      block.parameter3 = full.parameter3;
      return true;
    }
  }
  return false;
}

LRESULT InkMeterProc(int inkIds, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Handled ahead of the state lookup, because no state exists yet.
  if (message == WM_CREATE) return OnCreate(inkIds, hwnd);
  InkMeterWindow* w = WindowStateOf<InkMeterWindow>(hwnd);
  if (!w) return ::DefWindowProcA(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_USER: {
      int32_t kind = static_cast<int32_t>(wParam);
      InkMeterBlock block;
      bool read = ReadInkMeterBlock(kind, reinterpret_cast<const void*>(lParam), block);
      ApplyInkMeterKind(w->model, kind, read ? &block : nullptr);
      Invalidate(hwnd, *w);
      return ::DefWindowProcA(hwnd, message, wParam, lParam);
    }
    case WM_ENABLE:
      SetInkMeterEnabled(w->model, wParam != 0);
      Invalidate(hwnd, *w);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(hwnd, &ps);
      if (dc) Paint(*w, dc);
      ::EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      Paint(*w, reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_LBUTTONDOWN:
      // An id of -1 means no click notice. Otherwise the id fills the low word and the high word
      // stays 0, the same shape as a button's BN_CLICKED.
      if (w->model.notifyId != -1) {
        HWND parent = ::GetParent(hwnd);
        if (parent) {
          ::SendMessageA(parent, WM_COMMAND, static_cast<WPARAM>(w->model.notifyId & 0xFFFF),
                         reinterpret_cast<LPARAM>(hwnd));
        }
      }
      return 0;
    case WM_DESTROY:
      OnDestroy(hwnd, w);
      return 0;
    default:
      return ::DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace controls
