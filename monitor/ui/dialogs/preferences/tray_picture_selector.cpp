/*
 * Shows the tray pictures as selectable icons in a subclassed list view and paints frames over
 * what the list draws itself. SetState only stores the choice, so it has to come before Load,
 * which prepares the list and then fills or clears it. Fill, Clear and DrawFrames all work from
 * that stored state, and the frames follow picture_, not the list's own selection.
 */
#include "monitor/ui/dialogs/preferences/tray_picture_selector.h"

#include "common/win32/gdi.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/dialogs/preferences/preferences_model.h"

namespace pellark {
namespace {
constexpr int kIconSize = 32;
}

TrayPictureSelector::~TrayPictureSelector() {
  Detach();
  // The list carries LVS_SHAREIMAGELISTS and so leaves the image list alone; it has to be
  // destroyed here.
  if (images_) ImageList_Destroy(images_);
}

void TrayPictureSelector::SetState(bool trayShown, uint32_t picture) {
  trayShown_ = trayShown;
  picture_ = KeptPicture(picture);
}

int TrayPictureSelector::ItemCount() const { return hwnd() ? ListView_GetItemCount(hwnd()) : 0; }

void TrayPictureSelector::Load(HMODULE bitmaps) {
  HWND list = hwnd();
  if (!list) return;
  LONG_PTR style = ::GetWindowLongPtrW(list, GWL_STYLE);
  // LVS_ICON is 0, so the old view type must be masked out first; auto-arrange would override the
  // positions Fill sets.
  style &= ~static_cast<LONG_PTR>(LVS_TYPEMASK | LVS_AUTOARRANGE);
  style |= LVS_ICON | LVS_SINGLESEL | LVS_SHAREIMAGELISTS;
  ::SetWindowLongPtrW(list, GWL_STYLE, style);
  // Built once; later calls reuse the images and only refresh the list.
  if (!images_) {
    images_ = ImageList_Create(kIconSize, kIconSize, ILC_COLOR32 | ILC_MASK, 5, 1);
    pictureCount_ = 0;
    for (int id : {IDI_TRAY_ICON_0, IDI_TRAY_ICON_1, IDI_TRAY_ICON_2}) {
      HICON icon = static_cast<HICON>(
          ::LoadImageW(bitmaps, MAKEINTRESOURCEW(id), IMAGE_ICON, kIconSize, kIconSize, LR_DEFAULTCOLOR));
      // Stopping at the first missing icon keeps image indexes in step with picture numbers.
      if (!icon) break;
      // The image list keeps its own copy, so the icon handle is destroyed whether or not the add
      // worked.
      if (ImageList_AddIcon(images_, icon) >= 0) ++pictureCount_;
      ::DestroyIcon(icon);
    }
  }
  ListView_SetImageList(list, images_, LVSIL_NORMAL);
  if (trayShown_) {
    Fill();
  } else {
    Clear();
  }
}

void TrayPictureSelector::Fill() {
  HWND list = hwnd();
  if (!list) return;
  // Starting from an empty list lets Fill run repeatedly without duplicating items.
  ListView_DeleteAllItems(list);
  ListView_SetBkColor(list, ::GetSysColor(COLOR_WINDOW));
  RECT client{};
  ::GetClientRect(list, &client);
  if (pictureCount_ < 4) {
    ::SetWindowLongPtrW(list, GWL_STYLE, ::GetWindowLongPtrW(list, GWL_STYLE) | LVS_NOSCROLL);
  }
  const auto places = TrayPictureLayout(client.right, client.bottom, pictureCount_, kIconSize, kIconSize);
  // The spacing keeps the pictures on one line also where the list places
  // its items itself.
  if (pictureCount_ > 0 && pictureCount_ < 4) {
    // With a single picture there is no second place to measure from, so the spacing is the whole
    // client width.
    ListView_SetIconSpacing(list, places.size() > 1 ? places[1].x - places[0].x : client.right, client.bottom);
  }
  for (int k = 0; k < pictureCount_; ++k) {
    LVITEMW item{};
    item.mask = LVIF_IMAGE | LVIF_STATE | LVIF_TEXT;
    item.iItem = k;
    item.iImage = k;
    item.pszText = const_cast<wchar_t*>(L"");
    item.stateMask = LVIS_SELECTED;
    item.state = static_cast<uint32_t>(k) == picture_ ? LVIS_SELECTED : 0;
    const int index = ListView_InsertItem(list, &item);
    if (index < 0 || pictureCount_ >= 4) continue;
    // The layout places icons; an item's position is its bounds' corner.
    RECT bounds{LVIR_BOUNDS, 0, 0, 0}, icon{LVIR_ICON, 0, 0, 0};
    ::SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&bounds));
    ::SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&icon));
    // With bounds.left 100 and an icon area from 110 to 158, the picture starts at 118 and dx is
    // 18; for a place at x 60 the item goes to 42.
    const int dx = (icon.left + icon.right - kIconSize) / 2 - bounds.left;
    const int dy = (icon.top + icon.bottom - kIconSize) / 2 - bounds.top;
    ListView_SetItemPosition32(list, index, places[k].x - dx, places[k].y - dy);
  }
  ::InvalidateRect(list, nullptr, TRUE);
}

