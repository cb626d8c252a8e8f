// Any bytes as an ICC profile: the reader may refuse them but never read
// outside them, and a profile it accepts is applied to a small ink table
// (with an extra-gray table), which must end without a fault either way.
// The profile is read where libFuzzer put it, a buffer of its exact size
// (a copy would add nothing).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "render/halftone/icc/apply_icc_table.h"
#include "render/halftone/icc/icc_grid_nodes.h"
#include "render/halftone/icc/icc_profile_reader.h"
#include "testing/harness/fuzz/recycling_memory.h"
#include "testing/harness/fuzz/reused_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  fuzzing::UseRecyclingMemory();  // the profile's table and the work areas on every call
  static fuzzing::ReusedRecord<dithra::LutSeparation> separations;
  static fuzzing::ReusedRecord<dithra::HtParamRecord> records;
  dithra::LutSeparation* s = &separations.Zeroed();
  dithra::HtParamRecord* r = &records.Zeroed();
  s->record = r;
  s->iccProfileId = 1;
  s->icc.iptg[2] = 1;
  constexpr uint32_t kNodes = 5, kInks = 3;
  const uint8_t positions[kNodes] = {0, 60, 128, 190, 255};
  r->gridR = r->gridG = r->gridB = kNodes;
  r->gridW = 1;
  r->inkCount = kInks;
  for (uint8_t* axis : {r->nodesR, r->nodesG, r->nodesB}) std::memcpy(axis, positions, kNodes);
  r->encoding[0] = 1;
  r->blackStart = 336;
  r->blackEnd = 112;
  std::vector<uint8_t> table(kNodes * kNodes * kNodes * kInks), copy(table.size());
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(i * 37);
  r->inkTable = table.data();
  s->icc.gridCopy = copy.data();
  dithra::ExtraGrayTable gray{};
  std::vector<uint16_t> grayValues(4 * kInks, 100);
  gray.bits = 8, gray.encoding = 1, gray.count = 4, gray.channels = kInks;
  const uint8_t grayAt[4] = {0, 64, 200, 255};
  std::memcpy(gray.positions, grayAt, 4);
  gray.values = grayValues.data();
  r->extraGray = &gray;

  if (dithra::ReadIccProfile(s, bytes, size) == 0) {
    if (s->icc.table) {
      dithra::ApplyIccTable(s);
    } else {
      dithra::UseIccGridNodes(s);
    }
  }
  dithra::HtMemRelease(s->icc.tableBlock);
  return 0;
}
