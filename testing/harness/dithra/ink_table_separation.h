// A lookup-table separation with its record and an ink table on the axes of
// the test's choosing, the table's and the extra gray's blocks taken from the
// memory seam as the separation's own are. The resampling and the profile
// tests build on it.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "render/halftone/lut_records/lut_separation.h"
#include "render/halftone/support/memory.h"

namespace dithra_test {

// Positions 0..255 of `count` nodes spread evenly.
inline std::vector<uint8_t> EvenPositions(uint32_t count) {
  std::vector<uint8_t> nodes;
  for (uint32_t i = 0; i < count; ++i) nodes.push_back(static_cast<uint8_t>(i * 255 / (count - 1)));
  return nodes;
}

struct InkTableSeparation {
  std::unique_ptr<dithra::LutSeparation> sep = std::make_unique<dithra::LutSeparation>();
  std::unique_ptr<dithra::HtParamRecord> record = std::make_unique<dithra::HtParamRecord>();
  dithra::ExtraGrayTable gray{};

  // The ink table's bytes are left as the memory seam gives them.
  InkTableSeparation(const std::vector<uint8_t>& nr, const std::vector<uint8_t>& ng, const std::vector<uint8_t>& nb,
                     uint32_t inks) {
    dithra::HtParamRecord& r = *record;
    r.gridR = static_cast<int32_t>(nr.size());
    r.gridG = static_cast<int32_t>(ng.size());
    r.gridB = static_cast<int32_t>(nb.size());
    r.gridW = 1;
    std::memcpy(r.nodesR, nr.data(), nr.size());
    std::memcpy(r.nodesG, ng.data(), ng.size());
    std::memcpy(r.nodesB, nb.data(), nb.size());
    r.inkCount = inks;
    void* address = nullptr;
    dithra::HtMemAllocLocked(TableBytes(), 0, &r.inkTableBlock, &address);
    r.inkTable = static_cast<uint8_t*>(address);
    sep->record = record.get();
  }
  InkTableSeparation(const InkTableSeparation&) = delete;
  InkTableSeparation& operator=(const InkTableSeparation&) = delete;
  ~InkTableSeparation() {
    dithra::HtMemRelease(record->inkTableBlock);
    // Null once the code under test has released the extra gray.
    dithra::HtMemRelease(gray.valuesBlock);
  }

  uint64_t TableBytes() const {
    return uint64_t(record->gridR) * record->gridG * record->gridB * record->inkCount;
  }
  std::vector<uint8_t> Table() const { return std::vector<uint8_t>(record->inkTable, record->inkTable + TableBytes()); }

  // An 8-bit extra-gray table with encoding 1 at `positions`, values
  // v / (channel + 1), as the record's.
  void UseGray(const std::vector<uint8_t>& positions, uint32_t gamma = 0) {
    gray.bits = 8;
    gray.encoding = 1;
    gray.count = static_cast<uint32_t>(positions.size());
    gray.channels = record->inkCount;
    gray.gamma = gamma;
    std::memcpy(gray.positions, positions.data(), positions.size());
    void* address = nullptr;
    dithra::HtMemAllocLocked(uint64_t{gray.count} * gray.channels * 2, 0, &gray.valuesBlock, &address);
    gray.values = static_cast<uint16_t*>(address);
    for (uint32_t p = 0; p < gray.count; ++p) {
      for (uint32_t c = 0; c < gray.channels; ++c) {
        gray.values[p * gray.channels + c] = static_cast<uint16_t>(positions[p] / (c + 1));
      }
    }
    record->extraGray = &gray;
  }
};

}  // namespace dithra_test
