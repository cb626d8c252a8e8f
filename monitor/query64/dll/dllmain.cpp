// The library's entry: no library is loaded or freed here (the loader lock
// is held); the redirection library is bound and freed inside each export.
// At an unload the query client's and the redirection's records are given
// back, so that a host that loads the library per call keeps nothing.
#include <windows.h>

#include "monitor/core/registry/redir_library.h"
#include "monitor/query64/dll/query_client.h"

namespace {
HMODULE g_module = nullptr;  // written only by the loader, before and after any export
}

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) g_module = module;
  if (reason == DLL_PROCESS_DETACH) {
    g_module = nullptr;
    // Not at the process's end (reserved set): other threads stopped there,
    // perhaps inside a call.
    if (!reserved) {
      ferrox::ReleaseQueryClient();
      pellark::ReleaseRedirectionState();
    }
  }
  return TRUE;
}
