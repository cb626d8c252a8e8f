// The ink-order prompt's window: its set-up, the three answers and the
// flat message switch; and the library's entry that builds it.
#include <cstdint>

#include "common/win32/resource_string.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/cartridge/prn_ink_info.h"
#include "monitor/core/cartridge/win32_cartridge_sources.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/ink_order/ink_order_library_resources.h"
#include "monitor/core/ink_order/ink_order_settings.h"
#include "monitor/core/ordering/ordering_urls.h"
#include "monitor/core/status_platform/win32_status_services.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/dialogs/ink_order/ink_order_dialog.h"
#include "monitor/ui/dialogs/ink_order/win32_ink_order_printer.h"
#include "monitor/ui/owner_drawn/palette.h"
#include "ui/controls/ink_meter/ink_meter_window.h"
#include "ui/controls/library/control_class_use.h"

namespace pellark {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kTitleColour = RGB(255, 0, 0);
constexpr int kPictureId = IDB_HEADER;  // 120 x 42
// The ink meters of the status library know 14 inks.
constexpr int kInkMeterIds = 14;
// The meter's display kind that sets its background colour.
constexpr int32_t kMeterBackground = 26;

// The ordering page as the library opens it for every caller: asked first
// where the model wants it, only web addresses.
class OrderingBuyNow : public BuyNowAction {
 public:
  // An empty status is handed on as a null pointer, which is what the buy button causes, as
  // OnBuyNowBtn passes an empty string. The pellark:: qualifier is needed: without it the name
  // would find this method itself, not the free function.
  void OpenBuyNowURL(HWND owner, const std::wstring& status) override {
    pellark::OpenBuyNowURL(owner, status.empty() ? nullptr : status.c_str());
  }
};

// Tells WM_CTLCOLORSTATIC which controls get the white ground. A static added to the template
// keeps the default dialog colour until its id is listed here.
bool WhiteStatic(int id) {
  switch (id) {
    case IDC_INKORDER_NOTE:
    case IDC_INKORDER_MESSAGE:
    case IDC_INKORDER_GAUGE_TEXT1:
    case IDC_INKORDER_GAUGE_TEXT2:
    case IDC_INKORDER_AUTO_OFFER:
    case IDC_INKORDER_SINGLE_TEXT:
    case IDC_INKORDER_CARTRIDGE_TEXT:
    case IDC_INKORDER_TITLE:
      return true;
    default:
      // Half-open ranges of eight ids each, one for the first and one for the second text line of
      // the inks: first + 7 still counts, first + 8 does not.
      return (id >= IDC_INKORDER_INK_TEXT_FIRST && id < IDC_INKORDER_INK_TEXT_FIRST + 8) ||
             (id >= IDC_INKORDER_INK_LINE2_FIRST && id < IDC_INKORDER_INK_LINE2_FIRST + 8);
  }
}

}  // namespace

// The slot is built around the default action, so the action is declared first: function statics
// are made in order and destroyed in reverse, and the default therefore outlives the slot that
// refers to it.
common::SeamSlot<BuyNowAction>& BuyNowSeam() {
  static OrderingBuyNow ordering;
  static common::SeamSlot<BuyNowAction> slot(ordering);
  return slot;
}

// The settings pointer is dereferenced here, so it must be set before the dialog is built. The
// other services may be null where the code tests for it: bitmaps, printer and buyNow each have a
// fallback.
CInkOrderDialog::CInkOrderDialog(HMODULE resources, const InkOrderDialogServices& services)
    : CBaseLoopDlg(IDD_INK_ORDER, nullptr), resources_(resources), services_(services), info_(*services.settings) {
  hInstance = resources;
}

CInkOrderDialog::~CInkOrderDialog() = default;

// A control the template lacks is passed over quietly. That lets one class serve templates with
// different sets of controls, so callers need not test for the item first.
void CInkOrderDialog::SetItemText(int id, const std::wstring& text) const {
  if (HWND item = Item(id)) ::SetWindowTextW(item, text.c_str());
}

void CInkOrderDialog::ShowItem(int id, int command) const {
  if (HWND item = Item(id)) ::ShowWindow(item, command);
}

std::wstring CInkOrderDialog::Text(int id) const { return common::ResourceString(resources_, id); }

