// What a family of tables writes into: the type-2000 resources of one house
// set, by code id, packed or raw, and the resource library underneath for
// tables of other types (pass tables).
#pragma once

#include <cstdint>
#include <vector>

#include "testing/fixtures/halftone_data/halftone_data_builder.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "tools/house_data/house_modes.h"

namespace house_data {

class HouseSet {
 public:
  explicit HouseSet(HouseInks inks) : inks_(inks) {}

  HouseInks inks() const { return inks_; }

  // A halftone resource packed as data (B9).
  void AddPacked(int32_t codeId, const std::vector<uint8_t>& bytes) { halftone_.AddPacked(codeId, bytes); }
  // A colour table packed as a colour table (BA): `planar` is the table as it
  // reads before the library's re-layout.
  void AddPackedColorTable(int32_t codeId, const std::vector<uint8_t>& planar) {
    halftone_.AddPackedColorTable(codeId, planar);
  }
  // Any other resource, by type and resource id.
  void AddResource(uint32_t type, uint32_t id, std::vector<uint8_t> bytes) {
    halftone_.library().Add(type, id, std::move(bytes));
  }

  const fixtures::ResourceLibraryBuilder& library() const { return halftone_.library(); }

 private:
  HouseInks inks_;
  fixtures::HalftoneDataBuilder halftone_;
};

}  // namespace house_data
