// The library entry. It runs under the loader lock: nothing here loads or
// frees a library or touches the registry. The trace switch is read by the
// first export instead (trace_switch.cpp).
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
  (void)module;
  (void)reason;
  (void)reserved;
  return TRUE;
}