// Null means "no meter at this index", and SetUpInkMeters relies on it to end its loop. The bounds
// test comes first because the index is added to a control id, and an index out of range would
// name some unrelated control.
HWND CInkOrderDialog::InkMeter(int k) const {
  if (k < 0 || k >= kMaxOrderInks) return nullptr;
  HWND meter = Item(IDC_INKORDER_METER_FIRST + k);
  if (!meter) return nullptr;
  // The row of meters may end in another control (the buy button follows
  // the eighth): only ink meters are told levels.
  char name[32] = {};
  if (::GetClassNameA(meter, name, sizeof name) <= 0 || lstrcmpiA(name, controls::kInkMeterClassName) != 0) {
    return nullptr;
  }
  return meter;
}

// Value 0 of the block carries the colour and the value at the slot's index carries the level, so
// slots count from 1; the bounds test keeps a level from overwriting the colour or running off the
// array. The block can live on the stack because SendMessage returns after the meter has handled
// it.
void CInkOrderDialog::SendMeter(HWND meter, InkOrderMeterKind kind, int colourCode, int slot, int quantity) {
  const InkMeterMessage m = MeterMessageFor(kind, colourCode, slot, quantity);
  controls::InkMeterData data{};
  data.values[0] = m.colour;
  if (m.slot > 0 && m.slot < controls::kInkMeterValues) data.values[m.slot] = m.level;
  data.module = resources_;
  data.slot = m.slot;
  data.parameter1 = m.parameter1;
  data.parameter2 = m.parameter2;
  data.parameter3 = m.parameter3;
  ::SendMessageW(meter, WM_USER, static_cast<WPARAM>(m.meterKind), reinterpret_cast<LPARAM>(&data));
}

// The order matters: ink data and the shut-off state are settled first, since the layout, meters,
// title and message are all derived from them. Texts and the enabled states of the buttons follow,
// and the window is shown last, so the user does not see it half filled.
BOOL CInkOrderDialog::OnInitDialog() {
  CTraceScope trace(L"CInkOrderDialog::OnInitDialog");
  // A bitmap library given by the caller wins; otherwise the one the monitor context holds is
  // used.
  HMODULE bitmaps = services_.bitmaps ? services_.bitmaps : GetMonitorContext().GetBitmapModule();
  if (picture_.Attach(Item(IDC_INKORDER_PICTURE), FALSE)) {
    picture_.SetModule(bitmaps);
    picture_.SetSize(120, 42);
    picture_.SetBitmap(kPictureId);
  }
  title_.hWnd = Item(IDC_INKORDER_TITLE);
  title_.SetTextColor(255, 0, 0);
  title_.SetPointSize(12);
  title_.SetWeight(FW_BOLD);
  title_.SetFaceName(L"MS Sans Serif");
  title_.ApplyFont(nullptr);
  if (buyButton_.Attach(Item(IDC_INKORDER_BUY))) {
    buyButton_.SetBackColor(kInkOrderYellow);
    buyButton_.SetTextId(IDS_INK_ORDER, resources_);
    buyButton_.SetFontWeight(FW_BOLD);
    buyButton_.ApplyFont(nullptr);
  }

  // Without ink data, or with no usable colour code for the first ink, the default ink codes are
  // laid down first and the printer is asked after that. If there is no printer service or the
  // read is refused, the defaults stay and inkDataValid_ is 0, which makes the meters show an
  // unknown level.
  if (info_.InkDataFlag() == 0 || info_.GetColorCode(0) <= 0) {
    info_.SetInkCode(DefaultInkCodeText().c_str());
    info_.BuildCartridgeNumbers(services_.resources);
    inkDataValid_ = services_.printer
                        ? ReadInkFromPrinter(*services_.printer, services_.modelId, info_, services_.resources)
                        : 0;
  } else {
    inkDataValid_ = 1;
  }

  trace.Printf(L"InkOrder ShutOFF value = %ls\n", ShutOffName(info_.ShutOff()));
  // Has to come before SetInkInfo, which picks the layout by ShutOff() == 1. Just a default of 1
  // turns it on; both 0 and -1, the value for "not stated", give 0.
  if (info_.ShutOff() == kShutOffUnset) info_.SetShutOff(services_.shutOffDefault == 1 ? 1 : 0);

  // CheckSecondLines fills the flags that the ink set-up and the main message read, and SetInkInfo
  // counts the meters that SetInkLevels then walks. Swapping the last two would leave the levels
  // unsent, as the count would still be unset.
  CheckSecondLines();
  SetInkInfo(inkDataValid_);
  SetInkLevels(inkDataValid_);
  SetTitle();
  if (Item(IDC_INKORDER_MESSAGE)) {
    std::wstring message;
    // The message depends on which second lines the template has, so the flags are passed along.
    // An empty result leaves the template's own text in place.
    info_.GetMainMessage(services_.resources, secondLines_, message);
    if (!message.empty()) SetItemText(IDC_INKORDER_MESSAGE, message);
  }

  LoadPopupCheck();
  for (int id : {IDC_INKORDER_BUY, IDC_INKORDER_REMIND, IDC_INKORDER_CANCEL}) ShowItem(id, SW_HIDE);
  SetButtonText();
  for (int id : {IDC_INKORDER_BUY, IDC_INKORDER_REMIND, IDC_INKORDER_CANCEL}) ShowItem(id, SW_SHOW);
  if (HWND cancel = Item(IDC_INKORDER_CANCEL)) ::SetFocus(cancel);
  // The order type decides which answers are open: a prompt opened from the menu, for instance,
  // offers buying and cancelling but not a later reminder. A type the rules do not know disables
  // all three buttons.
  const InkOrderAnswers answers = AnswersForOrderType(info_.OrderType());
  if (HWND b = Item(IDC_INKORDER_BUY)) ::EnableWindow(b, answers.buy);
  if (HWND b = Item(IDC_INKORDER_REMIND)) ::EnableWindow(b, answers.remind);
  if (HWND b = Item(IDC_INKORDER_CANCEL)) ::EnableWindow(b, answers.cancel);
  ::ShowWindow(hWnd, SW_SHOW);  // a loop dialog shows itself once it is set up
  // The prompt opens of its own accord, over whatever the user works in: it
  // is the window the user answers, active, with its caption lit.
  BringDialogToFront(hWnd);
  return FALSE;  // the focus is set
}

