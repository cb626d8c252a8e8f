// The resource seam: {module, type, id} -> bytes with their real size.
// Under Windows it is FindResource/SizeofResource on a loaded module; in the
// native build an in-memory map stands in. Readers always receive both the
// pointer and the size, and must not read past the size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "common/platform/seam.h"

namespace common {

struct ResourceBytes {
  const uint8_t* data = nullptr;
  size_t size = 0;
};

class ResourceSource {
 public:
  virtual ~ResourceSource() = default;
  // `module` is the module handle (HMODULE under Windows; any key natively).
  // False when the module has no such resource.
  virtual bool Find(const void* module, uint32_t type, uint32_t id, ResourceBytes& out) = 0;
};

SeamSlot<ResourceSource>& ResourceSeam();
inline ResourceSource& Resources() { return ResourceSeam().Active(); }

// An in-memory resource table: the native build's resources, and a test
// double under Windows.
class InMemoryResources : public ResourceSource {
 public:
  void Add(const void* module, uint32_t type, uint32_t id, std::vector<uint8_t> bytes) {
    table_[std::make_tuple(module, type, id)] = std::move(bytes);
  }
  bool Find(const void* module, uint32_t type, uint32_t id, ResourceBytes& out) override {
    auto it = table_.find(std::make_tuple(module, type, id));
    if (it == table_.end()) return false;
    out.data = it->second.data();
    out.size = it->second.size();
    return true;
  }

 private:
  std::map<std::tuple<const void*, uint32_t, uint32_t>, std::vector<uint8_t>> table_;
};

}  // namespace common
