// The threshold-matrix block reader on arbitrary bytes: the first byte picks
// the engine's ink count (4, 6, 7 or 8), the rest is the block, copied to a
// buffer of its exact size so that any read past it shows.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/halftone/engine1/load_steps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static constexpr int32_t kInks[4] = {4, 6, 7, 8};
  std::unique_ptr<dithra::HtEngine1> engine(new dithra::HtEngine1());
  std::unique_ptr<dithra::HtEngine1Work> work(new dithra::HtEngine1Work());
  engine->work = work.get();
  work->inkCount = kInks[data[0] & 3];
  std::vector<uint8_t> block(data + 1, data + size);
  dithra::ReadMatrixBlock(*engine, block.data(), block.size());
  dithra::HtMemRelease(engine->buffers[dithra::kSlotMatrix].block);
  return 0;
}
