/*
 * Runs a two-column report list as a set of on/off rows. SetUp has to come first, as it stores the
 * window, the texts and the pictures that the rest uses; then rows are added and FitColumns
 * measures them. A row's state is kept in the control itself, as its image index, and the text in
 * the second column only mirrors it. Clicks and the space key both end in Toggle, which reads the
 * row and writes it back with the state reversed.
 */
#include "monitor/ui/dialogs/preferences/notify_check_list.h"

#include <vector>

#include "common/win32/resource_string.h"
#include "monitor/resources/resource_ids.h"

namespace pellark {

NotifyCheckList::~NotifyCheckList() {
  // The list does not own a small-image list it was given (no
  // LVS_SHAREIMAGELISTS then means it would; we keep it ours).
  if (images_) ImageList_Destroy(images_);
}

// Fails only for a null window; if the pictures can't be loaded, the list works without them. Call
// it once per object, because it inserts the columns each time.
bool NotifyCheckList::SetUp(HWND list, HMODULE resources, HMODULE bitmaps) {
  list_ = list;
  if (!list_) return false;
  on_ = common::ResourceString(resources, IDS_NOTIFY_STATE_ON);
  off_ = common::ResourceString(resources, IDS_NOTIFY_STATE_OFF);
  headerItem_ = common::ResourceString(resources, IDS_NOTIFY_COLUMN_ITEM);
  headerState_ = common::ResourceString(resources, IDS_NOTIFY_COLUMN_STATE);
  // Each picture is 16 pixels wide and RGB(0, 0, 128) is drawn as transparent. Image 0 is off and
  // image 1 is on, since the state serves as the index.
  images_ = ImageList_LoadImageW(bitmaps, MAKEINTRESOURCEW(IDB_NOTIFY_STATES), 16, 1, RGB(0, 0, 128), IMAGE_BITMAP,
                                 LR_CREATEDIBSECTION);
  LONG_PTR style = ::GetWindowLongPtrW(list_, GWL_STYLE);
  // The view type is a number in the low bits, not separate flags, so it is cleared first: small
  // icon (2) combined with report (1) would give list view (3).
  style &= ~static_cast<LONG_PTR>(LVS_TYPEMASK | LVS_AUTOARRANGE);
  style |= LVS_REPORT | LVS_SINGLESEL | LVS_NOSORTHEADER | LVS_SHAREIMAGELISTS;
  ::SetWindowLongPtrW(list_, GWL_STYLE, style);
  if (images_) ListView_SetImageList(list_, images_, LVSIL_SMALL);
  RECT client{};
  ::GetClientRect(list_, &client);
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH;
  column.pszText = const_cast<wchar_t*>(headerItem_.c_str());
  // Both widths are provisional until FitColumns sets them.
  column.cx = 0;
  ListView_InsertColumn(list_, 0, &column);
  column.pszText = const_cast<wchar_t*>(headerState_.c_str());
  column.cx = client.right / 3;
  ListView_InsertColumn(list_, 1, &column);
  return true;
}

// Appends at the end. The state goes in unchanged as the image index, so it should be 0 or 1;
// row.item travels in lParam and comes back through Row.
void NotifyCheckList::AddRow(const NotifyRow& row) {
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  item.iItem = ListView_GetItemCount(list_);
  item.pszText = const_cast<wchar_t*>(row.text.c_str());
  item.iImage = static_cast<int>(row.state);
  item.lParam = row.item;
  const int index = ListView_InsertItem(list_, &item);
  if (index >= 0) SetStateText(index, row.state);
}

void NotifyCheckList::SetStateText(int index, uint32_t state) {
  ListView_SetItemText(list_, index, 1, const_cast<wchar_t*>(state ? on_.c_str() : off_.c_str()));
}

int NotifyCheckList::RowCount() const { return list_ ? ListView_GetItemCount(list_) : 0; }

// Text beyond 255 characters is cut off, and an index that doesn't exist gives a default row.
NotifyRow NotifyCheckList::Row(int index) const {
  NotifyRow row;
  wchar_t text[256] = {};
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  item.iItem = index;
  item.pszText = text;
  item.cchTextMax = 256;
  if (ListView_GetItem(list_, &item)) {
    row.text = text;
    row.state = item.iImage == 1 ? 1 : 0;
    row.item = static_cast<int>(item.lParam);
  }
  return row;
}

// Image and text are set from the same KeptFlag result so that they agree. lParam is not in the
// mask, so the row keeps its item number.
void NotifyCheckList::SetRow(int index, uint32_t state, const std::wstring& text) {
  LVITEMW item{};
  item.mask = LVIF_IMAGE | LVIF_TEXT;
  item.iItem = index;
  item.iImage = static_cast<int>(KeptFlag(state));
  item.pszText = const_cast<wchar_t*>(text.c_str());
  ListView_SetItem(list_, &item);
  SetStateText(index, KeptFlag(state));
}

void NotifyCheckList::Toggle(int index) {
  const NotifyRow row = Row(index);
  SetRow(index, row.state ? 0 : 1, row.text);
}

int NotifyCheckList::TextWidth(const std::wstring& text) const {
  return ListView_GetStringWidth(list_, text.c_str());
}

void NotifyCheckList::FitColumns() {
  if (!list_) return;
  NotifyColumnFacts facts;
  RECT client{};
  ::GetClientRect(list_, &client);
  facts.clientWidth = client.right;
  facts.headerItem = TextWidth(headerItem_);
  facts.headerState = TextWidth(headerState_);
  facts.stateOn = TextWidth(on_);
  facts.stateOff = TextWidth(off_);
  facts.hh = TextWidth(L"HH");
  for (int i = 0; i < RowCount(); ++i) {
    // LVM_GETITEMRECT reads the wanted part from the left field and then overwrites the rectangle,
    // so it is set again for each row.
    RECT icon{LVIR_ICON, 0, 0, 0};
    ::SendMessageW(list_, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&icon));
    // The string width leaves out the picture: a text of 100 pixels beside a 16-pixel icon needs
    // 116.
    facts.textWidths.push_back(TextWidth(Row(i).text) + (icon.right - icon.left));
  }
  const NotifyColumns columns = NotifyColumnWidths(facts);
  ListView_SetColumnWidth(list_, 0, columns.first);
  ListView_SetColumnWidth(list_, 1, columns.second);
}

void NotifyCheckList::OnClick() {
  LVHITTESTINFO hit{};
  const DWORD pos = ::GetMessagePos();
  // The position is in screen coordinates, which are negative on a monitor left of or above the
  // main one; the cast to short keeps the sign, so 0xFFF6 is -10.
  hit.pt = {static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
  ::ScreenToClient(list_, &hit.pt);
  const int index = ListView_HitTest(list_, &hit);
  // LVHT_ONITEM is a mask of several bits. The hit must have at least one of them and none outside
  // it, so a click on empty space changes nothing.
  if (index >= 0 && (hit.flags & LVHT_ONITEM) != 0 && (hit.flags & ~static_cast<UINT>(LVHT_ONITEM)) == 0) {
    Toggle(index);
  }
}

void NotifyCheckList::OnKeyDown(const NMLVKEYDOWN& key) {
  if (key.wVKey != VK_SPACE) return;
  // Starting at -1 includes row 0. Toggle doesn't touch the selection, so the search can go on
  // from the same row.
  for (int i = -1; (i = ListView_GetNextItem(list_, i, LVNI_SELECTED)) >= 0;) Toggle(i);
}

}  // namespace pellark
