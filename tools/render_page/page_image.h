// The page image the tool renders: 8-bit samples, one (grey) or three (RGB)
// per pixel, lines top to bottom without padding. Read from a binary PGM (P5)
// or PPM (P6) file, which comes from outside: every header value is checked
// and every read bounded by the bytes actually given. A file of 16-bit
// samples (maximum above 255, two bytes a sample, high byte first) is read
// at 8 bits.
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

// The largest image read whole into memory (ReadPnm), each way.
constexpr int32_t kMaxImageSide = 8192;
// The largest page read from a file band by band (PnmFile), each way, so
// that a large page costs no more memory than a small one: the paper's
// width and length reach the printer as 16-bit values in image dots (the
// length doubled at the print modes' 720 dpi). A 24 x 36 inch poster at
// 720 dpi is 8640 x 12960 image dots at 360 dpi.
constexpr int32_t kMaxPageSide = 32767;
// The largest header (comments included) before the pixel data.
constexpr size_t kMaxHeaderBytes = 4096;

// What a P5 or P6 header says, checked as ReadPnm checks it.
struct PnmHeader {
  int32_t width = 0;
  int32_t height = 0;
  int32_t channels = 0;
  uint32_t maxValue = 255;
  size_t pixelStart = 0;  // bytes before the pixel data

  // Bytes a sample takes in the file: 2 when the maximum is above 255.
  size_t sampleBytes() const { return maxValue > 255 ? 2 : 1; }
  // Samples a line (as read: one byte each).
  size_t stride() const { return static_cast<size_t>(width) * static_cast<size_t>(channels); }
  // Bytes a line and the whole image take in the file.
  size_t lineBytes() const { return stride() * sampleBytes(); }
  size_t pixelBytes() const { return lineBytes() * static_cast<size_t>(height); }
};

// Reads the header at the start of data[0, size) (only the first
// kMaxHeaderBytes are looked at) of an image at most `maxSide` pixels each
// way. False with a reason.
bool ReadPnmHeader(const uint8_t* data, size_t size, int32_t maxSide, PnmHeader& out, std::string* error);

// `count` samples as the file holds them at data[0, count x sampleBytes)
// become 8-bit samples at data[0, count), in place; values above the
// maximum count as the maximum. Below 255 a sample is scaled to the nearest
// 8-bit value; 16-bit samples take value x 255 / maximum rounded down, which
// at the maximum 65535 is ImageMagick's 16-to-8-bit step (value / 257), so a
// 16-bit PGM or PPM prints as the same picture saved as 16-bit PNG does.
void EightBitSamples(uint8_t* data, size_t count, uint32_t maxValue);

// Reads a P5 or P6 image of at most kMaxImageSide pixels each way with a
// maximum sample value of 1 to 65535; samples become 8-bit as
// EightBitSamples says. Bytes after the first image are ignored. False with
// a reason on anything else.
bool ReadPnm(const uint8_t* data, size_t size, PageImage& out, std::string* error);

}  // namespace render_page
