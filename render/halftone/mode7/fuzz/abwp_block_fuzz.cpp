// Any bytes as an AbwpBlock at the end of the separation's chain, over a
// separation whose configuration text and dot tables come from the input's
// first bytes: the correction may refuse them but never reads outside the
// block, and what it writes stays a curve value.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "render/halftone/mode7/abwp_block.h"
#include "render/halftone/mode7/mode7_separation.h"
#include "testing/harness/fuzz/reused_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  constexpr size_t kSetup = 24;
  if (size < kSetup) return 0;
  // Cleared once: every field the correction reads is set below.
  static fuzzing::ReusedRecord<dithra::Mode7Separation> record;
  static dithra::Mode7Separation& s = record.Zeroed();
  static const bool tables = [] {
    for (int k = 0; k < 8; ++k) {
      for (int32_t row = 0; row < 512; ++row) {
        for (int c = 0; c < 3; ++c) s.dotTables.tables[k][3 * row + c] = (row * (c + 1) * (k + 1)) & 0xFFF;
      }
    }
    return true;
  }();
  (void)tables;
  dithra::IcData7State& ic = s.icData;
  ic.inkNum = 8;
  ic.idRow = bytes[0] % 5;
  ic.mode.kind = bytes[1] % 4;
  const char letters[4] = {'a', 'm', 'n', 'x'};
  for (int i = 0; i < 3; ++i) ic.mode.letters[i] = letters[bytes[2 + i] % 4];
  for (int i = 0; i < 4; ++i) ic.mode.numbers[i] = static_cast<int8_t>(bytes[5 + i]);
  for (int i = 0; i < 5; ++i) ic.defaults[i] = static_cast<int8_t>(bytes[9 + i]);
  for (int k = 0; k < 8; ++k) {
    ic.pairFirst[k] = bytes[14 + k] % 10;
    ic.pairSecond[k] = bytes[14 + k] / 10 % 10;
    for (int r = 0; r < 4; ++r) ic.idRows[r][k] = 40 + r + k;
    for (int r = 0; r < 5; ++r) s.cwRecords.records[r][k] = static_cast<int8_t>(bytes[22] + bytes[23] * r - k);
  }
  for (int c = 0; c < 3; ++c) s.dotTables.dotWeights[c] = c + 1;
  for (size_t i = 0; i < dithra::kInkCurveValues; ++i) s.record.ink.inkCurves[i] = static_cast<uint16_t>(i * 31);

  std::vector<uint8_t> block(bytes + kSetup, bytes + size);
  block.shrink_to_fit();  // exact size: any read past the end is caught
  if (block.size() < 2) return 0;
  const int32_t count = static_cast<int16_t>(block[0] | (block[1] << 8));
  if (count < 0 || 2 + 2 * static_cast<size_t>(count) > block.size()) return 0;
  const size_t columnsAt = 2 + 2 * static_cast<size_t>(count);
  dithra::LoadAbwpBlock(s, dithra::AbwpBlock{dithra::BlockFields(block.data() + 2, 2 * static_cast<size_t>(count)),
                                              dithra::BlockFields(block.data() + columnsAt, block.size() - columnsAt)});
  return 0;
}
