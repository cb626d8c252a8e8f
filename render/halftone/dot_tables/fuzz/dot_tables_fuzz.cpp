// Any bytes as a dot table block, through every reader of both sides: they
// may refuse it but never read outside it, and what the engine accepts stays
// on the kernels' scale.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/halftone/dot_tables/dot_table_block.h"
#include "testing/harness/fuzz/recycling_memory.h"
#include "testing/harness/fuzz/reused_record.h"

namespace {

struct Tables {
  int32_t sep[dithra::kSepDotSlots][dithra::kDotTableValues];
  int32_t sepWeights[3];
  int32_t weights[dithra::kEngineDotSlots][3];
  dithra::DotLevelSets sets;
  int32_t area[2][dithra::kDotTableValues];
};

void CheckScale(const int32_t* table) {
  for (int32_t r = 0; r < dithra::kDotRows; ++r) {
    const int32_t* row = table + 3 * r;
    if (row[0] < 0 || row[1] < 0 || row[2] < 0 || row[0] + row[1] + row[2] > dithra::kDotRowMax) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  fuzzing::UseRecyclingMemory();
  std::vector<uint8_t> block(bytes, bytes + size);
  block.shrink_to_fit();  // exact size: any read past the end is caught
  // The records are not cleared per input: every reader writes before it
  // reads, and the checks below look only at what a success wrote.
  static fuzzing::ReusedRecord<Tables> record;
  static Tables& t = record.Zeroed();
  dithra::ReadDotTablesV3(block.data(), block.size(), t.sep, t.sepWeights);
  dithra::ReadDotTablesV4(block.data(), block.size(), 9, t.sep, t.sepWeights);
  if (dithra::LoadEngineDotTablesV3(block.data(), block.size(), t.sepWeights, t.area) == 0) {
    CheckScale(t.area[0]);
    CheckScale(t.area[1]);
  }
  uint32_t split = 0;
  if (dithra::LoadEngineDotTablesV4(block.data(), block.size(), 1, t.weights, t.sets, 9, &split) == 0) {
    for (int32_t s = 0; s < dithra::kEngineDotSlots; ++s) {
      if (s < 8 || split) CheckScale(t.sets[s][1]);
    }
  }
  return 0;
}
