/*
 * Draws the bar meter, the flat button and the picture control with GDI. The painters keep nothing
 * between calls: what to draw comes in as arguments. A picture's bytes go from FindBitmapResource
 * through ReadDibLayout into a device bitmap in a memory DC, and from there to the target by a
 * plain copy or, with a key colour, by DrawKeyed. Overlay and badge icons go on last, so they
 * cover the bitmap and appear even when it could not be drawn.
 */
#include "monitor/ui/owner_drawn/owner_drawn_paint.h"

#include <vector>

#include "common/win32/gdi.h"

namespace pellark {
namespace {

RECT ToRect(const UiRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

void Fill(HDC dc, const RECT& r, COLORREF colour) {
  common::UniqueGdiObject brush(::CreateSolidBrush(colour));
  ::FillRect(dc, &r, static_cast<HBRUSH>(brush.get()));
}

void Frame(HDC dc, const RECT& r, int sysColour) { ::FrameRect(dc, &r, ::GetSysColorBrush(sysColour)); }

}  // namespace

void PaintBar(HDC dc, const UiRect& client, const BarSplit& split, COLORREF bar, COLORREF background) {
  if (split.empty) {
    Fill(dc, ToRect(client), background);
    return;
  }
  Fill(dc, ToRect(split.rest), background);
  Fill(dc, ToRect(split.done), bar);
}

void PaintFlatButton(HDC dc, const RECT& item, UINT state, UINT action, const std::wstring& caption,
                     HBRUSH background, HFONT font) {
  const RECT& r = item;
  const bool pressed = (state & ODS_SELECTED) != 0;
  const bool focused = (state & ODS_FOCUS) != 0;
  if (action == ODA_FOCUS) {
    if (focused) {
      RECT f{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4};
      ::DrawFocusRect(dc, &f);
    }
    return;
  }
  const HBRUSH fill = background ? background : ::GetSysColorBrush(COLOR_BTNFACE);
  const int oldMode = ::SetBkMode(dc, TRANSPARENT);
  // One pixel in on each side, leaving the outline to the frames below; the pressed look uses it
  // again for its second frame.
  RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  ::FillRect(dc, &inner, fill);
  // The order matters, as each frame overwrites the one before. For a button of 80 x 24 at (0, 0),
  // the shadow survives only in column 78 and row 22, the highlight in column 0 and row 0, and the
  // dark lines take column 79 and row 23.
  Frame(dc, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, COLOR_BTNSHADOW);
  Frame(dc, r, COLOR_BTNHIGHLIGHT);
  {
    // The pen is declared before its selection, so it is deselected first and deleted after; GDI
    // does not delete a pen that is still selected. LineTo leaves out its end point, hence the
    // ends one past the last pixel.
    common::UniqueGdiObject pen(::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_3DDKSHADOW)));
    common::ScopedSelect select(dc, pen.get());
    ::MoveToEx(dc, r.right - 1, r.top, nullptr);
    ::LineTo(dc, r.right - 1, r.bottom);
    ::MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    ::LineTo(dc, r.right, r.bottom - 1);
  }
  if (pressed) {
    Frame(dc, r, COLOR_3DDKSHADOW);
    Frame(dc, inner, COLOR_BTNSHADOW);
  } else if (focused) {
    // Again the later frames win: at 80 pixels wide, column 0 ends up dark, 1 highlighted, 77
    // shadowed, and 78 and 79 dark.
    Frame(dc, RECT{r.left, r.top, r.right - 2, r.bottom - 2}, COLOR_BTNSHADOW);
    Frame(dc, RECT{r.left + 1, r.top + 1, r.right, r.bottom}, COLOR_BTNHIGHLIGHT);
    Frame(dc, r, COLOR_3DDKSHADOW);
    Frame(dc, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, COLOR_3DDKSHADOW);
  }
  if (action & (ODA_DRAWENTIRE | ODA_SELECT)) {
    common::ScopedSelect select(dc, font);
    if (!caption.empty()) {
      RECT text = r;
      if (pressed) ::OffsetRect(&text, 2, 2);
      ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
                  DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    // DrawFocusRect inverts pixels, so it runs once over the fresh fill; a second call at the same
    // place would wipe it out.
    if (focused) {
      RECT f{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4};
      ::DrawFocusRect(dc, &f);
    }
  }
  ::SetBkMode(dc, oldMode);
}

bool FindBitmapResource(HMODULE module, int32_t id, const uint8_t** data, size_t* size) {
  // A resource id has 16 bits: 65537 would lose its upper part and find resource 1 instead.
  if (!module || id <= 0 || id > 0xFFFF) return false;
  HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(id), reinterpret_cast<LPCWSTR>(RT_BITMAP));
  if (!found) return false;
  // The bytes belong to the loaded module and are not freed by the caller; they stay valid while
  // the module is loaded. Both outputs are written only on success.
  HGLOBAL loaded = ::LoadResource(module, found);
  const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
  if (!bytes) return false;
  *data = static_cast<const uint8_t*>(bytes);
  *size = ::SizeofResource(module, found);
  return true;
}

