// A lookup-table separation with a seeded random ink table, set up as the
// resampling finds it after the colour table (layout, gamma, matrices, tone
// curve), and parameter list items of the test's choosing.
#pragma once

#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "testing/harness/dithra/ink_table_separation.h"

namespace dithra_test {

struct LutFixture : InkTableSeparation {
  std::vector<uint8_t> paramList;

  LutFixture(const std::vector<uint8_t>& nr, const std::vector<uint8_t>& ng, const std::vector<uint8_t>& nb,
             uint32_t inks, uint32_t seed)
      : InkTableSeparation(nr, ng, nb, inks) {
    std::mt19937 rng(seed);
    for (uint64_t i = 0; i < TableBytes(); ++i) record->inkTable[i] = static_cast<uint8_t>(rng());

    dithra::LutSeparation& s = *sep;
    s.pixelStride = 4, s.offsetR = 1, s.offsetG = 2, s.offsetB = 3;
    s.gamma = 150;
    s.selectionVersion = 500;
    s.clutAId = s.clutBId = s.gammaClutId = dithra::kNoCodeId;
    s.toneCurve[0] = 255;
    for (int i = 0; i < 9; i += 4) s.spaceMatrix[i] = s.clutMatrix[i] = 16384;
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
