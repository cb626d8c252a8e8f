// The threshold-matrix block reader on arbitrary bytes: the first byte picks
// the engine's ink count (4, 6, 7 or 8), the rest is the block, copied to a
// buffer of its exact size so that any read past it shows.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/halftone/engine1/load_steps.h"
#include "testing/harness/fuzz/reused_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static constexpr int32_t kInks[4] = {4, 6, 7, 8};
  static fuzzing::ReusedRecord<dithra::HtEngine1> engines;
  static fuzzing::ReusedRecord<dithra::HtEngine1Work> works;
  dithra::HtEngine1& engine = engines.Zeroed();
  dithra::HtEngine1Work& work = works.Zeroed();
  engine.work = &work;
  work.inkCount = kInks[data[0] & 3];
  std::vector<uint8_t> block(data + 1, data + size);
  dithra::ReadMatrixBlock(engine, block.data(), block.size());
  dithra::HtMemRelease(engine.buffers[dithra::kSlotMatrix].block);
  return 0;
}
