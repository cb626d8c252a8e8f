// The engine's stage handler in the resource chain: two load steps, then
// the noise seeded for the first page.
#include "render/halftone/engine1/load_steps.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {

uint32_t LoadStep2(HtEngine1& e, const uint8_t* data, size_t size, int32_t* nextId) {
  uint32_t code = ReadMatrixBlock(e, data, size);
  if (code != kOk) return code;
  code = BuildDotLevelTables(e);
  if (code != kOk) return code;
  HtEngine1Work& w = *e.work;
  for (int32_t& m : w.margins) m = 0;
  // The middle dot-level set serves every line.
  static constexpr int32_t kRanges[6] = {0, 0, 0, 0x7FFFFFFE, 0x7FFFFFFE, 0x7FFFFFFE};
  for (int32_t i = 0; i < 6; ++i) w.zoneEnds[i] = w.zoneBounds[i] = kRanges[i];
  if (e.config.extraTable == 0) {
    *nextId = -1;
    return kOk;
  }
  if (e.config.outBits == 1) return kBadData;
  *nextId = static_cast<int32_t>(e.record1.rowValues[0]);
  return kOk;
}

uint32_t LoadHtEngine1Stage(HtEngine1& e, const uint8_t* data, size_t size, int32_t* nextId) {
  if (e.readyCode != kReadyOneBit && e.readyCode != kReadyTwoBit) return kOk;
  if ((e.config.mode != 1 && e.config.mode != 3) || (e.config.outBits != 1 && e.config.outBits != 2)) {
    return kBadArgument;
  }
  const uint32_t step = ++e.loadCalls;
  uint32_t code = kBadData;
  if (step == 1) {
    code = LoadStep1(e, nextId);  // the HT-id resource itself is not read
  } else if (step == 2) {
    code = LoadStep2(e, data, size, nextId);
  }
  if (e.work) {
    SeedRandom(&e.work->randomState);
    e.work->lastLine = -4;
  }
  return code;
}

}  // namespace dithra