// Records per ink whether the template has a control for a second text line, as 1 or 0, so later
// steps need not look it up again.
void CInkOrderDialog::CheckSecondLines() {
  for (int k = 0; k < kMaxOrderInks; ++k) secondLines_[static_cast<size_t>(k)] = Item(IDC_INKORDER_INK_LINE2_FIRST + k) ? 1 : 0;
}

// Chooses between two layouts. With shut-off on and a level bar in the template, the bar stands at
// 0 and the gauge is hidden; otherwise the bar is hidden and the sector graph, single meter and
// cartridge meter are set up as far as the template has them. Both ways end in SetUpInkMeters.
void CInkOrderDialog::SetInkInfo(int inkDataValid) {
  std::wstring first;
  info_.GetInkText(0, 0, first, 1);
  // Both conditions are needed: with shut-off on but no bar in the template, the gauge layout
  // below is used instead.
  if (info_.ShutOff() == 1 && Item(IDC_INKORDER_LEVEL_BAR)) {
    if (levelBar_.Attach(Item(IDC_INKORDER_LEVEL_BAR))) {
      levelBar_.SetBarColor(RGB(0, 255, 0), FALSE);
      levelBar_.SetBackColor(kWhite, FALSE);
      levelBar_.SetRange(0, 100, FALSE);
      levelBar_.SetPos(0, TRUE);
    }
    SetItemText(IDC_INKORDER_CARTRIDGE_TEXT, first);
    std::wstring note;
    if (common::LoadResourceString(resources_, IDS_INKORDER_SHUTOFF_NOTE, &note)) SetItemText(IDC_INKORDER_NOTE, note);
    for (int id : {IDC_INKORDER_GAUGE, IDC_INKORDER_GAUGE_TEXT1, IDC_INKORDER_GAUGE_TEXT2}) ShowItem(id, SW_HIDE);
    SetUpInkMeters(inkDataValid);
    return;
  }
  ShowItem(IDC_INKORDER_LEVEL_BAR, SW_HIDE);
  if (Item(IDC_INKORDER_GAUGE)) {
    // The module must be set before Create, which registers the window class and makes the window
    // under it.
    graph_.SetModule(resources_);
    graph_.Create(hWnd, IDC_INKORDER_GAUGE, 0);
    gaugeText1_.hWnd = Item(IDC_INKORDER_GAUGE_TEXT1);
    gaugeText1_.SetBold(TRUE);
    gaugeText1_.ApplyFont(nullptr);
    SetItemText(IDC_INKORDER_GAUGE_TEXT1, Text(IDS_INKORDER_GAUGE_TEXT1));
    gaugeText2_.hWnd = Item(IDC_INKORDER_GAUGE_TEXT2);
    gaugeText2_.SetBold(TRUE);
    gaugeText2_.ApplyFont(nullptr);
    SetItemText(IDC_INKORDER_GAUGE_TEXT2, Text(IDS_INKORDER_GAUGE_TEXT2));
    SetItemText(IDC_INKORDER_CARTRIDGE_TEXT, first);
  }
  if (HWND single = Item(IDC_INKORDER_METER_SINGLE)) {
    controls::InkMeterData data{};
    data.values[0] = 1;
    data.module = resources_;
    ::SendMessageW(single, WM_USER, 0, reinterpret_cast<LPARAM>(&data));
    SetItemText(IDC_INKORDER_SINGLE_TEXT, first);
  }
  if (HWND cartridge = Item(IDC_INKORDER_METER_CARTRIDGE)) {
    controls::InkMeterData data{};
    data.values[0] = 9;
    data.module = resources_;
    ::SendMessageW(cartridge, WM_USER, 5, reinterpret_cast<LPARAM>(&data));
    // This writes to the same text control as the gauge branch above. Where the template has both,
    // the second ink text wins because it is set later.
    std::wstring second;
    info_.GetInkText(0, 1, second, 1);
    SetItemText(IDC_INKORDER_CARTRIDGE_TEXT, second);
  }
  SetUpInkMeters(inkDataValid);
}

