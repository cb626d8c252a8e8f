// The page image the tool renders: 8-bit samples, one (grey) or three (RGB)
// per pixel, lines top to bottom without padding. Read from a binary PGM (P5)
// or PPM (P6) file, which comes from outside: every header value is checked
// and every read bounded by the bytes actually given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace render_page {

struct PageImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t channels = 0;  // 1 grey, 3 RGB
  std::vector<uint8_t> pixels;

  size_t stride() const { return static_cast<size_t>(width) * static_cast<size_t>(channels); }
  const uint8_t* Line(int32_t y) const { return pixels.data() + static_cast<size_t>(y) * stride(); }
};

// The largest page either way, in pixels: the paper size reaches the
// printer as a 16-bit value, doubled at the lowest resolution.
constexpr int32_t kMaxImageSide = 8192;
// The largest header (comments included) before the pixel data.
constexpr size_t kMaxHeaderBytes = 4096;
// No larger file is read at all.
constexpr size_t kMaxImageFileBytes = kMaxHeaderBytes + size_t{3} * kMaxImageSide * kMaxImageSide;

// Reads a P5 or P6 image with a maximum sample value of 1 to 255; samples are
// scaled to 0..255 (values above the maximum count as the maximum). Bytes
// after the first image are ignored. False with a reason on anything else.
bool ReadPnm(const uint8_t* data, size_t size, PageImage& out, std::string* error);

}  // namespace render_page