namespace {

// A palette from the bitmap's 256-entry colour table, for palette screens.
common::UniqueGdiObject MakePalette(HDC dc, const uint8_t* data, const DibLayout& dib) {
  // The loop below reads four bytes per entry, which the 3-byte entries of a core header would not
  // match.
  if (dib.colours != 256 || dib.coreHeader) return {};
  const int bits = ::GetDeviceCaps(dc, BITSPIXEL);
  if (bits < 5 || bits > 8 || !(::GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE)) return {};
  // LOGPALETTE already contains one entry, so 255 more make 256.
  std::vector<uint8_t> block(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
  auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = 256;
  const uint8_t* table = data + dib.headerSize;
  for (int i = 0; i < 256; ++i) {
    // The table stores blue, green, red: bytes 10, 20, 30 become red 30, green 20, blue 10.
    palette->palPalEntry[i] = PALETTEENTRY{table[4 * i + 2], table[4 * i + 1], table[4 * i], 0};
  }
  return common::UniqueGdiObject(::CreatePalette(palette));
}

void DrawIconAt(HDC dc, HICON icon, int x, int y, int width, int height) {
  if (icon) ::DrawIconEx(dc, x, y, icon, width, height, 0, nullptr, DI_NORMAL);
}

}  // namespace

bool DrawKeyed(HDC dc, HDC source, SIZE bitmap, int width, int height, MaskBltCall maskBlt) {
  // A mask that is set where the picture is magenta keeps the destination there.
  common::UniqueGdiObject mask(::CreateBitmap(bitmap.cx, bitmap.cy, 1, 1, nullptr));
  common::UniqueMemoryDc maskDc(::CreateCompatibleDC(dc));
  // Without a mask the picture is copied whole, key colour included.
  if (!mask || !maskDc) return ::BitBlt(dc, 0, 0, width, height, source, 0, 0, SRCCOPY) != 0;
  common::ScopedSelect selectMask(maskDc.get(), mask.get());
  // Copying colour to monochrome sets the pixels equal to the source DC's background colour and
  // clears all others, so the key has to be that colour during the blit.
  const COLORREF oldBack = ::SetBkColor(source, kKeyColour);
  ::BitBlt(maskDc.get(), 0, 0, bitmap.cx, bitmap.cy, source, 0, 0, SRCCOPY);
  ::SetBkColor(source, oldBack);
  if (maskBlt(dc, 0, 0, width, height, source, 0, 0, static_cast<HBITMAP>(mask.get()), 0, 0,
              MAKEROP4(0x00AA0029, SRCCOPY))) {
    return true;
  }
  // The AND/OR blits: the destination cleared where the picture is not the key,
  // then a copy of the picture, black where it is the key, laid over it. The
  // mask becomes white (set) and black (clear) in colour.
  common::Canvas picked(dc, width, height);
  if (!picked.ok()) return false;
  // A monochrome source takes its two colours from the DC it is copied to, so both targets need
  // black text on a white background.
  const COLORREF oldText = ::SetTextColor(dc, RGB(0, 0, 0));
  const COLORREF oldGround = ::SetBkColor(dc, RGB(255, 255, 255));
  ::SetTextColor(picked.dc(), RGB(0, 0, 0));
  ::SetBkColor(picked.dc(), RGB(255, 255, 255));
  // A key pixel is white in the mask: the copy turns black, the destination survives the AND, and
  // the OR adds nothing. Any other pixel is black in the mask: the destination is cleared and the
  // OR puts the picture's colour there.
  const bool done = ::BitBlt(picked.dc(), 0, 0, width, height, source, 0, 0, SRCCOPY) &&
                    ::BitBlt(picked.dc(), 0, 0, width, height, maskDc.get(), 0, 0, 0x00220326 /* DSna */) &&
                    ::BitBlt(dc, 0, 0, width, height, maskDc.get(), 0, 0, SRCAND) &&
                    ::BitBlt(dc, 0, 0, width, height, picked.dc(), 0, 0, SRCPAINT);
  ::SetTextColor(dc, oldText);
  ::SetBkColor(dc, oldGround);
  return done;
}

bool PaintPicture(HDC dc, const PictureDrawing& picture, SIZE* size) {
  const uint8_t* data = nullptr;
  size_t bytes = 0;
  DibLayout dib;
  bool drawn = false;
  if (FindBitmapResource(picture.module, picture.bitmapId, &data, &bytes) && ReadDibLayout(data, bytes, &dib)) {
    if (size) *size = SIZE{dib.width, dib.height};
    common::UniqueGdiObject palette = MakePalette(dc, data, dib);
    HPALETTE oldPalette = nullptr;
    // CreateDIBitmap converts colours for the palette the DC holds at that moment, so this one is
    // realized first. The old one goes back before the new one is deleted at the end of the block.
    if (palette) {
      oldPalette = ::SelectPalette(dc, static_cast<HPALETTE>(palette.get()), FALSE);
      ::RealizePalette(dc);
    }
    const auto* info = reinterpret_cast<const BITMAPINFO*>(data);
    common::UniqueGdiObject bitmap(::CreateDIBitmap(dc, &info->bmiHeader, CBM_INIT, data + dib.pixelOffset, info,
                                                    DIB_RGB_COLORS));
    common::UniqueMemoryDc source(::CreateCompatibleDC(dc));
    if (bitmap && source) {
      common::ScopedSelect selectBitmap(source.get(), bitmap.get());
      if (picture.transparent) {
        // DrawKeyed leaves key pixels untouched, so what is to show through them must be there
        // beforehand.
        RECT all{0, 0, picture.width, picture.height};
        ::FillRect(dc, &all, picture.background ? picture.background : ::GetSysColorBrush(COLOR_BTNFACE));
        drawn = DrawKeyed(dc, source.get(), SIZE{dib.width, dib.height}, picture.width, picture.height);
      } else {
        drawn = ::BitBlt(dc, 0, 0, picture.width, picture.height, source.get(), 0, 0, SRCCOPY) != 0;
      }
    }
    if (palette) ::SelectPalette(dc, oldPalette, FALSE);
  }
  // Zero width and height make DrawIconEx use the icon's own size.
  DrawIconAt(dc, picture.overlay, 0, 0, 0, 0);
  if (picture.badge.iconId != 0) {
    common::UniqueIcon icon(static_cast<HICON>(::LoadImageW(picture.module, MAKEINTRESOURCEW(picture.badge.iconId),
                                                            IMAGE_ICON, picture.badge.width, picture.badge.height, 0)));
    DrawIconAt(dc, icon.get(), picture.badge.x, picture.badge.y, picture.badge.width, picture.badge.height);
  }
  return drawn;
}

}  // namespace pellark
