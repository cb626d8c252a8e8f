// The library entry. It runs under the loader lock: it remembers the
// library's own module, and nothing here loads a library or touches the
// registry; the trace switch is read by the first export instead
// (trace_switch.cpp) and the monitor context is made at its first use. At
// an unload (never at the process's end, where other threads may have
// stopped inside a call) every redirection binding the library keeps is
// given back with its records, the binding holder first, then the process's
// record: a host that loads the library per job keeps no redirection
// library loaded and no memory. Freeing a library there is safe at an
// unload: the loader only lowers its count and detaches and unmaps it
// within the unload under way.
#include <windows.h>

#include "monitor/core/context/monitor_context.h"
#include "monitor/core/context/redirection_binding.h"
#include "monitor/core/registry/redir_library.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) pellark::SetOwnModule(module);
  if (reason == DLL_PROCESS_DETACH && !reserved) {
    pellark::ReleaseProcessRedirection();
    pellark::ReleaseRedirectionState();
  }
  return TRUE;
}
