// The library's entry: nothing is loaded or freed here (the loader lock is
// held); the redirection library is bound and freed inside each export.
#include <windows.h>

namespace {
HMODULE g_module = nullptr;  // written only by the loader, before and after any export
}

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = module;
  if (reason == DLL_PROCESS_DETACH) g_module = nullptr;
  return TRUE;
}
