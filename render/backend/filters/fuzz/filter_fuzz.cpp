// Any colour type, kind, strength and flag over a line of exactly the size
// the stage gives the filter (count pixels and one more byte): the filter
// must stay inside it, and inside the plane of count bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "render/backend/filters/filter_factory.h"

namespace {

size_t PixelBytes(int32_t colourType) {
  switch (colourType) {
    case 1:
    case 2:
      return 3;
    case 3:
    case 4:
    case 7:
      return 4;
    default:
      return 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const int32_t colourType = data[0] % 9;
  const int32_t kind = data[1] % 9;
  const int32_t strength = data[2] % 4;
  const bool flag = (data[3] & 1) != 0;
  const bool withPlane = (data[3] & 2) != 0;
  data += 4;
  size -= 4;
  const size_t pixelBytes = PixelBytes(colourType);
  const uint32_t count = static_cast<uint32_t>(size / pixelBytes);
  std::vector<uint8_t> line(count * pixelBytes + 1);
  if (count) std::memcpy(line.data(), data, count * pixelBytes);
  std::vector<uint8_t> plane(count ? count : 1);
  auto filter = chromel::MakeCorrectionFilter(colourType, kind, strength, flag);
  filter->Apply(line.data(), count, withPlane ? plane.data() : nullptr);
  return 0;
}
