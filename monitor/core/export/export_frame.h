// The frame every export follows: the trace switch is read, a trace scope
// named after the export opens and takes one line of its arguments, the
// per-user registry redirection is bound for the export's group before the
// first registry access, the work runs, and a binding the export made is
// released before the scope closes. The frame holds the call's own view of
// the monitor context (the description, modules and redirection binding it
// sets up, which other threads' calls do not change). Exceptions never leave an export: its
// work runs in common/export_guard.h.
#pragma once

#include <optional>
#include <string>

#include "monitor/core/context/export_call_view.h"
#include "monitor/core/context/redirection_binding.h"
#include "monitor/core/context/result_codes.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {

enum class RedirectionGroup {
  kNone,               // the one-shot status read, the static ink data
  kByPrinter,          // bound for the export by printer name, released at its end
  kByDriver,           // bound for the export by driver name, released at its end
  kThroughDescription, // bound (and kept) by SetPrinterInformation
  kInherited,          // works under the binding an earlier export left
};

// A caller's text argument; null reads as empty.
inline std::wstring ArgumentText(const wchar_t* text) { return text ? std::wstring(text) : std::wstring(); }

class ExportFrame {
 public:
  explicit ExportFrame(const wchar_t* exportName);
  ~ExportFrame();
  ExportFrame(const ExportFrame&) = delete;
  ExportFrame& operator=(const ExportFrame&) = delete;

  // The export's one line of arguments.
  template <size_t N, typename... Args>
  void Arguments(const wchar_t (&format)[N], Args... args) {
    trace_.Printf(format, args...);
  }
  // Binds for the group: 1 bound, 0 no redirection on this system, -1 failed
  // (the export then ends with -69). Groups other than by printer and by
  // driver bind nothing here.
  int Bind(RedirectionGroup group, const std::wstring& name);

  CTraceScope& trace() { return trace_; }
  // The call's view, for a worker thread the export starts and waits for.
  ExportCallView& view() { return view_; }

 private:
  ExportCallView view_;
  CTraceScope trace_;
  std::optional<ScopedRedirection> redirection_;  // after the view: ends before it
};

}  // namespace pellark
