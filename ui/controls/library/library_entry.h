// The entry of a control library: registers the classes when a process
// loads it, unregisters them when it unloads; thread notifications do
// nothing; the answer is always 1.
#pragma once

#include <windows.h>

namespace controls {

BOOL ControlLibraryEntry(HINSTANCE module, DWORD reason, int inkIds);

}  // namespace controls
