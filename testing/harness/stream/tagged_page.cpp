/*
 * Rebuilds page rasters from decoded images and saves them as PNM. A caller reads the channel
 * count from a JPEG header, sizes a white page over the images' places, then pastes each decoded
 * raster. The page must be sized from the same images first, because pasting refuses a place
 * beyond its edge instead of growing it.
 */
#include "testing/harness/stream/tagged_page.h"

#include <algorithm>
#include <cstdio>

namespace stream {

int32_t JpegComponents(const std::vector<uint8_t>& jpeg) {
  // Walk the segments after SOI up to the frame header.
  size_t pos = 2;
  while (pos + 4 <= jpeg.size()) {
    if (jpeg[pos] != 0xFF) return 0;
    const uint8_t marker = jpeg[pos + 1];
    const size_t length = static_cast<size_t>(jpeg[pos + 2]) << 8 | jpeg[pos + 3];
    // From the marker, a frame segment holds two marker bytes, two length bytes, one of precision
    // and four of height and width, so the component count is at offset 9.
    if (marker >= 0xC0 && marker <= 0xC3) return pos + 9 < jpeg.size() ? jpeg[pos + 9] : 0;
    if (marker == 0xDA) return 0;
    // The length counts its own two bytes but not the marker, hence the extra 2.
    pos += 2 + length;
  }
  return 0;
}

Raster BlankPageFor(const std::vector<TaggedImage>& images, int32_t channels) {
  Raster page;
  page.channels = channels;
  for (const TaggedImage& image : images) {
    page.width = std::max(page.width, image.x + image.w);
    page.height = std::max(page.height, image.y + image.h);
  }
  page.samples.assign(static_cast<size_t>(page.width) * static_cast<size_t>(page.height) * static_cast<size_t>(channels),
                      255);
  return page;
}

bool PasteImage(Raster& page, const TaggedImage& image, const Raster& decoded, std::string* error) {
  auto fail = [&](const std::string& reason) {
    if (error) *error = reason;
    return false;
  };
  if (decoded.channels != page.channels) return fail("channel count differs from the page's");
  // Page line Y shows image line Y-J: with y=5 and j=4, decoded row 1 lands on page row 5.
  const int32_t firstRow = image.y - image.j;
  if (image.x < 0 || image.w < 0 || image.h < 0 || firstRow < 0) return fail("negative place");
  if (decoded.width < image.w || decoded.height < firstRow + image.h) return fail("decoded image smaller than its place");
  if (image.x + image.w > page.width || image.y + image.h > page.height) return fail("place beyond the page");
  const size_t c = static_cast<size_t>(page.channels);
  for (int32_t row = 0; row < image.h; ++row) {
    const uint8_t* from = decoded.samples.data() + (static_cast<size_t>(firstRow + row) * decoded.width) * c;
    uint8_t* to = page.samples.data() + (static_cast<size_t>(image.y + row) * page.width + image.x) * c;
    std::copy(from, from + static_cast<size_t>(image.w) * c, to);
  }
  return true;
}

bool WritePnm(const std::string& path, const Raster& raster) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  std::fprintf(file, "%s\n%d %d\n255\n", raster.channels == 3 ? "P6" : "P5", raster.width, raster.height);
  const bool written = std::fwrite(raster.samples.data(), 1, raster.samples.size(), file) == raster.samples.size();
  // Closing comes first so the file is closed even after a short write; buffered bytes may fail at
  // this point.
  return std::fclose(file) == 0 && written;
}

}  // namespace stream