// The per-ink meters 31012 + k, each while a control follows it, with their
// texts: in both layouts, so that the shut-off layout shows the levels too.
void CInkOrderDialog::SetUpInkMeters(int inkDataValid) {
  // The loop ends at the first index that is no meter. It also ends at a meter with no control at
  // the next id, which is left as it was: four meters with nothing after the fourth give three set
  // up and a meterCount_ of 3.
  for (int k = 0; HWND meter = InkMeter(k); ++k) {
    if (!Item(IDC_INKORDER_METER_FIRST + k + 1)) break;
    // Without valid ink data the colour comes from the ink's position, not from the ink codes;
    // SetInkLevels must choose the same way, or a meter would change colour between the two steps.
    const int colour = inkDataValid ? info_.GetColorCode(k) : CPrnInkInfoEx::GetColorCodeBySlot(k);
    // Set-up goes before background and level, and the slot is k + 1 because index 0 of the block
    // is taken by the colour.
    SendMeter(meter, kOrderMeterSetup, colour, k + 1, 0);
    controls::InkMeterData background{};
    background.values[0] = static_cast<int32_t>(kWhite);
    ::SendMessageW(meter, WM_USER, kMeterBackground, reinterpret_cast<LPARAM>(&background));
    SendMeter(meter, kOrderMeterLevel, 0, k + 1, 0);
    const InkOrderCartridgeText& ink = info_.Ink(k);
    SetItemText(IDC_INKORDER_INK_TEXT_FIRST + k, ink.first);
    // The second text is set where the template has a control for it. A slash in it starts a new
    // line, so "T12/T34" takes two.
    if (secondLines_[static_cast<size_t>(k)] && !ink.second.empty()) {
      SetItemText(IDC_INKORDER_INK_LINE2_FIRST + k, SecondTextLines(ink.second));
    }
    // Counted after the meter is fully set up, so SetInkLevels touches just the meters that were
    // prepared here.
    meterCount_ = k + 1;
  }
}

