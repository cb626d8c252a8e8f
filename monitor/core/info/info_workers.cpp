/*
 * Does the work behind the information exports: model data, static ink line-up, ink status, chip
 * status, monitoring period and ink names. The level exports come in through RunLevelExport, which
 * checks the arguments and passes them to a worker; the last two functions check their own. Apart
 * from the static line-up, a call redirects the registry for the printer, looks up driver and
 * model, and replaces the description in the shared monitor context. Calls that talk to the
 * printer then take the interface mutex, and give up at once when it is busy. Records are built
 * locally and copied to the caller once complete.
 */
#include "monitor/core/info/info_workers.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "common/win32/library_loader.h"
#include "common/win32/resource_string.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/api/pellark_api.h"
#include "monitor/core/bidi/duo_api_channel.h"
#include "monitor/core/bidi/duoapi_types.h"
#include "monitor/core/cartridge/csic_status_check.h"
#include "monitor/core/cartridge/prn_ink_info.h"
#include "monitor/core/cartridge/win32_cartridge_sources.h"
#include "monitor/core/context/monitor_context.h"
#include "monitor/core/context/redirection_binding.h"
#include "monitor/core/context/resource_modules.h"
#include "monitor/core/datafile/dat_reader.h"
#include "monitor/core/helpers/export_helpers.h"
#include "monitor/core/info/duoapi_mutex.h"
#include "monitor/core/info/info_records.h"
#include "monitor/core/info/ink_names.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/install/install_paths.h"
#include "monitor/core/install/printer_info.h"
#include "monitor/core/install/res_path.h"
#include "monitor/core/monitoring/timer_rules.h"
#include "monitor/core/registry/redir_library.h"
#include "monitor/core/status_platform/win32_status_services.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {
namespace {

// The periods for a driver key without a value of its own: a local printer is asked more often
// than one on the network.
constexpr int kDefaultLocalTimer = 10;
constexpr int kDefaultNetworkTimer = 30;
constexpr uint16_t kReadWriteMode = 3;
// Tested in the selected channel's mode; when set, the printer counts as a network printer.
constexpr uint16_t kNetworkModeBit = 0x8000;

// What the lookup gathered about the printer.
struct PrinterLookup {
  std::wstring driver;
  std::wstring model;
  std::wstring profile;
  std::wstring resource;
};

// What a worker's lookup takes beyond the driver and the model.
enum class LookupNeeds {
  kModel,               // the monitoring period
  kResource,            // the ink names
  kProfile,             // what the model offers for monitoring
  kProfileAndResource,  // the status records
};

bool NeedsProfile(LookupNeeds needs) { return needs == LookupNeeds::kProfile || needs == LookupNeeds::kProfileAndResource; }
bool NeedsResource(LookupNeeds needs) {
  return needs == LookupNeeds::kResource || needs == LookupNeeds::kProfileAndResource;
}

// Steps 2 to 5 of the lookup, under the caller's redirection scope: the
// driver, the common key, the model, the profile and resource library path
// as needed, and the description, which is replaced as a whole.
int LookUpPrinter(CTraceScope& trace, const std::wstring& printer, LookupNeeds needs, PrinterLookup& out) {
  // A driver name that was found but is empty is treated as no driver, since the key path and both
  // file lookups below are built from it.
  if (!GetPrinterDriverName(printer, out.driver) || out.driver.empty()) return kResultNoDriver;
  trace.Printf(L"csDrv = %ls\n", out.driver.c_str());
  // Set before the profile is searched, so a call that ends with kResultNoProfile has already
  // changed the common key while the description still belongs to the printer before.
  GetMonitorContext().SetCommonKey(DriverKeyPath(out.driver));
  GetDriverModelId(printer, out.driver, out.model);
  if (needs == LookupNeeds::kModel) {
    trace.Printf(L"ModelID = %ls\n", out.model.c_str());
  } else {
    trace.Printf(L"csMdlId = %ls\n", out.model.c_str());
  }
  if (NeedsProfile(needs)) {
    // A missing profile ends the lookup, but a missing resource library does not: its path is just
    // passed on, and the callers find out when they try to load it.
    if (!GetProfilePath(out.profile, out.driver, out.model, printer)) return kResultNoProfile;
    trace.Printf(L"DatFile = %ls\n", out.profile.c_str());
  }
  if (NeedsResource(needs)) {
    GetResPath(out.resource, out.driver, out.model, printer);
    trace.Printf(L"csResPath = %ls\n", out.resource.c_str());
  }
  // Starts from a fresh description, so nothing of the previous printer survives. A lookup for the
  // model alone therefore blanks the profile and resource names.
  CBaseInfo info;
  info.PrinterName = printer;
  info.DriverName = out.driver;
  info.ModelID = out.model;
  info.ProfileName = out.profile;
  info.ResourceName = out.resource;
  GetMonitorContext().ReplaceBaseInfo(info);
  return 0;
}

// What the two status workers hold while they talk to the printer: the
// redirection scope, the lookup, the printer's resource library and the
// interface mutex, all let go when the scope ends.
class StatusWorkScope {
 public:
  // The redirection starts here, but a constructor cannot return a code, so its failure is kept
  // and reported by Enter. Enter must be called, and must give 0, before the lookup is used.
  explicit StatusWorkScope(const std::wstring& printer) : printer_(printer), redirection_(kRedirByPrinter, printer) {}
  // 0, or the code the worker returns.
  int Enter(CTraceScope& trace) {
    // The order matters: the driver's registry values are read under the redirection, the library
    // path comes from the lookup, and the mutex is taken last, so that other callers are not shut
    // out while files are searched and loaded.
    if (redirection_.failed()) return kResultRedirection;
    const int found = LookUpPrinter(trace, printer_, LookupNeeds::kProfileAndResource, lookup_);
    if (found != 0) return found;
    if (!modules_.Load(lookup_.resource, std::wstring(), BitmapLibrary::kOptional)) return kResultNoResourceLibrary;
    // Made on the heap so that the mutex is taken at this point and not when the scope object is
    // built.
    hold_ = std::make_unique<DuoapiMutexHold>();
    if (!hold_->taken()) {
      trace.Printf(L"Multi DUOAPI error : thread = %#x\n", static_cast<unsigned>(::GetCurrentThreadId()));
      return kResultInterfaceBusy;
    }
    return 0;
  }
  const PrinterLookup& lookup() const { return lookup_; }

