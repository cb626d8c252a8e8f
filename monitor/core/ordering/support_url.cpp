/*
 * Works out the address behind one support or ordering request and hands it back with its size in
 * bytes. GetSupportUrl first puts the request's printer into the shared monitor context, then lets
 * the category pick the source: the support key, the ordering values or the support module. A
 * value equal to LUNVEY sends a known category to the module too. Buying ink also needs the
 * printer's resource library, named by the context, so the context must be filled before that
 * branch. An address leaves through CopyAddress or AskSupportModule, which trace the result;
 * earlier failures return only a code and leave the size alone.
 */
#include "monitor/core/ordering/support_url.h"

#include <cstdint>

#include "common/platform/global_memory.h"
#include "common/win32/library_loader.h"
#include "common/win32/resource_string.h"
#include "monitor/core/api/pellark_api.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/install/lunvey_url.h"
#include "monitor/core/ordering/ordering_rules.h"
#include "monitor/core/ordering/ordering_urls.h"
#include "monitor/core/ordering/support_target.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/status/status_buff.h"
#include "monitor/core/status/status_info.h"
#include "monitor/core/status_read/get_printer_status.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/resources/resource_ids.h"

namespace pellark {
namespace {

constexpr wchar_t kSupportModuleUrl[] = L"LUNVEY";
constexpr int kStatusTextForModule = 0;
constexpr int kStatusTextForAddress = 1;

// The support page: "TSupportURL" of the subkey "E", else of the first
// subkey that has one. False when the key does not open.
bool ReadSupportPage(const std::wstring& driver, std::wstring& url) {
  // Keeps a missing key apart from a key without any address. The first ends as kUrlNone; the
  // second leaves `url` empty and still succeeds, so the caller gets a lone terminator of 2 bytes.
  bool opened = false;
  url = FirstLanguageSubkeyValue(L"software\\NAVIR\\" + driver + L" TS_URL", L"TSupportURL",
                                 [](const std::wstring& text) { return !text.empty(); }, &opened);
  return opened;
}

// Reads the printer's status once and gives its text for addresses of
// `kind`; the read happens even when the status model has no text for it.
std::wstring StatusText(CTraceScope& trace, const std::wstring& printer, int kind) {
  trace.Printf(L"get printer status\n");
  std::wstring text;
  CGetPrinterStatus reader;
  uint8_t* reply = nullptr;
  const int length = reader.ProcMain(printer, &reply);
  if (length > 0 && reply) {
    StatusBuff status;
    if (CStatusInfo().ConvertStatusInfo(&status, reply, static_cast<size_t>(length)) == 1) {
      CStatusInfo::MakeStatusUrlParameter(text, status, kind);
    }
  }
  // Freed outside the length test, because a reply may be set even when the length or the
  // conversion is refused.
  if (reply) common::Memory().Free(reply);
  trace.Printf(L"release printer status\n");
  return text;
}

int AskSupportModule(CTraceScope& trace, const SupportUrlRequest& request, const std::wstring& additional,
                     int32_t* sizeBytes, wchar_t* buffer) {
  trace.Printf(L"Additional = %ls\n", additional.c_str());
  CLunveyUrl module(request.printer);
  // A null buffer is one of size 0: the module then only reports the size.
  int32_t room = buffer ? *sizeBytes : 0;
  const int result = module.GetLunveyUrl(buffer, additional.empty() ? nullptr : additional.c_str(),
                                         request.category, &room);
  // Only these two results carry a size from the module; after any other the caller's size stays
  // as it was passed in.
  if (result == 0 || result == 2) *sizeBytes = room;
  trace.Printf(L"LunveyUrl : %ls\n", result == 0 && buffer ? buffer : L"");
  trace.Printf(L"nRes : %d\n", result);
  return result;
}

int CopyAddress(CTraceScope& trace, const std::wstring& url, int32_t* sizeBytes, wchar_t* buffer) {
  const int result = CopyUrlToCaller(url, sizeBytes, buffer);
  trace.Printf(L"LunveyUrl : %ls\n", url.c_str());
  trace.Printf(L"nSize : %d\n", static_cast<int>(*sizeBytes));
  trace.Printf(L"nRes : %d\n", result);
  return result;
}

}  // namespace

int GetSupportUrl(const SupportUrlRequest& request, int32_t* sizeBytes, wchar_t* buffer) {
  CTraceScope trace(L"PrGetLunveyUrl");
  if (!sizeBytes) return kUrlNone;
  CMonitorContext& context = GetMonitorContext();
  // Must come before the switch: the buy-ink branch takes the resource library's name from the
  // context filled here.
  if (context.SetPrinterInformation(request.printer, request.driver, request.port, request.model, std::wstring(),
                                    std::wstring(), nullptr) < 0) {
    return kResultFailure;
  }
  std::wstring additional = request.additional ? request.additional : L"";
  std::wstring url;
  switch (request.category) {
    case XW_CT_ELINK:
      trace.Printf(L"Category : XW_CT_ELINK\n");
      if (!ReadSupportPage(request.driver, url)) return kUrlNone;
      break;
    case XW_CT_SINTRO:
      trace.Printf(L"Category : XW_CT_SINTRO\n");
      if (!GetSmrtDurvanIntroURL(L"INK_IntroURL", request.driver, kOrderNameIsDriver, url)) return kUrlNone;
      trace.Printf(L"Introduction URL = %ls\n", url.c_str());
      break;
    case XW_CT_SMART:
      trace.Printf(L"Category : XW_CT_SMART\n");
      if (!GetNewInkOrderURL(L"INK_SmartURL", request.driver, kOrderNameIsDriver, url)) return kUrlNone;
      break;
    case XW_CT_BUYINK: {
      trace.Printf(L"Category : XW_CT_BUYINK\n");
      if (!GetNewInkOrderURL(L"INK_OrderURL", request.driver, kOrderNameIsDriver, url)) return kUrlNone;
      common::UniqueModule library = common::LoadOutsideModule(context.BaseInfo().ResourceName);
      if (!library) return kUrlNone;
      // The status switch and the prefix come from the printer's library.
      std::wstring switchText;
      const bool withStatus = IsStatusUrlEnabled(library.get(), switchText) == 1;
      // The comparison is exact and case-sensitive. Any other text, even an empty one, is treated
      // as an address and gets the prefix.
      if (url != kSupportModuleUrl) {
        const std::wstring prefix = common::ResourceString(library.get(), IDS_ORDER_URL_PREFIX);
        url = prefix + url;
        if (withStatus) url += StatusText(trace, request.printer, kStatusTextForAddress);
        library.reset();
        return CopyAddress(trace, url, sizeBytes, buffer);
      }
      if (withStatus) {
        std::wstring status = StatusText(trace, request.printer, kStatusTextForModule);
        // Here the status text goes first in the additional text, so its leading separator is
        // dropped: "&a=1" before "&x=1" gives "a=1&x=1". Behind an address it is appended with the
        // separator kept.
        if (!status.empty() && status[0] == L'&') status.erase(0, 1);
        if (!status.empty()) additional = status + additional;
      }
      library.reset();
      return AskSupportModule(trace, request, additional, sizeBytes, buffer);
    }
    default:
      return AskSupportModule(trace, request, additional, sizeBytes, buffer);
  }
  // Reached by the support, introduction and smart categories, whose addresses go out without
  // prefix or status text.
  if (url == kSupportModuleUrl) return AskSupportModule(trace, request, additional, sizeBytes, buffer);
  return CopyAddress(trace, url, sizeBytes, buffer);
}

}  // namespace pellark
