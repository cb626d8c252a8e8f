// The ink-information dialog's window side: the command channel, the slot
// walk driven by the worker's reply notices, the rows and the icons.
#include "monitor/ui/dialogs/ink_info/ink_info_dialog.h"

#include "monitor/core/cartridge/csic_command_channel.h"
#include "monitor/core/cartridge/win32_cartridge_sources.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/status_platform/win32_status_services.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/resources/resource_ids.h"

namespace pellark {
namespace {

// Tries the bitmap library first, then the resource library. The icon is loaded without LR_SHARED,
// so the caller owns it and must destroy it.
HICON LoadInkIcon(int id) {
  for (HMODULE module : {GetMonitorContext().GetBitmapModule(), GetMonitorContext().GetResourceModule()}) {
    // With a null module LoadImageW would look among the system's own images instead of a
    // library's.
    if (!module) continue;
    if (HANDLE icon = ::LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, 0)) {
      return static_cast<HICON>(icon);
    }
  }
  return nullptr;
}

}  // namespace

CInkInfoDlg::CInkInfoDlg(HWND owner, CDuoApiBase* duo, const ProfileReader* profile, const StatusTexts* texts)
    : CBaseDlg(IDD_INK_INFO, owner), duo_(duo) {
  if (!profile) ownProfile_ = std::make_unique<Win32ProfileReader>();
  if (!texts) ownTexts_ = std::make_unique<Win32StatusTexts>();
  // Both pointers refer either to the caller's objects, which must then outlive the dialog, or to
  // the ones created just above.
  profileReader_ = profile ? profile : ownProfile_.get();
  texts_ = texts ? texts : ownTexts_.get();
}

CInkInfoDlg::~CInkInfoDlg() { CloseCommandChannel(); }

INT_PTR CInkInfoDlg::DoModal(const std::wstring& profile, const std::wstring& printer, const uint16_t* inkCodes,
                             uint32_t flagWord) {
  // Stored in the member before the shorter form runs, which is why a later call without a flag
  // word still uses it.
  flagWord_ = flagWord;
  return DoModal(profile, printer, inkCodes);
}

INT_PTR CInkInfoDlg::DoModal(const std::wstring& profile, const std::wstring& printer, const uint16_t* inkCodes) {
  CTraceScope trace(L"CInkInfoDlg::DoModal");
  profile_ = profile;
  printer_ = printer;
  // A copy: the status the codes came from may be replaced meanwhile.
  haveCodes_ = inkCodes != nullptr;
  // Reads exactly kCsicSlots codes, so a non-null array must hold at least that many.
  if (haveCodes_) std::copy(inkCodes, inkCodes + kCsicSlots, inkCodes_.begin());
  // Walk, channel, icon flag and records are all reset here, so a second opening of the same
  // object starts at slot 0 and shows nothing of the first.
  walk_ = InkInfoWalk();
  CloseCommandChannel();
  iconsSet_ = false;
  for (CsicInfoRecord& record : records_) record.Reset();
  // True just while the modal loop runs; Close relies on it before it trusts hWnd.
  running_ = true;
  const INT_PTR result = CBaseDlg::DoModal();
  running_ = false;
  // Covers an end of the dialog that did not pass through the handlers below. After them it finds
  // no channel and merely stops the walk again.
  CloseCommandChannel();
  return result;
}

int CInkInfoDlg::SetInkIcon(const uint16_t* inkCodes) {
  if (iconsSet_) return 1;
  if (!inkCodes) {
    iconsSet_ = false;
    return 0;
  }
  // Returns before iconsSet_ is set, so the call from OnInitDialog still does the work.
  if (!hWnd) return 1;  // the next opening gives them out
  for (size_t slot = 0; slot < kCsicSlots; ++slot) {
    const int id = InkIconForCode(inkCodes[slot]);
    if (id == 0) continue;
    common::UniqueIcon icon(LoadInkIcon(id));
    if (!icon) continue;
    // Sent, not posted: the icon it replaces is freed only once the
    // control has let go of it.
    ::SendDlgItemMessageW(hWnd, InkInfoRowOf(slot).icon, STM_SETICON, reinterpret_cast<WPARAM>(icon.get()), 0);
    // The control does not take ownership of the icon, so it is kept here until WM_DESTROY or
    // until another replaces it.
    icons_[slot] = std::move(icon);
  }
  iconsSet_ = true;
  return 1;
}

void CInkInfoDlg::Close() {
  // Only an open dialog: the handle of one that ended may belong to another
  // window by now.
  if (running_ && hWnd && ::IsWindow(hWnd)) ::SendMessageW(hWnd, WM_CLOSE, 0, 0);
}

INT_PTR CInkInfoDlg::DlgProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) != IDCANCEL) return FALSE;
      // The channel goes before EndDialog, while the window that receives its notices still
      // exists. IDCANCEL is also what the dialog manager sends for Esc.
      CloseCommandChannel();
      EndDialog(IDCANCEL);
      return TRUE;
    case WM_CLOSE:
      CloseCommandChannel();
      EndDialog(IDCANCEL);
      return TRUE;
    case WM_DUO_SENDREV:
      OnDuoSendRev(wParam, lParam);
      return TRUE;
    case WM_DESTROY:
      // The child controls still exist during WM_DESTROY, so each one can be told to drop its icon
      // before that icon is destroyed. Clearing hWnd afterwards makes Close and SetInkIcon treat
      // the dialog as gone.
      CloseCommandChannel();
      for (size_t slot = 0; slot < kCsicSlots; ++slot) {
        ::SendDlgItemMessageW(hWnd, InkInfoRowOf(slot).icon, STM_SETICON, 0, 0);
        icons_[slot].reset();
      }
      hWnd = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

