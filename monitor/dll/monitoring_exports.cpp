// The printing side's monitoring exports: defaults of the preferences, the
// monitoring record from Start to End, its channel, model check, period and
// status read. Each runs in the export frame and the common guard; nothing
// thrown inside leaves the library.
#include <windows.h>

#include <cstdint>
#include <string>
#include <type_traits>

#include "common/export_guard.h"
#include "monitor/core/api/pellark_api.h"
#include "monitor/core/export/export_frame.h"
#include "monitor/core/monitoring/monitoring_registration.h"
#include "monitor/core/monitoring/printing_status.h"
#include "monitor/dll/argument_text.h"

namespace {

// The 0/1 exports answer 1 (not done) when their work throws.
constexpr common::ExportFailureCodes<int> kNotDone = common::SameFailureCode(1);

}  // namespace

// Null texts arrive at the worker as empty ones, so it cannot tell a missing argument from an
// empty one. Its result is returned unchanged.
extern "C" int32_t __cdecl PrSetRegDefaultValue(const wchar_t* printer, const wchar_t* driver, const wchar_t* port,
                                                const wchar_t* model, const wchar_t* datFile) {
  return common::GuardExport(
      [&] {
        pellark::ExportFrame frame(L"PrSetRegDefaultValue()");
        return pellark::RegisterDefaultValues(Text(printer), Text(driver), Text(port), Text(model), Text(datFile));
      },
      kNotDone);
}

// Takes the same printer description as PrSetRegDefaultValue, less the data file, and answers 1
// when the work throws.
extern "C" int32_t __cdecl PrReleaseRegistry(const wchar_t* printer, const wchar_t* driver, const wchar_t* port,
                                             const wchar_t* model) {
  return common::GuardExport(
      [&] {
        pellark::ExportFrame frame(L"PrReleaseRegistry()");
        return pellark::ReleaseRegistry(Text(printer), Text(driver), Text(port), Text(model));
      },
      kNotDone);
}

// Only the texts are made null-proof; the window and `jobData` are passed on as they came.
// `jobData` has no size beside it, so nothing here can check its length.
extern "C" int32_t __cdecl PrMonitoringStart(HWND monitorWindow, const wchar_t* printer, const wchar_t* driver,
                                             const wchar_t* port, const wchar_t* model, const wchar_t* datFile,
                                             const wchar_t* resource, const uint8_t* jobData) {
  return common::GuardExport(
      [&] {
        pellark::ExportFrame frame(L"PrMonitoringStart()");
        return pellark::MonitoringStart(monitorWindow, Text(printer), Text(driver), Text(port), Text(model),
                                        Text(datFile), Text(resource), jobData);
      },
      kNotDone);
}

// Names no printer: like the model check and the end, it works on the monitoring that
// PrMonitoringStart began. The out pointer is handed on unchecked.
extern "C" int32_t __cdecl PrGetChannel(uint32_t* channel) {
  return common::GuardExport(
      [&] {
        pellark::ExportFrame frame(L"PrGetChannel()");
        return pellark::GetMonitoringChannel(channel);
      },
      kNotDone);
}

// A throw answers 0 here and not kNotDone, so a 0 from this export must not be read as "done" the
// way it is for its 0/1 neighbours.
extern "C" int32_t __cdecl PrCheckModelID() {
  return common::GuardExport(
      [&] {
        pellark::ExportFrame frame(L"PrCheckModelID()");
        return pellark::CheckMonitoredModel();
      },
      common::SameFailureCode(0));
}

// Takes no argument to say which monitoring to end, so a caller cannot choose one; a throw answers
// 1, not done.
extern "C" int32_t __cdecl PrMonitoringEnd() {
  return common::GuardExport(
      [&] {
        pellark::ExportFrame frame(L"PrMonitoringEnd()");
        return pellark::MonitoringEnd();
      },
      kNotDone);
}

// The result is a timer value and not a 0/1 flag. A throw therefore answers -1, since the 1 of
// kNotDone could be taken for a value.
extern "C" int32_t __cdecl PrGetTimerValue(uint32_t channel, int32_t* isNetwork) {
  return common::GuardExport(
      [&] {
        pellark::ExportFrame frame(L"PrGetTimerValue()");
        return pellark::GetMonitoringTimer(channel, isNetwork);
      },
      common::SameFailureCode(-1));
}

// The five out pointers share one type, so neither the compiler nor the type check at the end of
// the file notices two of them swapped; keep their order the same here, in the worker and in the
// callers. Nothing here resets them, so after a throw they hold whatever the worker had written by
// then.
extern "C" int32_t __cdecl PrGetStatus(int32_t enableGetStatusErr, int32_t* popup, int32_t* soundPlay,
                                       int32_t* printing, int32_t* realStatusNo, int32_t* simpleStatusNo) {
  return common::GuardExport(
      [&] {
        pellark::ExportFrame frame(L"PrGetStatus()");
        return pellark::GetPrintingStatus(enableGetStatusErr, popup, soundPlay, printing, realStatusNo,
                                          simpleStatusNo);
      },
      common::SameFailureCode(-1));
}

// The definitions have the types that callers bind them with.
static_assert(std::is_same_v<decltype(&PrSetRegDefaultValue), pellark::PrSetRegDefaultValueFn>);
static_assert(std::is_same_v<decltype(&PrReleaseRegistry), pellark::PrReleaseRegistryFn>);
// Fixes the number, types and order of the parameters, but the six texts are alike to it:
// exchanging two of them would still build.
static_assert(std::is_same_v<decltype(&PrMonitoringStart), pellark::PrMonitoringStartFn>);
static_assert(std::is_same_v<decltype(&PrGetChannel), pellark::PrGetChannelFn>);
static_assert(std::is_same_v<decltype(&PrCheckModelID), pellark::PrCheckModelIDFn>);
static_assert(std::is_same_v<decltype(&PrMonitoringEnd), pellark::PrMonitoringEndFn>);
static_assert(std::is_same_v<decltype(&PrGetTimerValue), pellark::PrGetTimerValueFn>);
static_assert(std::is_same_v<decltype(&PrGetStatus), pellark::PrGetStatusFn>);
