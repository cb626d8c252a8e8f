// Any bytes as a bitmap resource: the check never reads past them, and what
// it accepts lies within them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "monitor/ui/owner_drawn/owner_drawn_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pellark::DibLayout d;
  if (pellark::ReadDibLayout(data, size, &d)) {
    if (d.pixelOffset + d.pixelBytes > size || d.width < 1 || d.height < 1) std::abort();
  }
  return 0;
}
