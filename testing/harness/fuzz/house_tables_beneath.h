// The installed house set (see installed_house_set.h) beneath tables a fuzz
// target puts in front of it: a table given here is found first, as if it
// had replaced the house one; every other lookup reaches the house set.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "common/platform/resources.h"
#include "testing/harness/fuzz/installed_house_set.h"

namespace fuzzing {

class HouseTablesBeneath : public common::ResourceSource {
 public:
  explicit HouseTablesBeneath(const void* module) : house_(InstalledHouseSet(module)) {}
  void Replace(const void* module, uint32_t type, uint32_t id, std::vector<uint8_t> bytes) {
    given_.Add(module, type, id, std::move(bytes));
  }
  bool Find(const void* module, uint32_t type, uint32_t id, common::ResourceBytes& out) override {
    return given_.Find(module, type, id, out) || house_.Find(module, type, id, out);
  }

 private:
  common::InMemoryResources& house_;
  common::InMemoryResources given_;
};

}  // namespace fuzzing
