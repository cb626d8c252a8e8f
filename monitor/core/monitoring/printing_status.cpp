#include "monitor/core/monitoring/printing_status.h"

#include <cwchar>
#include <memory>
#include <new>
#include <vector>

#include "monitor/core/bidi/duo_api.h"
#include "monitor/core/bidi/status_channels.h"
#include "monitor/core/cartridge/win32_cartridge_sources.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/handover/handover_values.h"
#include "monitor/core/helpers/decimal_text.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/monitoring/monitor_record.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/status/status_info.h"
#include "monitor/core/status/status_tables.h"
#include "monitor/core/status_platform/win32_status_services.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/resources/resource_ids.h"

namespace pellark {
namespace {

constexpr int kSimpleStatusReady = 13;

// The ink count of the monitored model, whatever the context holds.
class RecordStatusPlatform : public Win32StatusPlatform {
 public:
  explicit RecordStatusPlatform(int inkColorNum) : inkColorNum_(inkColorNum) {}
  int InkColorNum() const override { return inkColorNum_; }

 private:
  int inkColorNum_;
};

// Where the read failed: no data (0), the library's -17 or no memory (-2),
// anything else (-1).
enum ReadError { kReplyRead = 1, kNoData = 0, kNoMemory = -2, kCommunication = -1 };

// Replies are a few hundred bytes; a size beyond this is no reply.
constexpr uint32_t kMaxReplyBytes = 1 << 20;

// One reply over the open channel in a buffer of exactly its length.
int ReadReply(CDuoApi& duo, int32_t handle, std::vector<uint8_t>& reply, CTraceScope& trace) {
  uint32_t size = 0;
  int32_t rc = duo.DUOGetStatus(handle, nullptr, &size);
  trace.Printf(L"PrGetStatus : DUOGetStatus(1st) : %d\n", rc);
  if (rc == 0) return kNoData;
  if (rc == -17) return kNoMemory;
  if (rc != -4 && rc < 0) return kCommunication;
  if (size > kMaxReplyBytes) return kNoMemory;
  try {
    reply.assign(size, 0);
  } catch (const std::bad_alloc&) {
    return kNoMemory;
  }
  uint32_t length = size;
  rc = duo.DUOGetStatus(handle, reply.empty() ? nullptr : reply.data(), &length);
  trace.Printf(L"PrGetStatus : DUOGetStatus(2nd) : %d\n", rc);
  if (rc == 0) return kNoData;
  if (rc == -17) return kNoMemory;
  if (rc < 0) return kCommunication;
  // What the library says it wrote, never more than the buffer.
  if (length < reply.size()) reply.resize(length);
  return kReplyRead;
}

using StatusPtr = std::unique_ptr<CPrinterStatus, void (*)(CPrinterStatus*)>;
StatusPtr Wrap(CPrinterStatus* status) { return StatusPtr(status, &CStatusInfo::DeleteStatusObject); }

void TraceOutputs(CTraceScope& trace, int enable, const int32_t* popup, const int32_t* sound, const int32_t* printing,
                  const int32_t* real, const int32_t* simple) {
  trace.Printf(L"iEnableGetStatusErr : %d, pbPopup : %d, pbSoundPlay : %d, bPrinting : %d, pnRealStatusNo : %d, "
               L"pnSimpleStatusNo : %d\n",
               enable, *popup, *sound, *printing, *real, *simple);
}

}  // namespace

int GetNotifyState(const std::wstring& printer, const std::wstring& port, int item, int32_t* sound,
                   int32_t* popup) {
  int32_t soundValue = 0;
  int32_t popupValue = 0;
  if (sound) *sound = 0;
  if (popup) *popup = 0;
  std::wstring path;
  if (!FindHandoverKey(printer, port, path)) return 1;
  CRegistryKey key(HKEY_CURRENT_USER, path.c_str(), false, KEY_READ);
  if (!key.IsOpen()) return 1;
  soundValue = key.QueryDword(L"SoundNotifyEnable", 0) != 0 ? 1 : 0;
  bool always = false;
  for (int n = 0;; ++n) {
    const int alwaysItem = GetAlwaysNotifyItem(n);
    if (alwaysItem == 0) break;
    if (alwaysItem == item) always = true;
  }
  if (always) {
    popupValue = 1;
  } else {
    CRegistryKey notify(HKEY_CURRENT_USER, (path + L"\\Notify").c_str(), false, KEY_READ);
    if (!notify.IsOpen()) {
      if (sound) *sound = soundValue;
      return 1;
    }
    wchar_t name[16] = {};
    std::swprintf(name, 16, L"%03d", item);
    popupValue = notify.QueryDword(name, 0) != 0 ? 1 : 0;
  }
  if (popup) *popup = popupValue;
  if (sound) *sound = soundValue && popupValue ? 1 : 0;
  return 0;
}

int GetNotifyItem(HMODULE module, int* index, std::wstring& text, int* item) {
  text.clear();
  if (!index) return 1;
  wchar_t buffer[kPathBufferChars] = {};
  int n = ::LoadStringW(module, IDS_NOTIFY_ITEM_COUNT, buffer, 8);
  int32_t count = 0;
  if (n <= 0 || !ParseDecimal(std::wstring(buffer, static_cast<size_t>(n)), count)) count = 0;
  if (count <= 0 || *index < 0 || *index >= count) {
    *index = 0;
    return 1;
  }
  // Past the table's rows: item 0 with the text after the table's own.
  int stringId = 0;
  const int number = GetNotifyItemByIndex(*index, &stringId);
  if (item) *item = number;
  if (stringId <= 0) stringId = IDS_NOTIFY_ITEM_FIRST + *index;
  n = ::LoadStringW(module, static_cast<UINT>(stringId), buffer, static_cast<int>(kPathBufferChars));
  if (n > 0) text.assign(buffer, static_cast<size_t>(n));
  ++*index;
  return 0;
}

int GetPrintingStatus(int enableGetStatusErr, int32_t* popup, int32_t* soundPlay, int32_t* printing,
                      int32_t* realStatusNo, int32_t* simpleStatusNo) {
  CTraceScope trace(nullptr);
  if (!popup || !soundPlay || !printing || !realStatusNo || !simpleStatusNo) return -1;
  MonitorStateLock state;
  if (!state->record) {
    trace.Printf(L"PrGetStatus : error : NULL == pMonitorBuffer\n");
    return 1;
  }
  CDuoApi duo;
  if (!duo.IsEnable()) return 1;
  const MonitorBuffer& record = *state->record;
  const uint32_t channel = record.dwChannel;
  const int32_t handle = record.hChannel;
  trace.Printf(L"dwChan : 0x%x, hChan : %d, lpszPrnName : %ls, lpszPrnPath : %ls, lpszPrnID : %ls\n", channel, handle,
               record.printer.c_str(), record.port.c_str(), record.model.c_str());
  RecordStatusPlatform platform(record.inkColorNum);
  Win32StatusTexts texts;
  const Win32ProfileReader profiles;
  const Win32DriverDataFileFinder dataFiles;
  InkInfoSources inkSources;
  inkSources.texts = &texts;
  inkSources.files = &profiles;
  inkSources.spooler = &dataFiles;
  CPrnInkInfoEx inkInfo(record.printer, inkSources);
  const CartridgeInkNames inkNames(inkInfo);
  StatusServices services;
  services.platform = &platform;
  services.texts = &texts;
  services.inks = &inkNames;
  const CStatusInfo statusInfo(services);
  const int network = (record.wChannelMode & kModeNetwork) != 0 ? 1 : 0;

  *soundPlay = 0;
  *popup = 0;
  *printing = 0;
  *realStatusNo = 0;

  std::vector<uint8_t> reply;
  int error = kCommunication;
  if (channel != 0 && handle != 0) error = ReadReply(duo, handle, reply, trace);
  if (error == kReplyRead) {
    StatusPtr status = Wrap(statusInfo.CreateStatusObject(channel, reply.data(), reply.size(), 0, network, 0));
    if (!status) {
      trace.Printf(L"ERROR!! : NULL == pStatus\n");
      error = kCommunication;
    } else if (status->Row().nStatusNo == kStatusNoCommError || status->Row().nStatusNo == kStatusNoCommErrorShown) {
      trace.Printf(L"PrGetStatus : ERROR!! : CStatusInfo::COMMUNICATION_ERROR\n");
      error = kCommunication;
    } else {
      SetStatusToRegistry(record.printer, record.port, reply.data(), reply.size(), channel);
      SetComStatus(record.printer, record.port, kComStatusNewReply);
      trace.Printf(L"PrGetStatus : Status info to set Registry\n");
      *realStatusNo = status->Row().nStatusNo;
      *simpleStatusNo = status->Row().nSimpleStatusNo;
      *printing = status->GetPrintingState();
      const int item = status->Row().nNotifyItem;
      status.reset();
      CMonitorContext& context = GetMonitorContext();
      if (*printing == 1 && *simpleStatusNo == kSimpleStatusReady && *realStatusNo == context.LastStatusNo()) {
        *popup = 0;
        *soundPlay = 0;
      } else {
        context.SetLastStatusNo(*realStatusNo);
        GetNotifyState(record.printer, record.port, item, soundPlay, popup);
        trace.Printf(L"PrGetStatus() : Success\n");
        TraceOutputs(trace, enableGetStatusErr, popup, soundPlay, printing, realStatusNo, simpleStatusNo);
      }
      return 1;
    }
  }

  trace.Printf(L"PrGetStatus : error : %d\n", error);
  if (error == kNoData) return 0;
  if (error == kNoMemory) return -1;
  int forced = 0;
  if (channel != 0 && handle != 0) {
    if (platform.IsPrinterOffline(record.printer)) {
      forced = kStatusNoOffline;
      SetComStatus(record.printer, record.port, kComStatusOffline);
    } else if (enableGetStatusErr >= 1) {
      forced = kStatusNoCommErrorShown;
      SetComStatus(record.printer, record.port, kComStatusCommErrorShown);
    } else {
      forced = kStatusNoCommError;
      SetComStatus(record.printer, record.port, kComStatusCommError);
    }
  } else if (GetComStatus(record.printer, record.port) == kComStatusNoChannel) {
    forced = kStatusNoOtherModel;
  } else if (platform.IsPrinterOffline(record.printer)) {
    forced = kStatusNoOffline;
    SetComStatus(record.printer, record.port, kComStatusOffline);
  } else {
    forced = enableGetStatusErr >= 1 ? kStatusNoCommErrorShown : kStatusNoCommError;
  }
  // The forced statuses are rows of the status channels' source.
  const uint32_t source = StatusSourceTypeOf(channel) == kSourceStatusChannel ? channel : kChannelLocal5;
  StatusPtr status = Wrap(statusInfo.CreateStatusObject(source, nullptr, 0, forced, network, 0));
  if (!status) {
    trace.Printf(L"PrGetStatus() : Error : status object == NULL\n");
    return -1;
  }
  *simpleStatusNo = status->Row().nSimpleStatusNo;
  const int item = status->Row().nNotifyItem;
  status.reset();
  GetNotifyState(record.printer, record.port, item, soundPlay, popup);
  trace.Printf(L"PrGetStatus() : Error\n");
  TraceOutputs(trace, enableGetStatusErr, popup, soundPlay, printing, realStatusNo, simpleStatusNo);
  return 1;
}

}  // namespace pellark
