/*
 * Looks up a resource by numeric type and id in a loaded module through the Windows resource
 * calls; on other platforms InMemoryResources takes that place behind ResourceSeam.
 */
#include "common/platform/resources.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace common {
namespace {

#ifdef _WIN32
class ModuleResources : public ResourceSource {
 public:
  bool Find(const void* module, uint32_t type, uint32_t id, ResourceBytes& out) override {
    HMODULE hmodule = static_cast<HMODULE>(const_cast<void*>(module));
    HRSRC info = ::FindResourceW(hmodule, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(type));
    if (!info) return false;
    HGLOBAL loaded = ::LoadResource(hmodule, info);
    if (!loaded) return false;
    const void* data = ::LockResource(loaded);
    if (!data) return false;
    // Points into the module itself, so it is valid only while the module stays loaded and must
    // not be freed.
    out.data = static_cast<const uint8_t*>(data);
    out.size = ::SizeofResource(hmodule, info);
    return true;
  }
};
using PlatformResources = ModuleResources;
#else
using PlatformResources = InMemoryResources;
#endif

}  // namespace

SeamSlot<ResourceSource>& ResourceSeam() {
  static PlatformResources platform;
  static SeamSlot<ResourceSource> slot(platform);
  return slot;
}

}  // namespace common
