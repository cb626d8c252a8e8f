// Finding a resource in an ordered list of modules: the first module that
// holds {type, id} wins. Lookups go through the resource seam, so the native
// build answers from an in-memory table and every reader gets the real size.
#pragma once

#include <cstdint>
#include <vector>

#include "common/platform/resources.h"

namespace chromel {

class ResourceFinder {
 public:
  virtual ~ResourceFinder() = default;
  // False when no module holds the resource. (Not "FindResource": the
  // Windows headers define that name as a macro.)
  virtual bool FindResourceBytes(uint32_t id, uint32_t type, common::ResourceBytes& out) const = 0;
};

// Walks `modules` in order and stops at the first null entry.
bool FindInModules(const void* const* modules, int32_t count, uint32_t id, uint32_t type,
                   common::ResourceBytes& out);

// A finder over module keys that are already open (tests, and the native
// build, whose resources live in the in-memory table).
class ModuleListFinder : public ResourceFinder {
 public:
  explicit ModuleListFinder(std::vector<const void*> modules) : modules_(std::move(modules)) {}
  bool FindResourceBytes(uint32_t id, uint32_t type, common::ResourceBytes& out) const override {
    return FindInModules(modules_.data(), static_cast<int32_t>(modules_.size()), id, type, out);
  }

 private:
  std::vector<const void*> modules_;
};

}  // namespace chromel
