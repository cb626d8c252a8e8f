// Puts the images of a tagged job back together: each decoded image is
// pasted at its "mkim" place (columns X..X+W-1; the drawn lines Y..Y+H-1,
// image line Y-J first), onto a white page that grows to hold them all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testing/harness/stream/tagged_reader.h"

namespace stream {

// 8-bit samples, `channels` per pixel (1 grey, 3 R G B), row after row.
struct Raster {
  int32_t width = 0;
  int32_t height = 0;
  int32_t channels = 1;
  std::vector<uint8_t> samples;

  uint8_t At(int32_t x, int32_t y, int32_t c) const {
    return samples[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                       static_cast<size_t>(channels) +
                   static_cast<size_t>(c)];
  }
};

// The number of components the JPEG stream's frame header gives, 0 when it
// has none.
int32_t JpegComponents(const std::vector<uint8_t>& jpeg);

// A white page big enough for every image.
Raster BlankPageFor(const std::vector<TaggedImage>& images, int32_t channels);

// Pastes `decoded` (the image's JPEG decoded; its frame may be wider than W)
// at the image's place. False when the decoded image is smaller than the
// place says or its channel count differs from the page's.
bool PasteImage(Raster& page, const TaggedImage& image, const Raster& decoded, std::string* error = nullptr);

// Binary PGM (1 channel) or PPM (3 channels), maxval 255.
bool WritePnm(const std::string& path, const Raster& raster);

}  // namespace stream
