/*
 * Checks one printer's cartridges by turning a printer name into a driver, port and model, then a
 * description, then loaded libraries, and only then running the wait dialog. Each stage feeds the
 * next and returns its own code on failure. The caller's result pair and detail buffer are written
 * only after the dialog ends with 0, so a failed call leaves both as they were.
 */
#include "monitor/core/genuine/genuine_check.h"

#include "monitor/core/context/monitor_context.h"
#include "monitor/core/context/redirection_binding.h"
#include "monitor/core/context/resource_modules.h"
#include "monitor/core/helpers/export_helpers.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/install/printer_info.h"
#include "monitor/core/registry/redir_library.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {

int CCheckGenuineCartridge::ProcMain(const wchar_t* printer, int32_t* result, GenuineDetail* detail,
                                     uint32_t* detailBytes, bool withWindow) {
  CTraceScope trace(L"CCheckGenuineCartridge::ProcMain");
  trace.Printf(L"lpFriendlyName = %ls\n", printer ? printer : L"(null)");
  if (!printer || printer[0] == L'\0') {
    trace.Printf(L"Error lpFriendlyName\n");
    return kResultNullArgument;
  }
  if (!detailBytes) {
    trace.Printf(L"Error lpDetailSize\n");
    return kResultEmptyPrinter;
  }
  const std::wstring name = printer;
  // Bound by printer name because the driver is not known yet; it covers the lookups down to the
  // model, and an early return releases it.
  ScopedRedirection redirection(kRedirByPrinter, name);
  if (redirection.failed()) return kResultFailure;
  // A missing buffer is answered like a short one, with the needed size stored, so a caller can
  // pass null buffers first to learn the size.
  if (*detailBytes < kGenuineDetailBytes || !result || !detail) {
    trace.Printf(L"Error CSIC_ERR_BUFFSIZE\n");
    *detailBytes = kGenuineDetailBytes;
    return kResultDetailTooSmall;
  }
  std::wstring driver;
  std::wstring port;
  if (!GetPrinterDriverAndPort(name, driver, port) || driver.empty()) {
    // An empty driver name takes precedence: it gives the no-driver code whether or not the lookup
    // itself succeeded.
    return driver.empty() ? kResultNoDriver : kResultDriverLookup;
  }
  trace.Printf(L"Driver = %ls, Port = %ls\n", driver.c_str(), port.c_str());
  CMonitorContext& context = GetMonitorContext();
  context.SetCommonKey(DriverKeyPath(driver));
  std::wstring model;
  GetDriverModelId(name, driver, model);
  trace.Printf(L"ModelID = %ls\n", model.c_str());
  // The description keeps its own binding for the driver from here on.
  redirection.End();
  context.SetPrinterInformation(name, driver, port, model, std::wstring(), std::wstring(), nullptr);
  // A copy of what the description just set, so it must be taken after that call.
  const CBaseInfo info = context.BaseInfo();
  if (info.ResourceName.empty() || info.BmpResName.empty()) return kResultOtherModel;
  const int check = CheckModelID(name, model);
  if (check < 0) return check;
  // Declared in this scope so that it outlives the dialog run below.
  ResourceModules modules;
  if (!modules.Load(info.ResourceName, info.BmpResName, BitmapLibrary::kRequired)) return kResultOtherModel;
  GenuineWaitOutcome outcome;
  const int code = dialog_.DoModal(name, withWindow, outcome);
  if (code != 0) {
    trace.Printf(L"Error VelmoCSICcheck Result = %d\n", code);
    return code;
  }
  result[0] = outcome.errorFlag;
  result[1] = outcome.userResult;
  FillGenuineDetail(*detail, outcome.slots);
  for (int k = 0; k < kRecordSlots; ++k) {
    const GenuineDetailEntry& e = detail->entry[k];
    trace.Printf(L"Result idx : %d, m1 = %#x, m2 = %#x, LogoError = %ls\n", k, static_cast<unsigned>(e.m1),
                 static_cast<unsigned>(e.m2), e.LogoError ? L"Error" : L"Nomal");
  }
  return 0;
}

}  // namespace pellark