 private:
  std::wstring printer_;
  ScopedRedirection redirection_;
  PrinterLookup lookup_;
  ResourceModules modules_;
  std::unique_ptr<DuoapiMutexHold> hold_;  // last: released first
};

// A missing key or section reads as 0, which the callers treat as a feature the model does not
// have.
int ProfileInt(const std::wstring& profile, const std::wstring& section, const wchar_t* key) {
  return static_cast<int>(::GetPrivateProfileIntW(section.c_str(), key, 0, profile.c_str()));
}

// The cartridge texts of the printer, from the context's resource module.
class InkTexts {
 public:
  // The sources are handed over by address. They are declared before `info_`, so they are built
  // earlier and destroyed later than the object that is given them; keep that order.
  InkTexts() : info_(InkInfoSources{&texts_, &files_, &spooler_}) {}
  std::wstring Text(const std::wstring& printer, uint16_t inkCode, int slot) {
    return info_.GetInkInfoText(printer.c_str(), inkCode, slot);
  }

 private:
  Win32StatusTexts texts_;
  Win32ProfileReader files_;
  Win32DriverDataFileFinder spooler_;
  CPrnInkInfo info_;
};

// Closes the channel on every path, also one opened as handle 0.
class OpenedChannel {
 public:
  explicit OpenedChannel(CDuoApiChannel& channel) : channel_(channel) {}
  ~OpenedChannel() { channel_.CloseChannel(); }
  OpenedChannel(const OpenedChannel&) = delete;
  OpenedChannel& operator=(const OpenedChannel&) = delete;

