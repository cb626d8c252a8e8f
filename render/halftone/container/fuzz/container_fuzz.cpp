// Any bytes as a type-2000 resource, and as a colour table to re-lay out:
// neither may read or write outside the bytes given.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/halftone/container/read_container.h"
#include "render/halftone/container/relayout_color_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  // An exact-size copy, so the sanitizer sees any read past the end.
  std::vector<uint8_t> resource(bytes, bytes + size);
  dithra::UnpackContext* ctx = nullptr;
  if (dithra::CreateUnpackContext(&ctx) == 0) {
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    dithra::ReadContainer(ctx, resource.data(), resource.size(), &data, &dataSize);
    dithra::ReleaseUnpackContext(ctx);
  }
  if (size <= 1u << 20) {
    std::vector<uint8_t> table(bytes, bytes + size);
    dithra::RelayoutColorTable(table.data(), static_cast<int32_t>(table.size()));
  }
  return 0;
}
