#include "monitor/core/monitoring/monitoring_registration.h"

#include "monitor/core/bidi/duo_api.h"
#include "monitor/core/bidi/duo_api_channel.h"
#include "monitor/core/bidi/status_channels.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/datafile/dat_reader.h"
#include "monitor/core/helpers/export_helpers.h"
#include "monitor/core/helpers/printer_names.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/install/install_paths.h"
#include "monitor/core/monitoring/monitor_record.h"
#include "monitor/core/monitoring/port_file_job.h"
#include "monitor/core/monitoring/timer_rules.h"
#include "monitor/core/progress/progress_meter.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/targets/monitoring_target.h"
#include "monitor/core/targets/target_records.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/resources/resource_ids.h"

namespace pellark {
namespace {

// The record's name for the bidirectional library: the printer (kind 1),
// else the port (kind 0).
void OpenName(const MonitorBuffer& record, int32_t& kind, std::wstring& name, CTraceScope& trace) {
  kind = kDuoNameIsPrinter;
  name = record.printer;
  trace.Printf(L"pOpenName = %ls\n", name.c_str());
  if (name.empty()) {
    kind = kDuoNameIsPort;
    name = record.port;
  }
}

void CloseRecordChannel(MonitorBuffer& record) {
  if (record.hChannel > 0) {
    CDuoApi duo;
    duo.DUOCloseChannel(record.hChannel);
  }
  record.hChannel = 0;
}

}  // namespace

int SetRegDefaultValue(const std::wstring& profile, const std::wstring& section, const std::wstring& keyPath) {
  CRegistryKey key(HKEY_CURRENT_USER, keyPath.c_str(), true, KEY_ALL_ACCESS);
  if (!key.IsOpen()) return 1;
  for (const wchar_t* name : {L"SoundNotifyEnable", L"TrayIconEnable", L"TrayIconSelected"}) {
    key.SetDword(name, ::GetPrivateProfileIntW(section.c_str(), name, 0, profile.c_str()));
  }
  return SeedNotifyItemValues(keyPath, section, profile) == 1 ? 0 : 4;
}

int RegisterDefaultValues(const std::wstring& printer, const std::wstring& driver, const std::wstring& port,
                          const std::wstring& model, const std::wstring& datFile) {
  CTraceScope trace(nullptr);
  trace.Printf(L"PrinterName : %ls, DriverName : %ls, PortName : %ls, ModelID : %ls, DatFileName : %ls\n",
               printer.c_str(), driver.c_str(), port.c_str(), model.c_str(), datFile.c_str());
  std::wstring profile = datFile;
  if (profile.empty() && !model.empty()) {
    std::wstring found;
    if (GetProfilePath(found, driver, model, printer) && !found.empty()) profile = found;
  }
  const int rc = GetMonitorContext().SetPrinterInformation(printer, driver, port, model, profile, L"", nullptr);
  trace.Printf(L"SetPrinterInformation : Result : %d\n", rc);
  if (rc < 0) return 1;
  std::wstring keyPath;
  if (GetTargetPrnKey(printer, kTargetByPrinter, keyPath) != 0) {
    trace.Printf(L"ERROR : GetTargetPrnKey Not Found!!\n");
    return 1;
  }
  trace.Printf(L"Call : SetRegDefaultValue()\n");
  trace.Printf(L"lpszDatFileName = %ls, lpszModelID = %ls, szRegName = %ls\n", profile.c_str(), model.c_str(),
               keyPath.c_str());
  return SetRegDefaultValue(profile, model, keyPath);
}

int ReleaseRegistry(const std::wstring& printer, const std::wstring& driver, const std::wstring& port,
                    const std::wstring& model) {
  CTraceScope trace(nullptr);
  trace.Printf(L"PrinterName : %ls, DriverName : %ls, PortName : %ls, ModelID : %ls\n", printer.c_str(),
               driver.c_str(), port.c_str(), model.c_str());
  const int rc = GetMonitorContext().SetPrinterInformation(printer, driver, port, model, L"", L"", nullptr);
  trace.Printf(L"SetPrinterInformation : Result : %d\n", rc);
  return rc < 0 ? 1 : 0;
}

int IsPrintingPortFile(const uint8_t* jobData, int* jobId) {
  // The block comes without its size: of the total its first word claims,
  // no more than the cap is believed.
  return ReadPortFileJob(jobData, kMaxJobDataBytes, jobId);
}

int WaitForPrintingCompletion(const std::wstring& printer, const std::wstring& port, uint32_t jobId) {
  CTraceScope trace(L"WaitForPrintingCompletion()");
  trace.Printf(L"JobID : %08x\n", jobId);
  CProgressMeter meter;
  if (meter.Initialize(printer, port) == -1) return 0;
  meter.SetNotifyInfo(2, 0xFFFFFFFFu);  // every wait reason clears itself: nobody answers here
  meter.AddPMJob(jobId, 0);
  // AddPMJob only hands the job to the meter's thread: the job has been
  // followed when that thread ends by itself.
  meter.WaitForThreadEnd();
  meter.Destroy();
  return 1;
}

int MonitoringStart(HWND monitorWindow, const std::wstring& printer, const std::wstring& driver,
                    const std::wstring& port, const std::wstring& model, const std::wstring& datFile,
                    const std::wstring& resource, const uint8_t* jobData) {
  CTraceScope trace(nullptr);
  trace.Printf(L"PrinterName : %ls, DriverName : %ls, PortName : %ls, ModelID : %ls, DatFileName : %ls, "
               L"ResourceName : %ls, hMonWnd : %p\n",
               printer.c_str(), driver.c_str(), port.c_str(), model.c_str(), datFile.c_str(), resource.c_str(),
               static_cast<void*>(monitorWindow));
  CMonitorContext& context = GetMonitorContext();
  const int rc = context.SetPrinterInformation(printer, driver, port, model, datFile, resource, nullptr);
  trace.Printf(L"SetPrinterInformation : Result : %d\n", rc);
  int jobId = 0;
  if (jobData && IsPrintingPortFile(jobData, &jobId)) {
    WaitForPrintingCompletion(printer, port, static_cast<uint32_t>(jobId));
    return 1;
  }
  CDuoApi duo;
  if (!duo.IsEnable() || rc < 0) return 1;
  MonitorStateLock state;
  if (state->record && !SameText(state->record->printer, printer)) {
    trace.Printf(L"PrMonitoringStart : another printer is monitored\n");
    return 1;
  }
  if (!state->record) {
    auto record = std::make_unique<MonitorBuffer>();
    const CBaseInfo info = context.BaseInfo();
    record->hMonWnd = monitorWindow;
    record->printer = info.PrinterName;
    record->driver = info.DriverName;
    record->port = info.PortName;
    record->model = info.ModelID;
    record->profile = info.ProfileName;
    record->resource = info.ResourceName;
    record->inkColorNum =
        static_cast<int32_t>(::GetPrivateProfileIntW(model.c_str(), L"INKCOLORNUM", 4, info.ProfileName.c_str()));
    state->record = std::move(record);
  }
  duo.AddRef();
  ++state->references;
  trace.Printf(L"PrMonitoringStart() Exit\n");
  return 0;
}

int GetMonitoringChannel(uint32_t* channel) {
  CTraceScope trace(nullptr);
  if (channel) *channel = 0;
  MonitorStateLock state;
  if (!state->record) {
    trace.Printf(L"PrGetChannel : error : NULL == pMonitorBuffer\n");
    return 1;
  }
  MonitorBuffer& record = *state->record;
  CDuoApi duo;
  if (!duo.IsEnable()) {
    trace.Printf(L"PrGetChannel : error : duoapi is disable\n");
    return 1;
  }
  int32_t kind = 0;
  std::wstring name;
  OpenName(record, kind, name, trace);
  CDuoApiChannel probe(kind, name.c_str(), 0, 0);
  if (!probe.HasName()) {
    trace.Printf(L"PrGetChannel : error : channel is disable\n");
    return 1;
  }
  uint32_t id = 0;
  for (size_t i = 0;; ++i) {
    id = CDuoApiChannel::EnumStatusChannel(i);
    if (id == 0 || probe.SelectChannel(id, kModeStatus) > 0) break;
  }
  trace.Printf(L"PrGetChannel : dwStatusChannelNo = 0x%x\n", id);
  if (id == 0) {
    trace.Printf(L"PrGetChannel : error : 0 == dwStatusChannelNo\n");
    return 1;
  }
  if (channel) *channel = id;
  const uint16_t mode = probe.GetSelMode();
  // A channel the record holds is closed before another takes its place.
  CloseRecordChannel(record);
  const int32_t handle = duo.DUOOpenChannel(kind, name.c_str(), id);
  trace.Printf(L"PrGetChannel : StatusChannelHandle : %d\n", handle);
  if (handle <= 0) {
    if (handle == 0) duo.DUOCloseChannel(handle);  // opened, but 0 is no handle to the printing side
    trace.Printf(L"PrGetChannel : error : 0 >= (int)dwStatusChannelHandle\n");
    return 1;
  }
  record.dwChannel = id;
  record.wChannelMode = mode;
  record.hChannel = handle;
  return 0;
}

int CheckMonitoredModel() {
  CTraceScope trace(nullptr);
  MonitorStateLock state;
  if (!state->record) {
    trace.Printf(L"PrCheckModelID : error : NULL == pMonitorBuffer\n");
    return 0;
  }
  CDuoApi duo;
  if (!duo.IsEnable()) return 0;
  int32_t kind = 0;
  std::wstring name;
  OpenName(*state->record, kind, name, trace);
  const std::wstring deviceId = duo.GetDeviceID(kind, name.c_str());
  switch (MatchDeviceModel(deviceId, state->record->model)) {
    case ModelMatch::kSame:
      return 1;
    case ModelMatch::kOther:
      return 2;
    case ModelMatch::kNoModel:
      break;
  }
  return 0;
}

int GetMonitoringTimer(uint32_t channel, int32_t* isNetwork) {
  CTraceScope trace(nullptr);
  MonitorStateLock state;
  if (!state->record) {
    trace.Printf(L"PrCheckModelID : error : NULL == pMonitorBuffer\n");
    return -1;
  }
  const MonitorBuffer& record = *state->record;
  uint16_t mode = record.wChannelMode;
  bool selectedNetwork = false;
  if (channel != 0 && mode == 0) {
    CDuoApiChannel probe(kDuoNameIsPrinter, record.printer.c_str(), 0, 0);
    if (!probe.IsEnable() || probe.SelectChannel(channel, kModeStatus) < 1) return -1;
    mode = probe.GetSelMode();
    selectedNetwork = (mode & kModeNetwork) != 0;
  }
  const bool network = (mode & kModeNetwork) != 0;
  if (isNetwork) *isNetwork = network ? 1 : 0;
  CDatReader reader;
  const std::wstring text = reader.GetPrivateRegString(
      record.printer, DriverKeyPath(record.driver),
      network ? driver_value::kNetworkTimer : driver_value::kLocalTimer);
  if (network) {
    trace.Printf(L"cDatReader.GetPrivateRegString : strTimer : %ls\n", text.c_str());
  } else {
    trace.Printf(L"scDatReader.GetPrivateRegString : strTimer : %ls\n", text.c_str());
  }
  trace.Printf(L"Get Timer String(for Registry) : %ls\n", text.c_str());
  if (!text.empty()) {
    const int value = RegistryTimerValue(text);
    if (value > 0) trace.Printf(L"Return, Timer Value(for Registry) : %d\n", value);
    return value;
  }
  if (record.resource.empty()) return -1;
  common::UniqueModule library(::LoadLibraryExW(record.resource.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  if (!library) return -1;
  wchar_t buffer[kPathBufferChars] = {};
  const int n = ::LoadStringW(library.get(), IDS_MONITOR_TIMER, buffer, static_cast<int>(kPathBufferChars));
  const int value = ResourceTimerValue(n > 0 ? std::wstring(buffer, static_cast<size_t>(n)) : std::wstring(),
                                       channel != 0 && selectedNetwork);
  library.reset();
  trace.Printf(L"Return, Timer Value(for Resource) : %d\n", value);
  return value;
}

int MonitoringEnd() {
  CTraceScope trace(nullptr);
  CDuoApi duo;
  if (!duo.IsEnable()) return 1;
  MonitorStateLock state;
  // Only a reference a Start took is given back, whichever thread ends: an
  // End without one would take the library from under another holder.
  if (state->references == 0) return 0;
  duo.Release();
  // The record stays while another Start's reference is out.
  if (--state->references == 0 && state->record) {
    CloseRecordChannel(*state->record);
    state->record.reset();
  }
  return 0;
}

}  // namespace pellark
