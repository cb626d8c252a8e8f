/*
 * Looks up a driver's ordering addresses and values in the registry, the status data file and the
 * model's profile, and opens the ordering page. The address and tank type lookups share one
 * pattern: clear the output, turn the given name into a driver name with DriverOf, read, and treat
 * an empty value as a failure. OpenBuyNowURL takes its driver and profile from the monitor
 * context, asks the user if needed, joins prefix, address and appended text, and opens the result
 * through the ordering shell once it passes the web address test.
 */
#include "monitor/core/ordering/ordering_urls.h"

#include <shlobj.h>

#include "common/win32/resource_string.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/datafile/dat_reader.h"
#include "monitor/core/helpers/export_helpers.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/launch/process_start.h"
#include "monitor/core/ordering/ordering_rules.h"
#include "monitor/core/ordering/ordering_shell.h"
#include "monitor/core/registry/redir_reg_key.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/resources/resource_ids.h"

namespace pellark {
namespace {

constexpr size_t kMaxKeyChars = 259;
constexpr wchar_t kBuyInkDefaultCaption[] = L"Online Ink Purchase Utility";

// The driver name for `name` of `kind`; false when a printer has none.
bool DriverOf(CTraceScope& trace, const std::wstring& name, int kind, std::wstring& driver) {
  // Any kind other than kOrderNameIsDriver is read as a printer name, so an unknown kind is not
  // refused.
  if (kind == kOrderNameIsDriver) {
    trace.Printf(L"PARAM_TYPE_DRIVERNAME\n");
    driver = name;
    return true;
  }
  trace.Printf(L"PARAM_TYPE_PRINTERNAME\n");
  wchar_t buffer[kPathBufferChars] = {};
  if (!GetDriverNameOfPrinter(name, buffer, kPathBufferChars)) return false;
  driver = buffer;
  return true;
}

int ReadOrderingUrl(CTraceScope& trace, const wchar_t* valueName, const std::wstring& name, int kind,
                    std::wstring& out) {
  out.clear();
  std::wstring driver;
  if (!DriverOf(trace, name, kind, driver)) return 0;
  const std::wstring key = L"software\\NAVIR\\" + driver + L" IO_URL";
  // A key that is too long is refused whole, since a shortened one could name a different driver's
  // key.
  if (key.size() > kMaxKeyChars) return 0;
  CRegistryKey machine(HKEY_LOCAL_MACHINE, key.c_str(), false, KEY_READ);
  // The redirected key is a fallback for a key that does not open, not for a missing value: if
  // this key opens but lacks the value, the result is 0 and the other is not tried.
  if (machine.IsOpen()) {
    out = machine.QueryString(valueName, L"");
  } else {
    CRedirRegKey redirected(HKEY_LOCAL_MACHINE, key.c_str(), false, KEY_READ);
    if (!redirected.IsOpen()) {
      trace.Printf(L"error : %d\n", static_cast<int>(::GetLastError()));
      trace.Printf(L"can't open resigtry. (%ls)\n", key.c_str());
      return 0;
    }
    out = redirected.QueryStringValue(valueName, L"");
  }
  if (out.empty()) {
    trace.Printf(L"error : %d\n", static_cast<int>(::GetLastError()));
    trace.Printf(L"can't query value resigtry. (%ls)\n", key.c_str());
    return 0;
  }
  return 1;
}

std::wstring ContextString(int id) { return common::ResourceString(GetMonitorContext().GetResourceModule(), id); }

}  // namespace

int GetNewInkOrderURL(const wchar_t* valueName, const std::wstring& name, int kind, std::wstring& out) {
  CTraceScope trace(L"GetNewInkOrderURL() : start");
  return ReadOrderingUrl(trace, valueName, name, kind, out);
}

// Differs from GetNewInkOrderURL in its trace text alone; the caller's value name picks which
// address is read.
int GetSmrtDurvanIntroURL(const wchar_t* valueName, const std::wstring& name, int kind, std::wstring& out) {
  CTraceScope trace(L"GetSmrtDurvanIntroURL() : start");
  return ReadOrderingUrl(trace, valueName, name, kind, out);
}

int GetInkTankType(const wchar_t* valueName, const std::wstring& name, int kind, std::wstring& out) {
  CTraceScope trace(L"GetInkTankType() : start");
  out.clear();
  std::wstring driver;
  if (!DriverOf(trace, name, kind, driver)) return 0;
  const std::wstring key = DriverKeyPath(driver) + L"\\" + driver_value::kInkOrder;
  trace.Printf(L"szOrderReg = %ls\n", key.c_str());
  CDatReader reader;
  // The key path is built from the resolved driver, but the reader gets the name as the caller
  // gave it, so the call has to match its kind.
  out = kind == kOrderNameIsDriver ? reader.GetPrivateRegStringByDriver(name, key, valueName)
                                   : reader.GetPrivateRegString(name, key, valueName);
  if (out.empty()) {
    trace.Printf(L"error : %d\n", static_cast<int>(::GetLastError()));
    trace.Printf(L"can't query value resigtry. (%ls)\n", key.c_str());
    return 0;
  }
  trace.Printf(L"Exit GetInkTankType sInkTankType = %ls\n", out.c_str());
  return 1;
}

int IsStatusUrlEnabled(std::wstring& out) { return IsStatusUrlEnabled(GetMonitorContext().GetResourceModule(), out); }

int IsStatusUrlEnabled(HMODULE strings, std::wstring& out) {
  out.clear();
  const CBaseInfo info = GetMonitorContext().BaseInfo();
  if (info.ProfileName.empty()) return 0;
  // The default of 0 makes the switch opt-in: a model without the entry, or with any number other
  // than 1, gets no status in its addresses.
  const UINT enabled = ::GetPrivateProfileIntW(info.ModelID.c_str(), L"EnableStatUrl", 0, info.ProfileName.c_str());
  if (enabled != 1) return 0;
  // A missing switch text also gives 0, because 1 promises the caller a text to use.
  return common::LoadResourceString(strings, IDS_ORDER_STATUS_SWITCH, &out) ? 1 : 0;
}

// Tries three sources in turn, each one only while `out` is still empty, so the data file wins
// over the registry and the registry over the profile. The same text is returned and left in
// `out`.
std::wstring GetDurvanJpSiteNo(std::wstring& out, const std::wstring& section, const std::wstring& profile) {
  out.clear();
  wchar_t folder[MAX_PATH] = {};
  if (::SHGetSpecialFolderPathW(nullptr, folder, CSIDL_COMMON_APPDATA, FALSE)) {
    const std::wstring file = std::wstring(folder) + L"\\NAVIR\\DURVANJP.DAT";
    wchar_t site[kPathBufferChars] = {};
    ::GetPrivateProfileStringW(L"ShopInfo", L"SiteNo", L"", site, kPathBufferChars, file.c_str());
    out = site;
  }
  if (out.empty()) {
    CRegistryKey machine(HKEY_LOCAL_MACHINE, L"software\\NAVIR\\DURVAN_JP", false, KEY_READ);
    out = machine.QueryString(L"SiteNo", L"");
  }
  // This last source needs both a section and a profile; without either one the result stays
  // empty.
  if (out.empty() && !section.empty() && !profile.empty()) {
    wchar_t site[kPathBufferChars] = {};
    ::GetPrivateProfileStringW(section.c_str(), L"DurvanJpSiteNum", L"", site, kPathBufferChars, profile.c_str());
    out = site;
  }
  return out;
}

void OpenBuyNowURL(HWND owner, const wchar_t* append) {
  CTraceScope trace(L"OpenBuyNowURL() : start");
  const CBaseInfo info = GetMonitorContext().BaseInfo();
  std::wstring url;
  // The result is not tested: on failure `url` is empty, and the address test further down judges
  // whatever prefix and appended text remain.
  GetNewInkOrderURL(L"INK_OrderURL", info.DriverName, kOrderNameIsDriver, url);
  // The question is the default: it is asked without a profile or without the entry, and a model
  // skips it with a value other than 1.
  const bool ask = info.ProfileName.empty() ||
                   ::GetPrivateProfileIntW(info.ModelID.c_str(), L"BuyInkMsgDlg", 1, info.ProfileName.c_str()) == 1;
  if (ask) {
    const std::wstring text = ContextString(IDS_BUYINK_ASK_TEXT);
    std::wstring caption = ContextString(IDS_BUYINK_ASK_CAPTION);
    if (caption.empty()) caption = kBuyInkDefaultCaption;
    const UINT style = RtlMessageBoxStyle(text.c_str(), caption.c_str(), MB_ICONINFORMATION | MB_OKCANCEL);
    const int answer = OrderingShellSeam().Active().Ask(text, caption, style);
    // The message box has no owner window, so `owner` serves just to repaint the caller's window
    // once the box has closed.
    if (owner) ::UpdateWindow(owner);
    if (answer != IDOK) return;
  }
  const std::wstring prefix = ContextString(IDS_ORDER_URL_PREFIX);
  // With prefix P, address U and appended text S the result is PUS. The prefix can supply the
  // scheme, so the address test has to come after the joining.
  if (!prefix.empty()) url = prefix + url;
  if (append && append[0] != L'\0') url += append;
  trace.Printf(L"open url = %ls\n", url.c_str());
  if (!IsWebAddress(url)) {
    trace.Printf(L"not a web address : not opened\n");
    return;
  }
  OrderingShellSeam().Active().Open(url);
}

}  // namespace pellark
