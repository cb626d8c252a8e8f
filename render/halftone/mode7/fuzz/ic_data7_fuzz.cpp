// Any bytes as the ink-configuration text, read for ink set 9 at 720 x 720.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "render/halftone/mode7/ic_data7.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto state = std::make_unique<dithra::IcData7State>();
  dithra::ParseIcData7(data, size, dithra::IcDataJob{9, "", 720, 720}, state.get());
  return 0;
}
