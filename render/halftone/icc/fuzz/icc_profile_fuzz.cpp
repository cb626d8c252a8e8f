// Any bytes as an ICC profile: the reader may refuse them but never read
// outside them, and a profile it accepts is applied to a small ink table
// (with an extra-gray table), which must end without a fault either way.
// The profile is read where libFuzzer put it, a buffer of its exact size
// (a copy would add nothing). The ink table is laid out after the read, with
// as many nodes per axis as the profile's own node list gives when that is
// five or fewer (the apply step refuses any other count), else three: the
// rebuild's work grows with the cube of the count, and a few nodes already
// reach every branch between them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "render/halftone/icc/apply_icc_table.h"
#include "render/halftone/icc/icc_grid_nodes.h"
#include "render/halftone/icc/icc_profile_reader.h"
#include "testing/harness/fuzz/recycling_memory.h"
#include "testing/harness/fuzz/reused_record.h"

namespace {

constexpr uint32_t kInks = 3;
constexpr uint32_t kMaxNodes = 5;

// Node positions for 2 to 5 nodes, unevenly spaced as a real grid may be.
constexpr uint8_t kPositions[kMaxNodes + 1][kMaxNodes] = {
    {}, {}, {0, 255}, {0, 128, 255}, {0, 90, 170, 255}, {0, 60, 128, 190, 255}};

uint32_t InkGridNodes(const dithra::IccState& icc) {
  const uint32_t given = icc.gridSize[0];
  return icc.grdiKind != 0 && given >= 2 && given <= kMaxNodes ? given : 3;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  fuzzing::UseRecyclingMemory();  // the profile's table and the work areas on every call
  static fuzzing::ReusedRecord<dithra::LutSeparation> separations;
  static fuzzing::ReusedRecord<dithra::HtParamRecord> records;
  dithra::LutSeparation* s = &separations.Zeroed();
  dithra::HtParamRecord* r = &records.Zeroed();
  s->record = r;
  s->iccProfileId = 1;
  s->icc.iptg[2] = 1;
  if (dithra::ReadIccProfile(s, bytes, size) != 0) {
    dithra::HtMemRelease(s->icc.tableBlock);
    return 0;
  }
  if (!s->icc.table) {
    dithra::UseIccGridNodes(s);
    dithra::HtMemRelease(s->icc.tableBlock);
    return 0;
  }

  const uint32_t nodes = InkGridNodes(s->icc);
  r->gridR = r->gridG = r->gridB = static_cast<int32_t>(nodes);
  r->gridW = 1;
  r->inkCount = kInks;
  for (uint8_t* axis : {r->nodesR, r->nodesG, r->nodesB}) std::memcpy(axis, kPositions[nodes], nodes);
  r->encoding[0] = 1;
  r->blackStart = 336;
  r->blackEnd = 112;
  std::vector<uint8_t> table(nodes * nodes * nodes * kInks), copy(table.size());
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

  dithra::ApplyIccTable(s);
  dithra::HtMemRelease(s->icc.tableBlock);
  return 0;
}
