// Any bytes as an HlcBlock: the reader may refuse them but never reads
// outside them, and what it accepts holds together for the rank average.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "render/halftone/calibration/density_curves.h"
#include "render/halftone/calibration/hlc_block.h"
#include "testing/harness/fuzz/reused_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 1) return 0;
  // The first byte picks the ink set and the output depth.
  const uint8_t options = bytes[0];
  std::vector<uint8_t> block(bytes + 1, bytes + size);
  block.shrink_to_fit();  // exact size: any read past the end is caught

  static fuzzing::ReusedRecord<dithra::DensityCalibration> records;
  dithra::DensityCalibration* d = &records.Zeroed();
  d->inkSet = options & 15;
  d->outBits = (options >> 4 & 1) + 1;
  std::strcpy(d->microText, "M1");
  std::strcpy(d->inkSetText, "CMYK8");
  if (dithra::ReadHlcBlock(*d, block.data(), block.size()) != 0 || d->slotsPerEntry == 0) return 0;
  d->valueCount = d->rankSlots * d->rankGroups * d->rankDotSizes;
  if (d->valueCount > dithra::kMaxDensityValues) return 0;
  for (int32_t i = 0; i < d->valueCount; ++i) d->values[i] = static_cast<uint32_t>(i);
  if (dithra::AverageRanks(*d) != 0) return 0;
  for (int32_t e = 0; e < d->entryCount; ++e) {
    if (d->ranks[d->rankGroup][e][0] < 0 || d->ranks[d->rankGroup][e][0] >= d->valueCount) __builtin_trap();
  }
  return 0;
}
