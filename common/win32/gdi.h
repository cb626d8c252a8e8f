// Owners of GDI objects: pens, brushes, bitmaps, fonts and palettes deleted
// when they go, memory and printer DCs deleted, objects selected into a DC
// put back, and an off-screen canvas for double-buffered painting. Closing
// keeps the thread's last error, as every owner here does.
#pragma once

#include <windows.h>

#include "common/win32/unique_handle.h"

namespace common {

struct GdiObjectTraits {
  static HGDIOBJ Invalid() { return nullptr; }
  static void Close(HGDIOBJ object) { ::DeleteObject(object); }
};
using UniqueGdiObject = UniqueAny<HGDIOBJ, GdiObjectTraits>;

// A DC made with CreateCompatibleDC (not one from GetDC, which is released).
struct MemoryDcTraits {
  static HDC Invalid() { return nullptr; }
  static void Close(HDC dc) { ::DeleteDC(dc); }
};
using UniqueMemoryDc = UniqueAny<HDC, MemoryDcTraits>;
// A printer's DC made with CreateDC: deleted as a memory DC is.
using UniquePrinterDc = UniqueAny<HDC, MemoryDcTraits>;

// Selects an object into a DC for its scope.
class ScopedSelect {
 public:
  ScopedSelect(HDC dc, HGDIOBJ object) : dc_(dc), old_(object ? ::SelectObject(dc, object) : nullptr) {}
  ~ScopedSelect() {
    if (old_) ::SelectObject(dc_, old_);
  }
  ScopedSelect(const ScopedSelect&) = delete;
  ScopedSelect& operator=(const ScopedSelect&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// A memory DC with a bitmap compatible with `reference`, of the given size
// (at least 1 x 1).
class Canvas {
 public:
  Canvas(HDC reference, int width, int height) : dc_(::CreateCompatibleDC(reference)) {
    if (!dc_) return;
    bitmap_.reset(::CreateCompatibleBitmap(reference, width > 0 ? width : 1, height > 0 ? height : 1));
    if (bitmap_) selected_ = ::SelectObject(dc_.get(), bitmap_.get());
  }
  // The bitmap is put out of the DC before either is deleted: members go in
  // reverse order, the bitmap first, then the DC.
  ~Canvas() {
    if (selected_) ::SelectObject(dc_.get(), selected_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  bool ok() const { return dc_ && selected_ != nullptr; }
  HDC dc() const { return dc_.get(); }
  HBITMAP bitmap() const { return static_cast<HBITMAP>(bitmap_.get()); }

 private:
  UniqueMemoryDc dc_;
  UniqueGdiObject bitmap_;
  HGDIOBJ selected_ = nullptr;
};

}  // namespace common
