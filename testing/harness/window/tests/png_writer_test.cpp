// The PNG writer checked against ImageMagick's reader: the decoded pixels
// must be the ones written, for a small image and for one whose data needs
// several stored blocks.
#include "testing/harness/window/png_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Asks for raw 8-bit RGB without a header, the same layout as the image's own bytes. Error output
// and exit status are dropped, so a failed run gives an empty or short result, which the caller's
// comparison catches. The path must not contain a single quote, as it is quoted for the shell.
std::vector<uint8_t> DecodeWithImageMagick(const std::string& path) {
  std::string command = "convert '" + path + "' -depth 8 rgb:- 2>/dev/null";
  std::vector<uint8_t> out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  uint8_t buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.insert(out.end(), buffer, buffer + n);
  pclose(pipe);
  return out;
}

// The three channels follow different rules, so swapped channels or axes show up: pixel (4, 2) is
// 28, 26, 6. Values wrap at 256, so x = 37 gives red 3.
window::RgbImage Pattern(int width, int height) {
  window::RgbImage image{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.rgb.push_back(static_cast<uint8_t>(x * 7));
      image.rgb.push_back(static_cast<uint8_t>(y * 13));
      image.rgb.push_back(static_cast<uint8_t>((x ^ y) & 0xFF));
    }
  }
  return image;
}

TEST(PngWriter, ImageMagickReadsBackThePixels) {
  struct Row { const char* name; int width; int height; };
  // 300 x 200 x 3 is 180000 bytes, while a stored deflate block holds at most 65535.
  const Row rows[] = {{"one pixel", 1, 1}, {"small", 5, 3}, {"several stored blocks", 300, 200}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    window::RgbImage image = Pattern(r.width, r.height);
    std::string path = "png_writer_test_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(window::WritePng(path, image));
    EXPECT_EQ(DecodeWithImageMagick(path), image.rgb);
    std::remove(path.c_str());
  }
}

TEST(PngWriter, RefusesAnImageWhoseSizeAndPixelsDisagree) {
  window::RgbImage image = Pattern(4, 4);
  image.rgb.pop_back();
  EXPECT_TRUE(window::EncodePng(image).empty());
  EXPECT_TRUE(window::EncodePng(window::RgbImage{}).empty());
}

TEST(PngWriter, PixelReadsRgb) {
  window::RgbImage image{2, 1, {1, 2, 3, 4, 5, 6}};
  EXPECT_EQ(image.Pixel(1, 0), 0x040506u);
}

}  // namespace