// Sends each prepared meter the series of messages that InkLevelKinds picks for its quantity. A
// known level of 19 ends as 19 with a warning badge and 0 as an error badge, while invalid ink
// data gives a hatched grey meter whatever the quantity says.
void CInkOrderDialog::SetInkLevels(int inkDataValid) {
  for (int k = 0; k < meterCount_; ++k) {
    HWND meter = InkMeter(k);
    if (!meter) continue;
    const int quantity = info_.GetInkQuantity(k, 0);
    const int colour = inkDataValid ? info_.GetColorCode(k) : CPrnInkInfoEx::GetColorCodeBySlot(k);
    for (InkOrderMeterKind kind : InkLevelKinds(inkDataValid != 0, quantity)) {
      SendMeter(meter, kind, colour, k + 1, quantity);
    }
  }
}

// A primary id of 0 stands for "no title", as for a menu order, and the empty string then clears
// the control. The fallback id is tried when the primary text cannot be loaded from the resource
// library.
void CInkOrderDialog::SetTitle() {
  const InkOrderTitleIds ids = TitleForOrderType(info_.OrderType());
  std::wstring title;
  if (ids.primary && !common::LoadResourceString(resources_, ids.primary, &title)) {
    common::LoadResourceString(resources_, ids.fallback, &title);
  }
  SetItemText(IDC_INKORDER_TITLE, title);
}

// An empty text leaves the button's caption as it is. The buy button gets its text twice because
// it is drawn by buyButton_, while the window's own text is kept the same.
void CInkOrderDialog::SetButtonText() {
  const std::wstring buy = info_.GetBtnWhereToBuy();
  if (!buy.empty()) {
    buyButton_.SetText(buy);
    SetItemText(IDC_INKORDER_BUY, buy);
  }
  const std::wstring remind = info_.GetBtnRemindMeLater();
  if (!remind.empty()) SetItemText(IDC_INKORDER_REMIND, remind);
  const std::wstring cancel = info_.GetBtnCancel();
  if (!cancel.empty()) SetItemText(IDC_INKORDER_CANCEL, cancel);
}

void CInkOrderDialog::LoadPopupCheck() {
  if (HWND box = Item(IDC_INKORDER_AUTO_OFFER)) {
    ::SendMessageW(box, BM_SETCHECK, info_.IsEnablePopup() ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

// Reads the box itself, so it must run while the dialog still has its controls, before
// EndLoopDialog. Without the box the stored setting is left untouched.
void CInkOrderDialog::SavePopupCheck() {
  if (HWND box = Item(IDC_INKORDER_AUTO_OFFER)) {
    info_.SetEnablePopup(::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0);
  }
}

// The prompt stays open after the page is opened; it closes by one of the other two answers. An
// action given in the services is preferred to the one in the seam.
void CInkOrderDialog::OnBuyNowBtn() {
  CTraceScope trace(L"CInkOrderDialog::OnBuyNowBtn");
  BuyNowAction& action = services_.buyNow ? *services_.buyNow : BuyNowSeam().Active();
  action.OpenBuyNowURL(hWnd, std::wstring());
}

// Ends with the same result as OnCancel, so the caller cannot tell the two apart by the return
// value. The difference lies in the settings: here the reminder level is recorded, there the ink
// order is disabled.
void CInkOrderDialog::OnRemindLater() {
  info_.SetRemindLevel();
  SavePopupCheck();
  EndLoopDialog(IDCANCEL);
}

void CInkOrderDialog::OnCancel() {
  SavePopupCheck();
  info_.DisableInkOrder();
  EndLoopDialog(IDCANCEL);
}

// The colour messages are among those whose answer a dialog procedure returns directly, so the
// brush goes back as the return value and not through DWLP_MSGRESULT. FALSE leaves a message to
// the default handling.
INT_PTR CInkOrderDialog::DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog();
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_INKORDER_BUY:
          OnBuyNowBtn();
          return TRUE;
        case IDC_INKORDER_REMIND:
          OnRemindLater();
          return TRUE;
        case IDC_INKORDER_CANCEL:
        case IDCANCEL:  // Esc, as closing the window
          OnCancel();
          return TRUE;
        default:
          return FALSE;
      }
    case WM_CLOSE:
      OnCancel();
      return TRUE;
    // For this message wParam is the control's id. Other owner-drawn controls are declined, since
    // buyButton_ can paint just its own.
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (wParam != IDC_INKORDER_BUY || !item) return FALSE;
      buyButton_.DrawItem(*item);
      return TRUE;
    }
    case WM_CTLCOLORDLG:
      if (reinterpret_cast<HWND>(lParam) != hwnd) return FALSE;
      return reinterpret_cast<INT_PTR>(::GetStockObject(WHITE_BRUSH));
    case WM_CTLCOLORSTATIC: {
      const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      if (!WhiteStatic(id)) return FALSE;
      HDC dc = reinterpret_cast<HDC>(wParam);
      // The text background is painted in the DC's background colour, not with the returned brush,
      // so both must be white or the letters would stand on grey boxes. The brush is a stock
      // object and need not be deleted.
      if (id == IDC_INKORDER_TITLE) ::SetTextColor(dc, kTitleColour);
      ::SetBkColor(dc, kWhite);
      return reinterpret_cast<INT_PTR>(::GetStockObject(WHITE_BRUSH));
    }
    default:
      return FALSE;
  }
}

