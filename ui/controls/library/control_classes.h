// Registers and unregisters the two window classes of the control library.
#pragma once

#include <windows.h>

namespace controls {

// "NVInkMeterLIB" (for `inkIds` 12 or 14) and "NVTrackBarLIB"; the results
// are not checked: a class already registered stays as it is.
void RegisterControlClasses(HINSTANCE module, int inkIds);
void UnregisterControlClasses(HINSTANCE module);

}  // namespace controls
