// A band writer over a recorded output, with its stream read back into
// tagged commands and images.
#pragma once

#include <string>
#include <vector>

#include "render/backend/tagged/jpeg_band_writer.h"
#include "testing/harness/chromel/tagged_test_support.h"
#include "testing/harness/stream/tagged_reader.h"

namespace chromel::tagged_test {

class BandWriterRig {
 public:
  explicit BandWriterRig(int32_t pageLength = 1000)
      : out(false), set(TaggedSetup{360, 360, 720, 720, 800, 1000, 700, pageLength, 0, 0}), bands(out.output, set, pageLength) {}

  RecordedOutput out;
  TaggedCommandSet set;
  JpegBandWriter bands;

  std::vector<stream::TaggedItem> Items() {
    const std::vector<uint8_t> sent = out.Sent();
    std::vector<stream::TaggedItem> items;
    std::string error;
    if (!stream::SplitTagged(sent.data(), sent.size(), items, &error)) ADD_FAILURE() << error;
    return items;
  }
  std::vector<stream::TaggedImage> Images() {
    std::vector<stream::TaggedImage> images;
    std::string error;
    if (!stream::CollectImages(Items(), images, &error)) ADD_FAILURE() << error;
    return images;
  }
};

// "X Y W H J" of an image, for comparing places at a glance.
inline std::string PlaceOf(const stream::TaggedImage& image) {
  return std::to_string(image.x) + " " + std::to_string(image.y) + " " + std::to_string(image.w) + " " +
         std::to_string(image.h) + " " + std::to_string(image.j);
}

inline std::vector<std::string> Places(const std::vector<stream::TaggedImage>& images) {
  std::vector<std::string> out;
  for (const auto& image : images) out.push_back(PlaceOf(image));
  return out;
}

// A grey band of `lines` lines of `width` pixels, `stride` bytes apart, each
// pixel the value of its page line (first line `firstLine`).
inline std::vector<uint8_t> LineNumberedBand(int32_t width, int32_t stride, int32_t lines, int32_t firstLine) {
  std::vector<uint8_t> pixels(static_cast<size_t>(stride) * lines, 0);
  for (int32_t y = 0; y < lines; ++y)
    for (int32_t x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * stride + x] = static_cast<uint8_t>(firstLine + y);
  return pixels;
}

}  // namespace chromel::tagged_test