 private:
  CDuoApiChannel& channel_;
};

// The driver's period is read as the printing side reads it ("12,5": the
// number before the comma); the default stands in only for a missing or
// empty value. A value that holds no period (0, a negative number, no
// number) gives 0.
template <size_t N>
int TimerValue(CTraceScope& trace, const CDatReader& reader, const std::wstring& printer, const std::wstring& key,
               const wchar_t* name, int fallback, const wchar_t (&format)[N]) {
  const std::wstring text = reader.GetPrivateRegString(printer, key, name);
  trace.Printf(format, text.c_str());
  if (text.empty()) return fallback;
  // A negative result is raised to 0, because the caller converts the period to an unsigned number
  // and -1 would turn into a huge one.
  return std::max(RegistryTimerValue(text), 0);
}

}  // namespace

int RunLevelExport(CTraceScope& trace, const wchar_t* printer, uint32_t level, uint32_t* supportLevel, void* data,
                   uint32_t* dataBytes, LevelWorker worker, const InfoWorld& world) {
  trace.Printf(L"FriendlyName = %ls\n", printer ? printer : L"(null)");
  trace.Printf(L"Level = %d\n", static_cast<int>(level));
  // Pointers are cut to their low 32 bits; the numbers serve the trace alone.
  trace.Printf(L"lpdwSupportLevel = %#x\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(supportLevel)));
  trace.Printf(L"lpData = %#x\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(data)));
  trace.Printf(L"lpdwData = %#x\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(dataBytes)));
  // A null `data` is let through here. The workers treat it in their own way, after their size
  // check or as a question for the size.
  if (!printer || !dataBytes) return kResultNullArgument;
  if (printer[0] == L'\0') return kResultEmptyPrinter;
  // The supported level is written in this branch alone; for level 1 the caller's variable is left
  // untouched.
  if (level != 1) {
    if (supportLevel) *supportLevel = 1;
    return kResultLevelUnsupported;
  }
  return worker(printer, data, dataBytes, world);
}

int GetRkvSpec1(const std::wstring& printer, void* data, uint32_t* dataBytes, const InfoWorld&) {
  CTraceScope trace(L"GetRkvSpec1");
  // Comes before any lookup, so a caller can ask for the size without the printer being known. The
  // count is written just in this case and stays as it was on success.
  if (*dataBytes < sizeof(RkvSpec)) {
    *dataBytes = sizeof(RkvSpec);
    return kResultBufferTooSmall;
  }
  // Must live until the function ends, because the lookup reads the driver's registry values
  // through it.
  ScopedRedirection redirection(kRedirByPrinter, printer);
  if (redirection.failed()) return kResultRedirection;
  PrinterLookup lookup;
  const int found = LookUpPrinter(trace, printer, LookupNeeds::kProfile, lookup);
  if (found != 0) return found;
  RkvSpecValues values;
  values.version = ReadProfileText(lookup.profile, lookup.model.c_str(), L"NVWVER");
  values.driver = ReadProfileText(lookup.profile, lookup.model.c_str(), L"DRVNAME");
  // This number stands in a section common to the profile, while the tank count below stands in
  // the model's own section.
  values.csicInkNum = ProfileInt(lookup.profile, L"CSIC", L"IInum");
  values.mainteTankNum = ProfileInt(lookup.profile, lookup.model, L"MaintenanceTankNum");
  RkvSpec spec;
  FillRkvSpec(spec, values);
  trace.Printf(L"dwTimeOut = %d\n", static_cast<int>(spec.dwTimeOut));
  trace.Printf(L"Nvwver = %ls\n", values.version.c_str());
  trace.Printf(L"Driver = %ls\n", values.driver.c_str());
  trace.Printf(L"IInum = %d\n", values.csicInkNum);
  trace.Printf(L"MainteTankNum = %d\n", values.mainteTankNum);
  // Tested last, so with a sufficient size and a null buffer a missing driver or profile is
  // reported first and the values still reach the trace.
  if (!data) return kResultNullArgument;
  std::memcpy(data, &spec, sizeof(spec));
  return 0;
}

int GetStaticInkInfo1(const std::wstring& printer, void* data, uint32_t* dataBytes, const InfoWorld&) {
  CTraceScope trace(L"GetStaticInkInfo1");
  if (*dataBytes < kStaticInkInfoBytes) {
    *dataBytes = kStaticInkInfoBytes;
    return kResultBufferTooSmall;
  }
  // No redirection and no lookup take place here: the texts depend on the resource module that the
  // context already holds when the call comes.
  InkTexts texts;
  // Filled on the stack and copied in one piece at the end, so a call that fails leaves the
  // caller's buffer unchanged.
  StaticInkInfo records[kRecordSlots];
  FillStaticInkInfo(records, [&](uint16_t code, int slot) { return texts.Text(printer, code, slot); });
  for (int slot = 0; slot < kRecordSlots; ++slot) {
    const std::wstring name = RecordText(records[slot].szName, 20);
    trace.Printf(L"LeftIdx = %d, ColorCode = %#X, szName = %ls\n", slot,
                 static_cast<unsigned>(records[slot].dwColorCode), name.c_str());
  }
  if (!data) return kResultNullArgument;
  std::memcpy(data, records, sizeof(records));
  return 0;
}

int GetInkStatus1(const std::wstring& printer, void* data, uint32_t* dataBytes, const InfoWorld&) {
  CTraceScope trace(L"GetInkStatus1");
  // Lives to the end of the function, so the redirection, the library and the mutex are held
  // through the printer check, the reading of the texts and the copying.
  StatusWorkScope scope(printer);
  const int entered = scope.Enter(trace);
  if (entered != 0) return entered;
  const PrinterLookup& lookup = scope.lookup();
  // Needs the mutex, since the check asks the printer for its device ID. Negative codes go to the
  // caller as they are, including the -1 for another model.
  const int model = CheckModelID(printer, lookup.model);
  if (model < 0) return model;
  // The count is limited before it is multiplied: a profile value of 300 or -1 gives no tanks and
  // so asks for no tank buffer.
  const uint32_t tanks = TankPairCount(ProfileInt(lookup.profile, lookup.model, L"MaintenanceTankNum"));
  const uint32_t tankBytes = tanks * kMainteTankPairBytes;
  auto* request = static_cast<InkStatusRequest*>(data);
  // With a null header there is nowhere to put the two array sizes, so the caller learns just the
  // header's size, and on the next call the rest.
  if (!request) {
    if (*dataBytes < kInkStatusRequestBytes) {
      *dataBytes = kInkStatusRequestBytes;
      return kResultBufferTooSmall;
    }
    return kResultNullArgument;
  }
  // The first test guards the others: the size fields are read only when the header is long enough
  // to contain them.
  if (*dataBytes < kInkStatusRequestBytes || request->dwIcStatusSize < kIcStatusBytes ||
      request->dwMainteTankStatusSize < tankBytes) {
    // The header's fields are written only when the caller's header holds them.
    if (*dataBytes >= kInkStatusRequestBytes) {
      // Both needed sizes are given together, so a caller can allocate both arrays and succeed on
      // the next call. The tank size is 0 for a model without tanks.
      request->dwIcStatusSize = kIcStatusBytes;
      request->dwMainteTankStatusSize = tankBytes;
    }
    *dataBytes = kInkStatusRequestBytes;
    return kResultBufferTooSmall;
  }
  CsicStatusCheck check;
  const int checked = check.CheckPrnStatus(printer, false);
  if (checked != 0) {
    trace.Printf(L"error CsicStatusCheck::CheckPrnStatus\n");
    return checked;
  }
  // Tested after the printer was asked, so an error of the check is reported ahead of a null
  // array.
  if (!request->lpIcStatus) return kResultNullArgument;
  const StatusBuff* status = check.GetPrinterStatus();
  if (!status) return kCsicNoStatus;
  uint32_t logo[kCsicSlots] = {};
  // The flags count when the check got as far as judging the chips and also hands out its result.
  // Otherwise null is passed on, and every slot's byGenuine becomes 0xFF instead of a false 0.
  const bool chipValid = check.Evaluated() && check.GetCheckResult(logo, sizeof(logo)) == 1;
  InkTexts texts;
  IcStatus records[kRecordSlots];
  FillIcStatus(records, *status, chipValid ? logo : nullptr,
               [&](uint16_t code, int slot) { return texts.Text(printer, code, slot); });
  for (int k = 0; k < kRecordSlots; ++k) {
    const IcStatus& r = records[k];
    trace.Printf(L"%d : IcStatus::byGenuine = 0x%x\n", k, static_cast<unsigned>(r.byGenuine));
    trace.Printf(L"%d : IcStatus::byCondition = 0x%x\n", k, static_cast<unsigned>(r.byCondition));
    trace.Printf(L"%d : IcStatus::byRemain = %d\n", k, static_cast<int>(r.byRemain));
    trace.Printf(L"%d : IcStatus::byCapacity = 0x%x\n", k, static_cast<unsigned>(r.byCapacity));
    trace.Printf(L"%d : IcStatus::dwColorCode = 0x%x\n", k, static_cast<unsigned>(r.dwColorCode));
    trace.Printf(L"%d : IcStatus::szName = %ls\n", k, RecordText(r.szName, 20).c_str());
  }
  // The tank array is optional: a null pointer or a size of 0 skips it without an error and leaves
  // its size field alone.
  if (request->lpMainteTankStatus && request->dwMainteTankStatusSize > 0) {
    trace.Printf(L"number of MaintenanceTank : %d\n", static_cast<int>(tanks));
    // The field goes in as the size of the caller's array and comes back as the bytes written,
    // which may be fewer, for instance when the buffer is longer than the model's pairs.
    request->dwMainteTankStatusSize =
        FillTankPairs(request->lpMainteTankStatus, request->dwMainteTankStatusSize, tanks, *status);
  }
  // Only the low byte of the flag word is the caller's answer.
  reinterpret_cast<uint8_t*>(&request->bChipDataValid)[0] = chipValid ? 1 : 0;
  request->dwIcStatusSize = kIcStatusBytes;
  std::memcpy(request->lpIcStatus, records, sizeof(records));
  // Written straight into the header, so with a short count the caller's remaining reserved bytes
  // stay as they were.
  CopyRequestReserved(request->byReserved, *status);
  return 0;
}

int GetInkStatusEx1(const std::wstring& printer, void* data, uint32_t* dataBytes, const InfoWorld& world) {
  CTraceScope trace(L"GetInkStatusEx1");
  StatusWorkScope scope(printer);
  const int entered = scope.Enter(trace);
  if (entered != 0) return entered;
  const PrinterLookup& lookup = scope.lookup();
  const int model = CheckModelID(printer, lookup.model);
  // The check's -1 is given a code of its own here, whereas GetInkStatus1 returns it unchanged;
  // other negative codes pass through.
  if (model == -1) return kResultOtherModel;
  if (model < 0) return model;
  auto* request = static_cast<InkStatusExRequest*>(data);
  if (!request) {
    // A null header with a large enough size is an error; with a small one it is a question for
    // the size.
    if (*dataBytes >= kInkStatusExRequestBytes) return kResultNullArgument;
    *dataBytes = kInkStatusExRequestBytes;
    return kResultBufferTooSmall;
  }
  if (*dataBytes < kInkStatusExRequestBytes || request->dwIcStatusExSize < kIcStatusExBytes) {
    // The size field is written when the header is long enough, which means that the array was
    // what fell short. The call then still fails, with the header size reported as well.
    if (*dataBytes >= kInkStatusExRequestBytes) request->dwIcStatusExSize = kIcStatusExBytes;
    *dataBytes = kInkStatusExRequestBytes;
    return kResultBufferTooSmall;
  }
  NoInkChipQuery none;
  // Stands in when the caller supplied no query, so the steps below need no null test.
  InkChipQuery& query = world.chipQuery ? *world.chipQuery : none;
  const int checked = query.CheckComInkStatus(printer, lookup.profile);
  if (checked != 0) return checked;
  if (!request->lpIcStatusEx) return kResultNullArgument;
  // The query fills an array of its own slot count, and the record function takes one of
  // kRecordSlots, so the codes are copied across one by one.
  uint16_t codes[kCsicSlots] = {};
  query.InkCodes(codes);
  uint16_t inkCodes[kRecordSlots] = {};
  for (int k = 0; k < kRecordSlots; ++k) inkCodes[k] = codes[k];
  ChipQueryAnswers answers;
  // The query owns these arrays and the name callback refers to it, so `answers` must not outlive
  // it; both are used up within this function.
  answers.logoErrors = query.LogoErrors();
  answers.records = query.Records();
  answers.cartridgeName = [&](int slot) { return query.CartridgeName(slot); };
  IcStatusEx records[kRecordSlots];
  FillIcStatusEx(records, answers, inkCodes);
  for (int k = 0; k < kRecordSlots; ++k) {
    const IcStatusEx& r = records[k];
    trace.Printf(L"%d : IcStatusEx::byGenuine = 0x%x\n", k, static_cast<unsigned>(r.byGenuine));
    trace.Printf(L"%d : IcStatusEx::Logo = %ls\n", k, RecordText(r.Logo, 20).c_str());
    trace.Printf(L"%d : IcStatusEx::byYear = 0x%x\n", k, static_cast<unsigned>(r.byYear));
    trace.Printf(L"%d : IcStatusEx::byMonth = 0x%x\n", k, static_cast<unsigned>(r.byMonth));
    trace.Printf(L"%d : IcStatusEx::dwColorCode = 0x%x\n", k, static_cast<unsigned>(r.dwColorCode));
    trace.Printf(L"%d : IcStatusEx::szName = %ls\n", k, RecordText(r.szName, 20).c_str());
  }
  // The header is written after the query has succeeded and the array pointer is known, so a
  // failed query leaves it as the caller passed it.
  request->dwStatus = query.Availability();
  request->dwIcStatusExSize = kIcStatusExBytes;
  std::memcpy(request->lpIcStatusEx, records, sizeof(records));
  return 0;
}

int GetRkvMonitorTimer(const wchar_t* printer, uint32_t* monitor, uint32_t* timer) {
  CTraceScope trace(L"PrGetRkvMonitorTimer");
  trace.Printf(L"FriendlyName = %ls\n", printer ? printer : L"(null)");
  // All three pointers are needed, and both outputs are written together at the very end, so no
  // error leaves just one of them set.
  if (!printer || !monitor || !timer) return kResultNullArgument;
  if (printer[0] == L'\0') return kResultEmptyPrinter;
  const std::wstring name = printer;
  ScopedRedirection redirection(kRedirByPrinter, name);
  // The body is a lambda so that each of its returns still passes the exit trace below. The
  // redirection is declared outside it and thus outlasts the mutex and the channel.
  const int result = [&]() -> int {
    if (redirection.failed()) {
      trace.Printf(L"Error NVTRVKRegistry::Initialize\n");
      return kResultRedirection;
    }
    PrinterLookup lookup;
    const int found = LookUpPrinter(trace, name, LookupNeeds::kModel, lookup);
    if (found != 0) return found;
    const std::wstring& model = lookup.model;
    const std::wstring commonKey = DriverKeyPath(lookup.driver);
    // Taken before the model check, which is the first step that talks to the printer, and let go
    // when the lambda returns.
    DuoapiMutexHold hold;
    if (!hold.taken()) {
      trace.Printf(L"Multi DUOAPI error : thread = %#x\n", static_cast<unsigned>(::GetCurrentThreadId()));
      return kResultInterfaceBusy;
    }
    const int check = CheckModelID(name, model);
    trace.Printf(L"iCheck = %d\n", check);
    if (check < 0) return check;
    trace.Printf(L"Printer = %ls\n", name.c_str());
    CDuoApiChannel channel(kDuoNameIsPrinter, name.c_str(), 0, 0);
    if (!channel.IsEnable()) {
      trace.Printf(L"error : channel is disable\n");
      return kResultNoBidiLibrary;
    }
    uint32_t id = 0;
    // Tries the status channels in the order of the enumeration until one can be selected for
    // reading and writing. An id of 0 marks the end of the list, so leaving the loop with 0 means
    // that none could be selected.
    for (size_t i = 0;; ++i) {
      id = CDuoApiChannel::EnumStatusChannel(i);
      if (id == 0 || channel.SelectChannel(id, kReadWriteMode) >= 1) break;
    }
    trace.Printf(L"dwReadWriteChannelNo = 0x%x\n", static_cast<unsigned>(id));
    if (id == 0) {
      trace.Printf(L"error : 0 == dwReadWriteChannelNo\n");
      return kResultNoChannel;
    }
    // Set up before the channel is opened, so it is closed after a failed opening too.
    OpenedChannel opened(channel);
    if (channel.OpenChannel() <= 0) {
      trace.Printf(L"error : 0 >= ReadWriteChannelHandle\n");
      return kResultNoChannel;
    }
    // Read while the channel is still open; the mode is the only thing wanted from it.
    const uint16_t mode = channel.GetSelMode();
    // Closed before the registry is read, to free the printer early. The guard calls CloseChannel
    // once more on return, so that call has to put up with a channel already closed.
    channel.CloseChannel();
    trace.Printf(L"G_csCommonKey = %ls\n", commonKey.c_str());
    CDatReader reader;
    // Both periods are read and traced whichever one applies, and the choice is made afterwards.
    const int local = TimerValue(trace, reader, name, commonKey, driver_value::kLocalTimer, kDefaultLocalTimer,
                                 L"cDatReader.GetPrivateRegString : csLocal : %ls\n");
    const int network = TimerValue(trace, reader, name, commonKey, driver_value::kNetworkTimer,
                                   kDefaultNetworkTimer, L"cDatReader.GetPrivateRegString : csNetWk : %ls\n");
    trace.Printf(L"Local = %d, NetWk = %d\n", local, network);
    // A mode of 0x8003 has the bit set: the caller gets 1 and the network period, 30 when the
    // driver stores none. A mode of 3 gives 0 and the local period, by default 10.
    const bool isNetwork = (mode & kNetworkModeBit) != 0;
    *monitor = isNetwork ? 1 : 0;
    *timer = static_cast<uint32_t>(isNetwork ? network : local);
    return 0;
  }();
  trace.Printf(L"Exit PrGetRkvMonitorTimer\n");
  return result;
}

int GetInkName(const wchar_t* printer, uint32_t colourCode, wchar_t* name, uint32_t* nameChars) {
  CTraceScope trace(L"PrGetInkName");
  trace.Printf(L"FriendlyName = %ls\n", printer ? printer : L"(null)");
  trace.Printf(L"dwColorCode = %#x\n", static_cast<unsigned>(colourCode));
  trace.Printf(L"lpdwData = %#x\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(nameChars)));
  if (!printer || !nameChars) return kResultNullArgument;
  if (printer[0] == L'\0') return kResultEmptyPrinter;
  const std::wstring printerName = printer;
  ScopedRedirection redirection(kRedirByPrinter, printerName);
  // Declared outside the lambda, so it can be released explicitly before the exit is traced, and
  // after the redirection, so it would go first in any case.
  common::UniqueModule library;
  const int result = [&]() -> int {
    if (redirection.failed()) return kResultRedirection;
    PrinterLookup lookup;
    const int found = LookUpPrinter(trace, printerName, LookupNeeds::kResource, lookup);
    if (found != 0) return found;
    const std::wstring& resource = lookup.resource;
    // An empty path is not tried; the library then stays null and gives the same code as one that
    // cannot be loaded.
    if (!resource.empty()) library = common::LoadOutsideModule(resource);
    if (!library) return kResultNoResourceLibrary;
    // The texts are loaded from the printer's own library and not from the context's module, so
    // the result does not depend on what the context holds.
    const std::wstring joined = JoinInkNames(
        colourCode, [&](int32_t id, std::wstring& out) { return common::LoadResourceString(library.get(), id, &out); });
    trace.Printf(L"InkName = %ls\n", joined.c_str());
    if (joined.empty()) return kResultNoInk;
    // Counted in characters with the terminator, not in bytes: a joined name of 4 characters needs
    // 5. The 64-bit sum cannot overflow before the comparison.
    const uint64_t needed = static_cast<uint64_t>(joined.size()) + 1;
    // Tested before the null pointer, so a null name with a count of 0 is a valid way to ask for
    // the size.
    if (*nameChars < needed) {
      *nameChars = static_cast<uint32_t>(needed);
      return kResultBufferTooSmall;
    }
    if (!name) return kResultNullArgument;
    // The size includes the terminator that c_str() supplies. The caller's count is not changed on
    // success.
    std::memcpy(name, joined.c_str(), static_cast<size_t>(needed) * sizeof(wchar_t));
    return 0;
  }();
  library.reset();
  trace.Printf(L"Exit PrGetInkName\n");
  return result;
}

}  // namespace pellark
