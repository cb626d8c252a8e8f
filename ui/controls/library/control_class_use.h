// One user's hold on the two control classes under a module. Windows of
// several threads register the classes under one module (status windows of
// two printers share the resource library): the first hold registers them,
// and only when no hold is left are they unregistered, so one window's end
// never takes them from a window another thread is making from the same
// template.
#pragma once

#include <windows.h>

namespace controls {

class ControlClassUse {
 public:
  // Registers the classes under `module` (for `inkIds` 12 or 14) unless
  // another hold on that module keeps them already.
  ControlClassUse(HINSTANCE module, int inkIds);
  ~ControlClassUse();
  ControlClassUse(const ControlClassUse&) = delete;
  ControlClassUse& operator=(const ControlClassUse&) = delete;

  // Gives this hold back (once, however often it is called) and, when no
  // hold on the module is left, unregisters the classes. That fails while
  // windows of the classes still exist, so a later call, after they have
  // gone, tries again.
  void Release();

 private:
  HINSTANCE module_;
  bool held_ = true;
};

}  // namespace controls
