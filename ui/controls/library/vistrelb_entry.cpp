// vistrelb.dll: the controls with ink ids 1 to 12.
#include <windows.h>

#include "ui/controls/library/library_entry.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  return controls::ControlLibraryEntry(module, reason, 12);
}
