// The caller's side of a round trip: a page of smooth colour ramps, cut into
// bands of the colour type's pixels with a border of junk around them.
#pragma once

#include <cstdint>
#include <vector>

#include "render/backend/records/page_records.h"

namespace chromel::tagged_test::pages {

constexpr uint8_t kBorderJunk = 0x33;  // border pixels that must never be printed

// The caller's page: R, G, B per pixel (grey pages use R).
struct SourcePage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* At(int32_t x, int32_t y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// Smooth ramps that fold back at the ends (no jumps), different per channel.
inline SourcePage Pattern(int32_t width, int32_t height, int32_t seed) {
  SourcePage page{width, height, {}};
  page.rgb.resize(static_cast<size_t>(width) * height * 3);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      for (int32_t c = 0; c < 3; ++c) {
        const int32_t t = (x * (2 + c) + y * (3 - c) + 60 * c + seed) % 510;
        page.rgb[(static_cast<size_t>(y) * width + x) * 3 + c] = static_cast<uint8_t>(t < 256 ? t : 509 - t);
      }
  return page;
}

inline int32_t PixelBytes(int32_t colourType) { return colourType == 0 ? 1 : colourType == 2 ? 3 : 4; }

// The bytes of one caller pixel of the colour type.
inline void PutPixel(uint8_t* out, const uint8_t* rgb, int32_t colourType) {
  switch (colourType) {
    case 0:
      out[0] = rgb[0];
      break;
    case 2:  // B, G, R
      out[0] = rgb[2];
      out[1] = rgb[1];
      out[2] = rgb[0];
      break;
    default:  // R, G, B and a fourth byte nobody reads
      out[0] = rgb[0];
      out[1] = rgb[1];
      out[2] = rgb[2];
      out[3] = 0x5A;
  }
}

// Page lines [from, to) as the caller sends them: `margin` border pixels
// left and right, and, for the page's first band, `margin` border lines
// above the page.
struct CallerBand {
  std::vector<uint8_t> pixels;
  int32_t stride = 0;
  BandRect rect{};  // the band's place, in the caller's band coordinates
};

inline CallerBand MakeBand(const SourcePage& page, int32_t colourType, int32_t from, int32_t to, int32_t margin) {
  CallerBand band;
  const int32_t size = PixelBytes(colourType);
  const int32_t width = page.width + 2 * margin;
  const int32_t top = from == 0 ? 0 : from + margin;
  const int32_t lines = from == 0 ? to + margin : to - from;
  band.stride = width * size;
  band.rect = BandRect{0, top, width, top + lines};
  band.pixels.assign(static_cast<size_t>(band.stride) * lines, kBorderJunk);
  for (int32_t k = 0; k < lines; ++k) {
    const int32_t y = top - margin + k;
    if (y < 0 || y >= page.height) continue;
    for (int32_t x = 0; x < page.width; ++x) {
      PutPixel(&band.pixels[static_cast<size_t>(k) * band.stride + static_cast<size_t>(x + margin) * size], page.At(x, y),
               colourType);
    }
  }
  return band;
}

}  // namespace chromel::tagged_test::pages
