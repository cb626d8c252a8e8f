#include "ui/controls/library/control_class_use.h"

#include <map>
#include <mutex>

#include "ui/controls/library/control_classes.h"

namespace controls {
namespace {

// The holds per module. Registering and unregistering happen under the
// lock, so a class is never taken away between another hold's count and
// its registration.
std::mutex& HoldsLock() {
  static std::mutex lock;
  return lock;
}

std::map<HINSTANCE, int>& Holds() {
  static std::map<HINSTANCE, int> holds;
  return holds;
}

}  // namespace

ControlClassUse::ControlClassUse(HINSTANCE module, int inkIds) : module_(module) {
  std::lock_guard<std::mutex> lock(HoldsLock());
  if (Holds()[module_]++ == 0) RegisterControlClasses(module_, inkIds);
}

ControlClassUse::~ControlClassUse() { Release(); }

void ControlClassUse::Release() {
  std::lock_guard<std::mutex> lock(HoldsLock());
  auto found = Holds().find(module_);
  if (held_) {
    held_ = false;
    if (found != Holds().end() && --found->second == 0) {
      Holds().erase(found);
      found = Holds().end();
    }
  }
  if (found == Holds().end()) UnregisterControlClasses(module_);
}

}  // namespace controls