void CInkInfoDlg::OnInitDialog() {
  CTraceScope trace(L"CInkInfoDlg::OnInitDialog");
  for (size_t slot = 0; slot < kCsicSlots; ++slot) {
    const InkInfoRow& row = InkInfoRowOf(slot);
    for (int id : {row.date, row.name, row.text, row.logo}) {
      ::SetDlgItemTextW(hWnd, id, L"");
      ::ShowWindow(::GetDlgItem(hWnd, id), SW_SHOW);
    }
  }
  ::ShowWindow(hWnd, SW_SHOW);
  // Icons are set before the channel is opened, so they appear even when the printer cannot be
  // reached.
  SetInkIcon(haveCodes_ ? inkCodes_.data() : nullptr);

  channel_ = std::make_unique<CDuoCmdChnl>(kDuoNameIsPrinter, printer_.c_str(), 0, duo_);
  const int32_t opened = OpenCsicCommandChannel(*channel_, hWnd, nullptr, nullptr);
  // Only 1 counts as opened. Otherwise every row gets the no-value text, the walk stays idle and
  // the dialog remains open for the user to close.
  if (opened != 1) {
    trace.Printf(L"Error : Channel Open : iRet=%d\n", static_cast<int>(opened));
    channel_.reset();
    ShowCsicInfo(-1);
    return;
  }
  walk_.Start();
  SendQuery();
}

void CInkInfoDlg::SendQuery() {
  if (channel_) channel_->SendInkInfoCommand(kNineInkQuery, walk_.slot());
}

void CInkInfoDlg::OnDuoSendRev(WPARAM wParam, LPARAM lParam) {
  CTraceScope trace(L"CInkInfoDlg::OnDuoSendRev");
  // Notices are queued messages, so one may arrive after its channel was closed or replaced;
  // comparing the handle drops it.
  if (!channel_ || static_cast<int32_t>(wParam) != channel_->GetChannelHandle()) return;
  if (!walk_.TakeReply()) return;
  DuoCommandRecord reply;
  if (walk_.state() == 1 && channel_->GetReply(reply)) channel_->PopReply();
  trace.Printf(L"CSIC reply : %ls\n", CsicReplyTraceText(reply.Reply(), reply.ReplyLength()).c_str());
  trace.Printf(L"length : %d\n", static_cast<int>(lParam));
  bool parsed = false;
  // A notice with a length below 1 leaves the state at 1 and gives the slot a row without values.
  // The walk still moves on, so one silent slot does not hold up the rest.
  if (lParam >= 1) {
    // Must precede ShowCsicInfo(1), which draws chip data only in state 2.
    walk_.Parsed();
    // By the reply's own length: the notice's number is only the worker's word.
    parsed = AnalyzeInfomationData(reply.Reply(), reply.ReplyLength(), records_, kCsicSlots, walk_.slot()) > 0;
  }
  ShowCsicInfo(parsed ? 1 : 0);
  // Comes last because Next advances the slot that parsing and ShowCsicInfo both read. After slot
  // 8 it returns false and no further query is sent.
  if (walk_.Next()) SendQuery();
}

void CInkInfoDlg::ShowRow(size_t slot, const InkInfoCells& cells) {
  const InkInfoRow& row = InkInfoRowOf(slot);
  ::SetDlgItemTextW(hWnd, row.date, cells.date.c_str());
  ::SetDlgItemTextW(hWnd, row.name, cells.name.c_str());
  ::SetDlgItemTextW(hWnd, row.text, cells.text.c_str());
  ::SetDlgItemTextW(hWnd, row.logo, cells.logo.c_str());
}

void CInkInfoDlg::ShowCsicInfo(int mode) {
  if (mode == -1) {
    const InkInfoCells none = NoValueCells(*texts_);
    for (size_t slot = 0; slot < kCsicSlots; ++slot) ShowRow(slot, none);
    return;
  }
  const int slot = walk_.slot();
  // Once the walk is finished its slot is 9, one past the end of records_.
  if (slot < 0 || slot >= static_cast<int>(kCsicSlots)) return;
  if (mode == 0) {
    ShowRow(static_cast<size_t>(slot), NoValueCells(*texts_));
  } else if (mode == 1 && walk_.state() == 2) {
    const InkInfoRowSources sources{*profileReader_, *texts_, profile_};
    ShowRow(static_cast<size_t>(slot),
            MakeInkInfoCells(records_[slot], static_cast<size_t>(slot), flagWord_, sources));
  }
}

// May be called repeatedly: without a channel it just sets the walk to idle. With one, the worker
// is ended first, then an open channel is cancelled and closed, and the object is destroyed last.
void CInkInfoDlg::CloseCommandChannel() {
  if (channel_) {
    channel_->EndBlockingThread(1);
    if (channel_->IsOpened()) {
      channel_->ReceiveCancel();
      channel_->CloseChannel();
    }
    channel_.reset();
  }
  walk_.Stop();
}

}  // namespace pellark