void TrayPictureSelector::Clear() {
  HWND list = hwnd();
  if (!list) return;
  ListView_DeleteAllItems(list);
  // The images stay loaded, so a later Fill can bring the pictures back.
  const uint32_t grey = AverageColour(::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_WINDOW));
  ListView_SetBkColor(list, grey);
  ::InvalidateRect(list, nullptr, TRUE);
}

void TrayPictureSelector::SetFocusFrame(bool focus) {
  focus_ = focus;
  RefreshAll();
}

void TrayPictureSelector::RefreshAll() {
  HWND list = hwnd();
  if (!list) return;
  const int count = ListView_GetItemCount(list);
  // The last index is inclusive, hence the check for an empty list.
  if (count > 0) ListView_RedrawItems(list, 0, count - 1);
  ::InvalidateRect(list, nullptr, TRUE);
}

// Five squares around each picture's icon: the inner three in the highlight
// colour only while the selector has the focus, the outer two for the
// chosen picture always.
void TrayPictureSelector::DrawFrames(HDC dc) {
  HWND list = hwnd();
  if (!trayShown_ || !list) return;
  RECT client{};
  ::GetClientRect(list, &client);
  const int count = ListView_GetItemCount(list);
  for (int k = 0; k < count; ++k) {
    RECT icon{LVIR_ICON, 0, 0, 0};
    if (!::SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(k), reinterpret_cast<LPARAM>(&icon))) continue;
    const int cx = (icon.left + icon.right) / 2, cy = (icon.top + icon.bottom) / 2;
    // One pixel more than half the icon: ring 0 reaches 17 from the centre, just outside the
    // picture, and ring 4 reaches 21.
    const int half = kIconSize / 2 + 1;
    const bool chosen = static_cast<uint32_t>(k) == picture_;
    for (int ring = 4; ring >= 0; --ring) {
      // Squares that are not highlighted are still painted, in the window colour, which wipes a
      // frame left from an earlier choice or focus.
      const bool highlight = chosen && (ring >= 3 || focus_);
      RECT square{cx - half - ring, cy - half - ring, cx + half + ring, cy + half + ring};
      ::FrameRect(dc, &square, ::GetSysColorBrush(highlight ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    }
    if (chosen) {
      // Starts at cy + 22, clear of the outer square, and covers whatever the list drew beneath
      // across the full width.
      RECT below{client.left, cy + half + 5, client.right, client.bottom};
      if (below.top < below.bottom) ::FillRect(dc, &below, ::GetSysColorBrush(COLOR_WINDOW));
    }
  }
}

LRESULT TrayPictureSelector::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PRINTCLIENT) {
    // The list paints first; otherwise it would draw over the frames.
    const LRESULT result = CallPrevious(message, wParam, lParam);
    DrawFrames(reinterpret_cast<HDC>(wParam));
    return result;
  }
  if (message == WM_PAINT) {
    const LRESULT result = CallPrevious(message, wParam, lParam);
    // The list's own handling has already finished the paint cycle, so the frames need a fresh
    // device context.
    HDC dc = ::GetDC(hwnd());
    if (dc) {
      DrawFrames(dc);
      ::ReleaseDC(hwnd(), dc);
    }
    return result;
  }
  return CallPrevious(message, wParam, lParam);
}

}  // namespace pellark
