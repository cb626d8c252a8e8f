// Any bytes as a tagged parameter block: every offset must be held to the data.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "render/halftone/mode7/tagged_param_block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto record = std::make_unique<dithra::InkParamRecord>();
  dithra::ReadTaggedParamBlock(data, size, *record);
  return 0;
}
