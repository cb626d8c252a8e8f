// A lookup-table separation with an ink table of the test's choosing, its
// blocks taken from the memory seam as the separation's own are.
#pragma once

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "render/halftone/lut_records/lut_separation.h"
#include "render/halftone/support/memory.h"

namespace dithra_test {

inline std::vector<uint8_t> EvenNodes(uint32_t count) {
  std::vector<uint8_t> nodes;
  for (uint32_t i = 0; i < count; ++i) nodes.push_back(static_cast<uint8_t>(i * 255 / (count - 1)));
  return nodes;
}

struct LutFixture {
  std::unique_ptr<dithra::LutSeparation> sep = std::make_unique<dithra::LutSeparation>();
  std::unique_ptr<dithra::HtParamRecord> record = std::make_unique<dithra::HtParamRecord>();
  dithra::ExtraGrayTable gray{};
  std::vector<uint8_t> paramList;

  LutFixture(const std::vector<uint8_t>& nr, const std::vector<uint8_t>& ng, const std::vector<uint8_t>& nb,
             uint32_t inks, uint32_t seed) {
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
    std::mt19937 rng(seed);
    for (uint64_t i = 0; i < TableBytes(); ++i) r.inkTable[i] = static_cast<uint8_t>(rng());

    dithra::LutSeparation& s = *sep;
    s.record = record.get();
    s.pixelStride = 4, s.offsetR = 1, s.offsetG = 2, s.offsetB = 3;
    s.gamma = 150;
    s.selectionVersion = 500;
    s.clutAId = s.clutBId = s.gammaClutId = dithra::kNoCodeId;
    s.toneCurve[0] = 255;
    for (int i = 0; i < 9; i += 4) s.spaceMatrix[i] = s.clutMatrix[i] = 16384;
  }
  ~LutFixture() {
    dithra::HtMemRelease(record->inkTableBlock);
    if (record->extraGray) dithra::HtMemRelease(record->extraGray->valuesBlock);
  }

  uint64_t TableBytes() const {
    return uint64_t(record->gridR) * record->gridG * record->gridB * record->inkCount;
  }
  std::vector<uint8_t> Table() const { return std::vector<uint8_t>(record->inkTable, record->inkTable + TableBytes()); }

  // An extra-gray table whose values come from the memory seam.
  void UseGray(const std::vector<uint8_t>& positions, uint32_t gamma) {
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
      for (uint32_t c = 0; c < gray.channels; ++c) gray.values[p * gray.channels + c] = static_cast<uint16_t>(positions[p] / (c + 1));
    }
    record->extraGray = &gray;
  }

  // Parameter list items by id, each pointing at a u32 or at bytes.
  void UseParams(const std::vector<std::pair<uint32_t, const void*>>& items) {
    paramList.assign(sizeof(dithra::ParamList) + items.size() * sizeof(dithra::ParamItem), 0);
    dithra::ParamList header{static_cast<int32_t>(items.size()), 0};
    std::memcpy(paramList.data(), &header, sizeof header);
    for (size_t i = 0; i < items.size(); ++i) {
      dithra::ParamItem item{items[i].first, 0, items[i].second};
      std::memcpy(paramList.data() + sizeof header + i * sizeof item, &item, sizeof item);
    }
    sep->sep.paramList = reinterpret_cast<const dithra::ParamList*>(paramList.data());
  }
};

}  // namespace dithra_test
