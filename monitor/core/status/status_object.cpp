// Building a status object: parse, status number, status-info row, button
// rules, display class and trouble-shooting aid.
#include <cwchar>
#include <memory>

#include "monitor/core/bidi/status_channels.h"
#include "monitor/core/status/status_info.h"
#include "monitor/core/status/status_numbers.h"
#include "monitor/resources/resource_ids.h"

namespace pellark {
namespace {

// Used when no platform service is set; the status search and the ink-state mask then look at
// slots 0 to 3 only.
constexpr int kDefaultInkCount = 4;

// ApplyButtonRules leaves the row of these three numbers as the table gives it, even on a network
// channel.
bool IsPaperNearEnd(int statusNo) {
  return statusNo == STATUSNO_PAPERNEAREND_CM || statusNo == STATUSNO_PAPERNEAREND_FT ||
         statusNo == STATUSNO_PAPERNEAREND_PA;
}

// The set has gaps: 94 lies between accepted numbers but is refused. A match makes
// SetTroubleDialogInfo choose the tank window with ink index 0 in place of the row's own index.
bool IsTankStatus(int statusNo) {
  return statusNo == 64 || (statusNo >= 88 && statusNo <= 93) || statusNo == 95 ||
         (statusNo >= 99 && statusNo <= 101);
}

// Folds ASCII letters only, so the result does not depend on the locale. A name of exactly ".exe"
// passes; an empty or shorter one is refused before substr could be given a wrapped start
// position.
bool EndsWithExe(const std::wstring& name) {
  if (name.size() < 4) return false;
  const std::wstring tail = name.substr(name.size() - 4);
  static const wchar_t kExe[] = L".EXE";
  for (size_t i = 0; i < 4; ++i) {
    wchar_t c = tail[i];
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    if (c != kExe[i]) return false;
  }
  return true;
}

// The parameter widens every value to long long, so a format must hold one matching conversion
// such as %lld or %08llx; a plain %d would not fit the argument.
std::wstring Line(const wchar_t* format, long long value) {
  wchar_t text[96];
  std::swprintf(text, 96, format, value);
  return text;
}

}  // namespace

void CStatusInfo::Trace(const std::wstring& line) const {
  if (services_.platform) services_.platform->Trace(line);
}

// A null path is stored as empty, which makes CreateStatusObject skip the trouble-shooting step.
// The ".HTM" handler is looked up here, not at each status, so a later change is seen only after
// another call.
int CStatusInfo::SetTroubleIniFile(const wchar_t* path) {
  troubleIni_ = path ? path : L"";
  htmHandler_ = services_.platform && services_.platform->HasHtmHandler() ? 1 : 0;
  return 1;
}

int CStatusInfo::InkCount() const {
  return services_.platform ? services_.platform->InkColorNum() : kDefaultInkCount;
}

// The index is used unchecked because the table's last row matches everything, so the search has a
// row to return for any record.
uint16_t CStatusInfo::GetStatusNo(const StatusBuff& status) const {
  const int index = StatusCodeRowIndex(status, InkCount());
  Trace(Line(L"StatusCode Table index : %lld", index));
  return StatusCodeTable[index].wStatusNo;
}

uint64_t CStatusInfo::GetInkStateMask(const StatusBuff& status) const {
  // The namespace must be spelled out: inside the class the one-argument member hides the free
  // function of the same name.
  return pellark::GetInkStateMask(status, InkCount());
}

int CStatusInfo::CheckPrinterOffline(const std::wstring& printer) const {
  return services_.platform && services_.platform->IsPrinterOffline(printer) ? 1 : 0;
}

std::wstring& CStatusInfo::MakeStatusUrlParameter(std::wstring& out, const StatusBuff&, int) {
  out.clear();
  return out;
}

// Edits the caller's copy of the row, and the order of the tests matters. The offline cancel is
// settled first, whatever the channel. Then local channels, near-end paper and close-only rows
// return unchanged. For example, a network status 6 with allowButtons 0 goes from IDS_INK_CANCEL
// to IDS_STOP.
void CStatusInfo::ApplyButtonRules(StatusInfoRow& row, uint32_t channel, int network, int allowButtons) const {
  if (row.nExtraButton == IDS_INK_OFFLINE_CANCEL) {
    // The offline cancel is offered only when there is a job to cancel; a
    // printer the spooler cannot open keeps it.
    Trace(L"Status is Offline");
    if (services_.platform && services_.platform->QueuedJobBytes() == 0) {
      Trace(L"Job Not found");
      row.nExtraButton = 0;
    }
    return;
  }
  if (!network && (channel == 0 || channel == kChannelLocal5)) return;
  if (IsPaperNearEnd(row.nStatusNo)) return;
  // Without this return, allowButtons 0 would turn a plain close button into IDS_STOP.
  if (row.nButtons == IDS_CLOSE_ONLY && row.nExtraButton == 0) return;
  Trace(L"Button info changing");
  if (allowButtons == 0 || row.nButtons == IDS_DISCHARGE_PAPER) row.nButtons = IDS_STOP;
  row.nExtraButton = 0;
}

// The caller owns the returned object. Null means that the reply did not parse or that the source
// has neither a row for the number nor a fallback row.
CPrinterStatus* CStatusInfo::CreateStatusObject(uint32_t channel, const uint8_t* reply, size_t length,
                                                int forcedStatusNo, int network, int allowButtons) const {
  Trace(Line(L"Channel : %08llx", channel));
  const int source = StatusSourceTypeOf(channel);
  StatusBuff parsed;
  bool haveRecord = false;
  int statusNo = kStatusNoFallback;
  // A reply from another kind of source is not parsed; the number then stays at the fallback
  // unless one is forced.
  if (reply && source == kSourceStatusChannel) {
    if (!ConvertStatusInfo(&parsed, reply, length)) return nullptr;
    haveRecord = true;
    statusNo = GetStatusNo(parsed);
    parsed.qwInkStateMask = GetInkStateMask(parsed);
    parsed.qwInkWarningMask = GetInkWarningMask(parsed);
  }
  // Zero means "not forced". A forced number replaces the computed one, but the parsed record
  // still goes into the object.
  if (forcedStatusNo != 0) statusNo = forcedStatusNo;
  Trace(Line(L"StatusNo : %lld", statusNo));

  int index = SearchStatusInfo(source, statusNo);
  if (index < 0) {
    // The number changes along with the row, so the trouble-shooting step below also works with
    // the fallback.
    statusNo = kStatusNoFallback;
    index = SearchStatusInfo(source, statusNo);
    if (index < 0) return nullptr;
  }
  // Copied so that the button rules cannot alter the shared table. The info below points at this
  // local and at the parsed record, so those pointers are good only until this call returns.
  StatusInfoRow row = StatusInfoTable[index];
  ApplyButtonRules(row, channel, network, allowButtons);

  StatusClassInfo info;
  info.status = haveRecord ? &parsed : nullptr;
  info.row = &row;
  info.displayClass = &FindDisplayClass(row.nDisplayClass);
  info.allowButtons = allowButtons;
  if (!troubleIni_.empty()) SetTroubleDialogInfo(info, statusNo);
  Trace(L"CreateStatusObject success");
  return new CPrinterStatus(info, services_);
}

// Picks at most one aid: first a utility window for rows with an ink index, then a resource page.
// The type stays TROUBLESHOOT_TYPE_NONE when neither applies.
void CStatusInfo::SetTroubleDialogInfo(StatusClassInfo& info, int statusNo) const {
  TroubleDialogInfo& t = info.trouble;
  t = TroubleDialogInfo();
  if (!info.row || !services_.platform) return;
  const StatusInfoRow& row = *info.row;
  const StatusPlatform& platform = *services_.platform;
  wchar_t key[16];
  std::swprintf(key, 16, L"TSS%03d", row.nTroublePage);
  // The key comes from the page number, so page 1 asks for "TSS001". A zero or missing key ends
  // the search before any library is loaded.
  if (platform.TroubleIniInt(troubleIni_, key) == 0) return;

  if (row.nInkIndex != -1) {
    const bool local = platform.IsLocalConnection();
    const std::wstring name = platform.UtilityLibraryName();
    // A program file is not loaded or queried; the status number alone decides, and the page below
    // is not tried.
    if (EndsWithExe(name)) {
      if (statusNo == 6) {
        t.nType = TROUBLESHOOT_TYPE_PAPERJAM;
      } else if (IsTankStatus(statusNo)) {
        t.nType = TROUBLESHOOT_TYPE_TANKWINDOW;
        t.wInkIndex = 0;
      } else {
        t.nType = TROUBLESHOOT_TYPE_WINDOW;
        t.wInkIndex = static_cast<uint16_t>(row.nInkIndex);
      }
      return;
    }
    if (std::unique_ptr<UtilityLibrary> library = platform.LoadUtilityLibrary(name)) {
      // Kept apart from the answer because IsSupportType gives 0 both for "no" and for a missing
      // entry point.
      const bool hasSupport = library->Has("UtIsSupportTypeW");
      if (local && statusNo == 19 && platform.SetupUtility()) {
        if (library->Has("UtSetupfromRkvW")) t.nType = TROUBLESHOOT_TYPE_SETUP;
      } else if (statusNo == 6) {
        if (hasSupport && library->IsSupportType(4) != 0 && library->Has("WndMethodPaperJamW")) {
          t.nType = TROUBLESHOOT_TYPE_PAPERJAM;
        }
      } else if (IsTankStatus(statusNo)) {
        if (hasSupport && library->IsSupportType(3) != 0) {
          t.nType = TROUBLESHOOT_TYPE_TANKWINDOW;
          t.wInkIndex = 0;
        }
      } else if (local) {
        // On a local connection a library without the query counts as supporting kind 0. If
        // UtInkReplacementW is then missing, the page is tried, not the window.
        if (!hasSupport || library->IsSupportType(0) != 0) {
          if (library->Has("UtInkReplacementW")) t.nType = TROUBLESHOOT_TYPE_UTILITY;
        } else if (library->Has("WndInkReplacementW")) {
          t.nType = TROUBLESHOOT_TYPE_WINDOW;
          t.wInkIndex = static_cast<uint16_t>(row.nInkIndex);
        }
      } else if (library->Has("WndInkReplacementW")) {
        t.nType = TROUBLESHOOT_TYPE_WINDOW;
        t.wInkIndex = static_cast<uint16_t>(row.nInkIndex);
      }
      if (t.nType != TROUBLESHOOT_TYPE_NONE) return;
    }
  }
  const void* page = services_.texts ? services_.texts->FindPage(kResourceTypeRcData, IDR_TROUBLE_PAGE_BASE + row.nTroublePage) : nullptr;
  if (page) {
    t.nType = TROUBLESHOOT_TYPE_PAGE;
    t.hResInfo = page;
  } else {
    Trace(L"pTsInfo->dwType = 0 return");
  }
}

}  // namespace pellark
