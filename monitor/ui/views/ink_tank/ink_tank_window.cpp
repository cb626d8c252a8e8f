/*
 * Carries a printer status into the nine ink meters, their labels and the chip controls. The
 * meters are driven by WM_USER messages that share one block, data_, so its fields must be filled
 * before each send and keep their values afterwards. Initialize binds the meters to the model's
 * default inks. SetViewStatus then rebinds them if the inks differ and sends levels, warnings and
 * errors in that order, or hatches the meters when the record is unavailable or has another ink
 * count. The mode chooses between the chip group and the plain ink group, and between two band
 * heights.
 */
#include "monitor/ui/views/ink_tank/ink_tank_view.h"

#include <cstring>

#include "monitor/core/context/monitor_context.h"
#include "monitor/core/status/printer_status.h"
#include "monitor/core/status/status_buff.h"
#include "monitor/core/status/status_tables.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/core/status/text_template.h"
#include "ui/controls/library/control_class_use.h"

namespace pellark {
namespace {

// The model's ink codes in the order of its ink table.
constexpr uint16_t kModelInkCodes[kInkMeters] = {7, 15, 11, 10, 6, 3, 4, 1, 5};
// With this status number the chip button is not enabled: NoStatus disables it and SetViewStatus
// leaves it as it is.
constexpr int kStatusNoNoChannel = 16;
// The status library's meters know inks 1 to 14.
constexpr int kStatusLibraryInkIds = 14;

// A control's rectangle in its dialog's client coordinates.
RECT ClientRectIn(HWND dialog, HWND control) {
  // SetWindowPos places a child in its parent's client coordinates, while GetWindowRect answers in
  // screen ones. The count of 2 maps the rectangle as its two corner points.
  RECT r{};
  ::GetWindowRect(control, &r);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

CInkTankView::CInkTankView() : classes_(GetMonitorContext().GetResourceModule(), kStatusLibraryInkIds) {
  slots_ = ClampInkSlots(GetMonitorContext().Settings().INKCOLORNUM);
  data_.values[0] = slots_;
  // 0xFF stands for extras not yet known. A first record with other bytes therefore counts as a
  // change and refreshes the labels.
  std::memset(extras_, 0xFF, sizeof extras_);
}

CInkTankView::~CInkTankView() = default;

// SendMessageW returns after the meter has handled the message, so data_ can be refilled for the
// next meter straight away. A meter missing from the dialog is skipped.
void CInkTankView::Send(int meterId, int32_t kind, bool withData) {
  if (HWND meter = Item(meterId)) {
    ::SendMessageW(meter, WM_USER, static_cast<WPARAM>(kind), withData ? reinterpret_cast<LPARAM>(&data_) : 0);
  }
}

int CInkTankView::GroupControl() const { return mode_ == 2 ? IDC_CHIP_GROUP : IDC_INK_GROUP; }

int CInkTankView::Initialize(HWND dialog, HMODULE module, const ViewParameters* parameters) {
  CBaseView::Initialize(dialog, module, parameters);
  // Must be set before SetInkMeters, whose bind messages pass data_ to the meters.
  data_.module = module;
  std::memcpy(codes_, kModelInkCodes, sizeof codes_);
  SetInkMeters(dialog, codes_);
  // SetInkMeters leaves the last ink's colour code in values[0], so it is cleared before the first
  // level messages.
  data_.values[0] = 0;
  for (int i = 0; i < kInkMeters; ++i) Send(kInkMeterFirstId + i, kMeterKindLevel, true);
  if (HWND text = Item(IDC_CHIP_TEXT)) ::SetWindowTextW(text, L"");
  SetInkNames(codes_, extras_);
  PlaceSlots();
  HWND anchor = Item(IDC_MARK_INK);
  const ViewRect d = ScreenRect(dialog);
  const int frame = ::GetSystemMetrics(SM_CYDLGFRAME);
  const int anchorTop = ScreenRect(anchor).top;
  // Both bands start at the ink marker. The first ends at the button marker, the second at the
  // detail marker, and GetSize picks the second in mode 2.
  const BandLayout a = LayoutBand(frame, d, anchorTop, ScreenRect(Item(IDC_MARK_BUTTONS)).top);
  const BandLayout b = LayoutBand(frame, d, anchorTop, ScreenRect(Item(IDC_MARK_INK_DETAIL)).top);
  // Hiding a marker does not move it, so the button view can still measure its own band from
  // IDC_MARK_BUTTONS.
  ShowItem(IDC_MARK_BUTTONS, false);
  ShowItem(IDC_MARK_INK_DETAIL, false);
  rectA_ = a.rect;
  rectB_ = b.rect;
  rect_ = rectA_;
  origin_ = a.origin;
  return 1;
}

void CInkTankView::Uninitialize() { classes_.Release(); }

void CInkTankView::PlaceSlots() {
  // The row reaches from the first label's left edge to the ninth label's right edge. The
  // spreading keeps both edges, so running it again gives the same layout. If either label is
  // missing, the template's layout stays.
  HWND first = Item(kInkLabelFirstId);
  HWND last = Item(kInkLabelFirstId + kInkMeters - 1);
  if (!first || !last) return;
  const std::vector<SlotCell> cells =
      SpreadSlots(ClientRectIn(dialog_, first).left, ClientRectIn(dialog_, last).right, slots_);
  for (size_t k = 0; k < cells.size(); ++k) {
    const int id = static_cast<int>(k);
    const int width = cells[k].right - cells[k].left;
    if (HWND label = Item(kInkLabelFirstId + id)) {
      const RECT r = ClientRectIn(dialog_, label);
      ::SetWindowPos(label, nullptr, cells[k].left, r.top, width, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (HWND meter = Item(kInkMeterFirstId + id)) {
      const RECT r = ClientRectIn(dialog_, meter);
      // The label takes the cell's full width, but the meter keeps its size and is centred: a
      // 31-pixel meter in a 45-pixel cell starts 7 pixels in.
      const int left = cells[k].left + (width - (r.right - r.left)) / 2;
      ::SetWindowPos(meter, nullptr, left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
}

void CInkTankView::SetInkMeters(HWND, const uint16_t codes[kInkMeters]) {
  for (int i = 0; i < kInkMeters; ++i) {
    // For a bind message values[0] carries the colour code, and the slot number counts from 1.
    data_.values[0] = InkCodeToColorCode(codes[i]);
    data_.slot = i + 1;
    data_.parameter1 = 100;
    data_.parameter2 = 0;
    data_.parameter3 = -1;
    HWND meter = Item(kInkMeterFirstId + i);
    if (!meter) continue;
    // A local is enough here, because the meter handles the message before SendMessageW returns.
    int32_t white = RGB(255, 255, 255);
    ::SendMessageW(meter, WM_USER, kMeterKindBackground, reinterpret_cast<LPARAM>(&white));
    Send(kInkMeterFirstId + i, kMeterKindBind, true);
  }
}

// Labels come from the current label source, which the view does not own and which must outlive
// its use here. Changing the source does not redraw anything; the labels change at the next call.
// The default source leaves them blank.
void CInkTankView::SetInkNames(const uint16_t* codes, const uint8_t* extras) {
  if (!codes || !extras) return;
  for (int i = 0; i < kInkMeters; ++i) {
    HWND label = Item(kInkLabelFirstId + i);
    if (!label) continue;
    ::SetWindowTextW(label, L"");
    ::SetWindowTextW(label, labels_->VerticalInkLabel(codes[i], i, extras[i]).c_str());
  }
}

void CInkTankView::Hatch() {
  // Clears the old levels, so the hatch messages do not carry readings from an earlier status.
  std::memset(data_.values, 0, sizeof data_.values);
  data_.values[0] = slots_;
  data_.parameter2 = 0;
  for (int i = 0; i < kInkMeters; ++i) Send(kInkMeterFirstId + i, kMeterKindHatched, true);
}

void CInkTankView::NoStatus(int statusNo) {
  // Keeps a later EnableWindow(1) from enabling the group and labels, until a usable status or
  // ShowWindow sets active_ again.
  active_ = 0;
  Hatch();
  ShowNonGenuineText(0);
  if (mode_ == 2) {
    EnableItem(IDC_CHIP_GROUP, false);
    EnableItem(IDC_CHIP_BUTTON, statusNo != kStatusNoNoChannel);
  } else {
    EnableItem(IDC_INK_GROUP, false);
  }
}

int CInkTankView::EnableWindow(int enable) {
  if (!enable) {
    // Unlike Hatch, this leaves the levels in data_ alone. Enabling sends no meter message, so the
    // meters get their levels back at the next SetViewStatus.
    data_.parameter2 = 0;
    for (int i = 0; i < kInkMeters; ++i) Send(kInkMeterFirstId + i, kMeterKindHatched, true);
    EnableItem(GroupControl(), false);
    for (int i = 0; i < kInkMeters; ++i) EnableItem(kInkLabelFirstId + i, false);
  } else if (active_ == 1) {
    EnableItem(GroupControl(), true);
    for (int i = 0; i < kInkMeters; ++i) EnableItem(kInkLabelFirstId + i, true);
  }
  return CBaseView::EnableWindow(enable);
}

int CInkTankView::ShowWindow(int show) {
  // The value is stored as given and EnableWindow compares it with 1, so callers show the view
  // with exactly 1.
  active_ = show;
  for (int i = 0; i < kInkMeters; ++i) {
    ShowItem(kInkMeterFirstId + i, show != 0 && SlotShown(i, slots_));
    ShowItem(kInkLabelFirstId + i, show != 0 && SlotShown(i, slots_));
  }
  // Each branch also hides the other mode's group, so calling ShowWindow after SetMode swaps the
  // two.
  if (mode_ == 2) {
    ShowItem(IDC_CHIP_GROUP, show != 0);
    ShowItem(IDC_CHIP_BUTTON, show != 0);
    ShowItem(IDC_INK_GROUP, false);
    ShowNonGenuineText(show);
  } else {
    ShowItem(IDC_CHIP_GROUP, false);
    ShowItem(IDC_CHIP_BUTTON, false);
    ShowNonGenuineText(0);
    ShowItem(IDC_INK_GROUP, show != 0);
  }
  return CBaseView::ShowWindow(show);
}

void CInkTankView::GetSize(int* width, int* height) {
  const ViewRect& r = mode_ == 2 ? rectB_ : rectA_;
  if (width) *width = r.right - r.left;
  if (height) *height = r.bottom - r.top;
}

int CInkTankView::Move(int x, int y) {
  // x and y are a new position for the band's origin, not a distance. Shifting by the difference
  // keeps the spacing made by PlaceSlots.
  const int dx = x - origin_.x;
  const int dy = y - origin_.y;
  for (int i = 0; i < kInkMeters; ++i) {
    if (HWND meter = Item(kInkMeterFirstId + i)) MoveControl(meter, dx, dy);
    if (HWND label = Item(kInkLabelFirstId + i)) MoveControl(label, dx, dy);
  }
  const int ids[] = {IDC_INK_GROUP, IDC_CHIP_GROUP, IDC_CHIP_BUTTON, IDC_CHIP_TEXT};
  MoveItems(ids, 4, dx, dy);
  origin_ = ViewPoint{x, y};
  return 1;
}

int CInkTankView::SetMode(int mode) {
  if (!ModeChanges(mode_, mode)) return 0;
  mode_ = mode;
  return 1;
}

int CInkTankView::SetViewStatus(const CPrinterStatus* status, const CProgressInfo*) {
  CTraceScope trace(L"CInkTankView::SetViewStatus");
  trace.Printf(L"m_bDetailCsicGrp = %d\n", detailCsicGroup_);
  StatusBuff record{};
  // Without a status the number is -1, which differs from kStatusNoNoChannel, so NoStatus leaves
  // the chip button enabled in mode 2.
  const int statusNo = status ? status->Row().nStatusNo : -1;
  if (!status || !status->GetStatusBuff(&record)) {
    NoStatus(statusNo);
    trace.Printf(L"CInkTankView::SetViewStatus exit (com error)\n");
    return 1;
  }
  // The record's ink codes are not used when its count differs from the model's. The labels go
  // back to the last accepted codes with unknown extras.
  if (record.byInkCount != slots_) {
    NoStatus(statusNo);
    std::memset(extras_, 0xFF, sizeof extras_);
    SetInkNames(codes_, extras_);
    return 1;
  }
  bool namesChanged = false;
  uint16_t codes[kInkMeters];
  std::memcpy(codes, record.wInkCode, sizeof codes);
  // Rebinding messages the meters, so it is done just when the codes differ from the stored ones.
  // Codes and extras share one flag, so the labels are rewritten once even if both changed.
  if (std::memcmp(codes, codes_, sizeof codes_) != 0) {
    std::memcpy(codes_, codes, sizeof codes_);
    SetInkMeters(dialog_, codes_);
    namesChanged = true;
  }
  if (std::memcmp(record.byInkExtra, extras_, sizeof extras_) != 0) {
    std::memcpy(extras_, record.byInkExtra, sizeof extras_);
    namesChanged = true;
  }
  if (namesChanged) SetInkNames(codes_, extras_);
  active_ = 1;
  EnableItem(GroupControl(), true);
  const InkLevels levels = LevelsOf(record.byInkRemain, slots_);
  // Levels start at values[1]; values[0] holds the slot count or a colour code. They are stored
  // before the enabled check, so data_ is current even for a disabled view.
  for (int i = 0; i < slots_; ++i) data_.values[i + 1] = levels.level[i];
  if (mode_ == 2) {
    SetInkNonGenuineStr(record);
    ShowNonGenuineText(1);
    if (statusNo != kStatusNoNoChannel) EnableItem(IDC_CHIP_BUTTON, true);
  }
  // A disabled view stays hatched: it takes in the names, levels and chip text but sends no level
  // or condition messages.
  if (!enabled_) return 1;
  for (int i = 0; i < kInkMeters; ++i) {
    EnableItem(kInkMeterFirstId + i, true);
    if (levels.sendLevel[i]) Send(kInkMeterFirstId + i, kMeterKindLevel, true);
  }
  // The trace prints the low 32 bits, which cover tanks 0 to 7; the full 64-bit mask is what gets
  // matched.
  trace.Printf(L"Condition.Warning : %lx\n", static_cast<unsigned long>(record.qwInkWarningMask & 0xFFFFFFFFu));
  ApplyConditions(trace, record.qwInkWarningMask, InkWarningTable());
  trace.Printf(L"Condition.Error : %lx\n", static_cast<unsigned long>(record.qwInkStateMask & 0xFFFFFFFFu));
  // Errors go last, so they follow a warning for the same tank. Tank 2 with warning bit 8 and
  // error bits 8 and 9 receives kinds 30, 32 and 31.
  ApplyConditions(trace, record.qwInkStateMask, InkErrorTable());
  return 1;
}

void CInkTankView::ApplyConditions(CTraceScope& trace, uint64_t mask, const std::vector<InkConditionRow>& table) {
  for (const InkConditionRow& row : MatchingConditions(mask, table)) {
    trace.Printf(L"Send to ctrl message : %d\n", row.kind);
    // A row without data sends a null pointer, so its parameters are not copied and data_ keeps
    // those of the row before.
    if (row.useData) {
      data_.parameter2 = row.parameter2;
      data_.parameter3 = row.parameter3;
    }
    Send(row.meterId, row.kind, row.useData != 0);
  }
}

void CInkTankView::SetInkNonGenuineStr(const StatusBuff& record) {
  CTraceScope trace(L"CInkTankView::SetInkNonGenuineStr");
  HWND text = Item(IDC_CHIP_TEXT);
  if (LogoError(record.dwLogoFlagWord)) {
    trace.Printf(L"Logo error\n");
    detailCsicGroup_ = 1;
    // Written only into an empty control, so a text already there, such as a chip summary, is kept
    // while the logo error lasts.
    if (text && ::GetWindowTextLengthW(text) == 0) ::SetWindowTextW(text, Text(IDS_CHIP_NON_GENUINE).c_str());
  } else {
    trace.Printf(L"Logo not error\n");
    detailCsicGroup_ = 0;
    if (text) ::SetWindowTextW(text, L"");
  }
}

void CInkTankView::ChangeTankCsicRemainSeparate(const int32_t* values) {
  CTraceScope trace(L"CInkTankView::ChangeTankCsicRemainSeparate");
  // values must hold at least slots_ entries, unless it is null, which gives the text for full
  // tanks.
  const ChipSummary summary = SummariseChips(values, slots_);
  std::wstring shown;
  switch (summary.kind) {
    case ChipSummaryKind::kFull: shown = Text(IDS_CHIP_ALL_FULL); break;
    case ChipSummaryKind::kLow: shown = FormatIntTemplate(Text(IDS_CHIP_LOWEST), summary.lowest); break;
    case ChipSummaryKind::kNone: break;
    // The string ids run in tank order from the base, so tank 3 uses base + 3.
    case ChipSummaryKind::kEmpty: shown = Text(IDS_CHIP_TANK_EMPTY_BASE + summary.firstEmpty); break;
  }
  if (HWND text = Item(IDC_CHIP_TEXT)) ::SetWindowTextW(text, shown.c_str());
}

void CInkTankView::ShowNonGenuineText(int flag) {
  HWND text = Item(IDC_CHIP_TEXT);
  if (!text) return;
  // Hiding also empties the control, which lets SetInkNonGenuineStr write its text again later.
  if (!flag) ::SetWindowTextW(text, L"");
  ::ShowWindow(text, flag ? SW_SHOWNORMAL : SW_HIDE);
}

}  // namespace pellark
