#include "ui/controls/library/library_entry.h"

#include "ui/controls/library/control_classes.h"

namespace controls {
namespace {

// The library's own module, kept from attach to detach.
HINSTANCE g_module = nullptr;

}  // namespace

BOOL ControlLibraryEntry(HINSTANCE module, DWORD reason, int inkIds) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      g_module = module;
      RegisterControlClasses(module, inkIds);
      break;
    case DLL_PROCESS_DETACH:
      UnregisterControlClasses(g_module ? g_module : module);
      break;
    default:
      break;
  }
  return TRUE;
}

}  // namespace controls
