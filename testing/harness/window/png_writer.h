// Writes 8-bit RGB images as PNG files that any viewer and ImageMagick read:
// unfiltered rows in stored (uncompressed) deflate blocks. Window captures
// are small, so size does not matter and the writer stays short.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace window {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // rows top-down, 3 bytes per pixel

  uint32_t Pixel(int x, int y) const;  // 0x00RRGGBB
};

// The PNG bytes of `image`; empty when the image's size and pixels disagree.
std::vector<uint8_t> EncodePng(const RgbImage& image);

// False when the file cannot be written whole.
bool WritePng(const std::string& path, const RgbImage& image);

}  // namespace window
