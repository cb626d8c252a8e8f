/*
 * Resolves the configured library file by building a driver source for the current printer on each
 * call.
 */
#include "monitor/core/context/context_duo_source.h"

#include "monitor/core/context/monitor_context.h"

namespace pellark {

std::wstring ContextDuoLibrarySource::ConfiguredFile() {
  const CBaseInfo info = GetMonitorContext().BaseInfo();
  return DriverDuoLibrarySource(info.PrinterName, info.DriverName).ConfiguredFile();
}

}  // namespace pellark