// ---- The library's entry ----------------------------------------------------

namespace {

// Gives three answers: -1 when the profile, the model or the entry is absent, 1 for exactly "1",
// and 0 for any other text, so "01" counts as off.
int ShutOffDefault(const CBaseInfo& base) {
  if (base.ProfileName.empty() || base.ModelID.empty()) return -1;
  const std::wstring text = Win32ProfileReader().ReadString(base.ProfileName, base.ModelID, L"ShutOffDefON", 16);
  if (text.empty()) return -1;
  return text == L"1" ? 1 : 0;
}

// Returns either the argument itself or a static literal, so the result lives as long as the
// argument and nothing has to be freed.
const wchar_t* OrEmpty(const wchar_t* text) { return text ? text : L""; }

}  // namespace

// Runs the prompt from start to end and returns the dialog's result. IDCANCEL also comes back when
// an argument is null or the order data cannot be built, so that value does not prove the prompt
// was shown.
int ExpInkOrderDoModal(HMODULE resources, const InkOrderExpInfo* info) {
  CTraceScope trace(L"ExpInkOrderDoModal");
  trace.Printf(L"Resource = %#llx, lpExpInfo = %#llx\n", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(resources)),
               static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(info)));
  if (!resources || !info) return IDCANCEL;
  // The ink meter and slider classes under the resource library, for the
  // template's controls, for the entry's scope.
  controls::ControlClassUse classes(resources, kInkMeterIds);
  CMonitorContext& context = GetMonitorContext();
  // Must come before BaseInfo() is read: the names of the bitmap library and the profile used
  // below are taken from the printer set here.
  context.SetPrinterInformation(OrEmpty(info->printerName), OrEmpty(info->driverName), OrEmpty(info->portName),
                                OrEmpty(info->modelId), std::wstring(), std::wstring(), nullptr);
  const CBaseInfo base = context.BaseInfo();
  common::UniqueModule bitmaps;
  if (!base.BmpResName.empty()) {
    trace.Printf(L"BmpResName : %ls\n", base.BmpResName.c_str());
    // A library that fails to load leaves the handle null, and the dialog then falls back on the
    // context's bitmap module.
    bitmaps.reset(::LoadLibraryW(base.BmpResName.c_str()));
  }
  // Every exit below gives the context its modules back before the caller
  // frees the resource library and this scope frees the bitmap library.
  ModuleSourceScope sources(context, resources, bitmaps.get());

  // The services hold bare pointers to these locals. They are declared before the dialog so that
  // they are destroyed after it.
  Win32InkOrderSettings settings(base);
  Win32StatusTexts texts(resources);
  Win32ProfileReader files;
  Win32DriverDataFileFinder spooler;
  InkOrderLibraryResources libraryTexts(InkInfoSources{&texts, &files, &spooler});
  Win32InkOrderPrinter printer;
  InkOrderDialogServices services;
  services.settings = &settings;
  services.resources = &libraryTexts;
  services.printer = &printer;
  services.buyNow = &BuyNowSeam().Active();
  services.shutOffDefault = ShutOffDefault(base);
  services.modelId = OrEmpty(info->modelId);
  services.bitmaps = bitmaps.get();

  CInkOrderDialog dialog(resources, services);
  // Has to succeed before DoModal, because OnInitDialog reads the order type, ink data and button
  // texts from this record.
  if (!dialog.Info().ReBuildOrderInfo(&libraryTexts, info)) return IDCANCEL;
  return static_cast<int>(dialog.DoModal());
}

}  // namespace pellark
