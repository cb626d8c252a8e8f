// The library entry. It runs under the loader lock: it only remembers the
// library's own module. Nothing here loads or frees a library or touches
// the registry; the trace switch is read by the first export instead
// (trace_switch.cpp) and the monitor context is made at its first use.
#include <windows.h>

#include "monitor/core/context/monitor_context.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) pellark::SetOwnModule(module);
  return TRUE;
}
