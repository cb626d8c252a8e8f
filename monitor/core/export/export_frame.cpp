/*
 * Frames an exported call: construction reads the trace switch, opens the trace and fetches the
 * monitor context, and Bind adds a redirection held by the frame.
 */
#include "monitor/core/export/export_frame.h"

#include "monitor/core/context/monitor_context.h"
#include "monitor/core/export/trace_switch.h"
#include "monitor/core/registry/redir_library.h"

namespace pellark {
namespace {

// The trace switch is read before the export's scope opens.
const wchar_t* ReadSwitchFirst(const wchar_t* name) {
  EnsureTraceSwitchRead();
  return name;
}

}  // namespace

// Members are built before the body runs, so the switch is read inside trace_'s own initializer.
ExportFrame::ExportFrame(const wchar_t* exportName) : trace_(ReadSwitchFirst(exportName)) { GetMonitorContext(); }

ExportFrame::~ExportFrame() = default;

int ExportFrame::Bind(RedirectionGroup group, const std::wstring& name) {
  int lookup = 0;
  switch (group) {
    case RedirectionGroup::kByPrinter: lookup = kRedirByPrinter; break;
    case RedirectionGroup::kByDriver: lookup = kRedirByDriver; break;
    default: return 0;
  }
  // An earlier binding is destroyed before the new one is made.
  redirection_.emplace(lookup, name);
  const int result = redirection_->result();
  if (result < 0) trace_.Printf(L"ERROR : LoadRegistryRedirection\n");
  return result;
}

}  // namespace pellark
