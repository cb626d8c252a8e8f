// Any bytes through the image reader: a refusal or an image whose pixels
// match its size, never a read past the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/render_page/page_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  render_page::PageImage image;
  std::string error;
  if (render_page::ReadPnm(data, size, image, &error)) {
    if (image.width < 1 || image.height < 1 || image.width > render_page::kMaxImageSide ||
        image.height > render_page::kMaxImageSide || image.pixels.size() != image.stride() * image.height) {
      std::abort();
    }
  } else if (error.empty()) {
    std::abort();
  }
  return 0;
}
