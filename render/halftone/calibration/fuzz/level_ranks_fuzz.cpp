// Any bytes as the ink curve block the multi-column rank modes read once
// more for its dot sizes, under any rank record the ic_data text can give
// (mode, column weights, limits, measured and reference ranks): the reader
// never reads outside the block, and the weighing stays inside 64 bits.
//
// Input: a header of kHeaderBytes (mode, three weights, the lowest id and
// both limits as u32, the two ink counts, the measured and reference rows),
// then the block.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/byte_reader.h"
#include "render/halftone/calibration/level_ranks.h"
#include "testing/harness/fuzz/reused_record.h"

namespace {

constexpr size_t kRowBytes = 3 * dithra::kRankInks;
constexpr size_t kHeaderBytes = 1 + 12 + 12 + 2 + 2 * kRowBytes;

void Rows(dithra::RankBlock& block, uint8_t count, const uint8_t* rows) {
  block.count = count % (dithra::kRankInks + 2);  // a count beyond the rows is clamped by the reader
  block.columns = 3;
  for (uint32_t c = 0; c < 3; ++c) std::memcpy(block.rows[c], rows + c * dithra::kRankInks, dithra::kRankInks);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < kHeaderBytes) return 0;
  static fuzzing::ReusedRecord<dithra::RankCalibration> records;
  dithra::RankCalibration& cal = records.Zeroed();
  const uint8_t* h = bytes;
  cal.mode = h[0] % 6;
  for (int c = 0; c < 3; ++c) cal.channelWeights[c] = static_cast<int32_t>(common::LoadU32LE(h + 1 + 4 * c));
  cal.idLowest = common::LoadU32LE(h + 13);
  cal.rankUpper = common::LoadU32LE(h + 17);
  cal.rankLower = common::LoadU32LE(h + 21);
  Rows(cal.measured, h[25], h + 27);
  Rows(cal.reference, h[26], h + 27 + kRowBytes);
  std::vector<uint8_t> block(bytes + kHeaderBytes, bytes + size);
  block.shrink_to_fit();  // exact size: any read past the end is caught
  dithra::LoadLevelRanks(cal, block.empty() ? nullptr : block.data(), block.size());
  return 0;
}
