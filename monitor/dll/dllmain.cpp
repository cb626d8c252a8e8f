// The library entry. It runs under the loader lock: it only remembers the
// library's own module. Nothing here loads or frees a library or touches
// the registry; the trace switch is read by the first export instead
// (trace_switch.cpp) and the monitor context is made at its first use. At
// an unload the redirection's record is given back (never at the process's
// end, where other threads may have stopped inside a call).
#include <windows.h>

#include "monitor/core/context/monitor_context.h"
#include "monitor/core/registry/redir_library.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) pellark::SetOwnModule(module);
  if (reason == DLL_PROCESS_DETACH && !reserved) pellark::ReleaseRedirectionState();
  return TRUE;
}
