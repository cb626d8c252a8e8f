// Pages of the house data set halftoned band by band, the same in the native
// build (the library called directly) and under wine (through dithra.dll):
// the images, the band walk, the configurations and a digest of every byte
// the bands write. Both builds compare their digests with the ones recorded
// here, so equal digests mean the DLL writes the native build's bytes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ios>
#include <vector>

#include "render/halftone/support/records.h"
#include "testing/fixtures/house_data/house_modes.h"
#include "testing/fixtures/house_data/kind7_set.h"

namespace dithra_test {

enum class PageImage { kRamp, kPhoto };

constexpr int32_t kPageWidth = 301;  // odd: the last pair repeats the last pixel
constexpr int32_t kPageLines = 25;   // the last band has one line

// Input pixel (R, G, B, tag) at (x, y), integer arithmetic only.
inline std::array<uint8_t, 4> PagePixel(PageImage image, int32_t x, int32_t y) {
  if (image == PageImage::kRamp) {
    const uint8_t g = static_cast<uint8_t>(x * 255 / (kPageWidth - 1));
    return {g, g, g, 0};
  }
  // Smooth runs, a radial shade, hard edges, a fine texture and a strip of
  // pixels tagged for the second ink table.
  const int32_t r = (x * 3 + y * 2) & 255;
  const int32_t dx = x - 150, dy = y - 12;
  int32_t g = (dx * dx + dy * dy) / 40;
  if (g > 255) g = 255;
  const int32_t b = (((x / 16) + (y / 8)) & 1 ? 200 : 60) + (x * 7919 + y * 104729) % 7;
  const uint8_t tag = x >= 100 && x < 140 ? 3 : 0;
  return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), tag};
}

// A configuration a page runs in: ink set, resolution, mode (3: the matrix
// for every plane; 1: diffusion for the planes the mode selects; at 1440 x
// 720 ratio code 2) and dot depth, with the digests the native build records
// for the ramp and the photo.
struct PageMode {
  const char* name;
  house_data::HouseInks inks;
  uint32_t resX;
  uint32_t resY;
  uint32_t mode;
  uint32_t outBits;
  uint64_t digests[2];  // ramp, photo
  int32_t kind = 0;     // 7: the kind-7 house set through the second engine (eight inks)
};
// The house set has no mode whose vertical resolution is twice the
// horizontal, so ratio code 1 is not among them.
constexpr PageMode kOneBitPageModes[] = {
    {"1 bit, 4 inks, 720 x 720, matrix", house_data::HouseInks::kFour, 720, 720, 3, 1,
     {0x601a436ad412fe2bull, 0xfdcaf9fd0e87b43cull}},
    {"1 bit, 8 inks, 720 x 720, matrix", house_data::HouseInks::kEight, 720, 720, 3, 1,
     {0x37ec6e265ecef662ull, 0x5c85bb52d4da88efull}},
    {"1 bit, 4 inks, 1440 x 720, diffusion", house_data::HouseInks::kFour, 1440, 720, 1, 1,
     {0x57b62dcb757652d2ull, 0x8d98d26e7e74faddull}},
    {"1 bit, 8 inks, 1440 x 720, diffusion", house_data::HouseInks::kEight, 1440, 720, 1, 1,
     {0xa0c452974670217eull, 0xf0995ebf54c78e76ull}},
};
constexpr PageMode kTwoBitPageModes[] = {
    {"2 bits, 4 inks, 720 x 720, matrix", house_data::HouseInks::kFour, 720, 720, 3, 2,
     {0x3e56db6baa9d0dcbull, 0x2fed09bb00010fcfull}},
    {"2 bits, 4 inks, 720 x 720, diffusion", house_data::HouseInks::kFour, 720, 720, 1, 2,
     {0x0737e0fddd0d9005ull, 0xafbd83b367c96b35ull}},
    {"2 bits, 8 inks, 720 x 720, diffusion", house_data::HouseInks::kEight, 720, 720, 1, 2,
     {0x3d5657eba8cdfc2aull, 0x8257de636e789cb2ull}},
    {"2 bits, 8 inks, 720 x 720, matrix", house_data::HouseInks::kEight, 720, 720, 3, 2,
     {0xd2aca83b076964a8ull, 0x23cd3ec6ad282f2dull}},
};

// The kind-7 set's one-bit pages: 1:1 by the matrix, 2:1 by the matrix and
// with output inks 4 to 6 diffused.
constexpr PageMode kKind7OneBitPageModes[] = {
    {"kind 7, 1 bit, 720 x 720, matrix", house_data::HouseInks::kEight, 720, 720, 3, 1, {0x8d485dfc793a9d79ull, 0xd798fbb0733c8b52ull}, 7},
    {"kind 7, 1 bit, 1440 x 720, matrix", house_data::HouseInks::kEight, 1440, 720, 3, 1, {0x8d485dfc793a9d79ull, 0xd798fbb0733c8b52ull}, 7},
    {"kind 7, 1 bit, 1440 x 720, diffusion", house_data::HouseInks::kEight, 1440, 720, 1, 1, {0x33d58f6685ee26f7ull, 0x1afe6a87bc3c2b19ull}, 7},
};
// The kind-7 set's two-bit pages: 1:1, 2:1 and 4:1, by the matrix (the
// three agree) and with output inks 4 to 6 diffused by the ratio's routine.
constexpr PageMode kKind7TwoBitPageModes[] = {
    {"kind 7, 2 bits, 720 x 720, matrix", house_data::HouseInks::kEight, 720, 720, 3, 2, {0x63ac21aef8078ed3ull, 0xf3343e83ce095b1bull}, 7},
    {"kind 7, 2 bits, 1440 x 720, matrix", house_data::HouseInks::kEight, 1440, 720, 3, 2, {0x63ac21aef8078ed3ull, 0xf3343e83ce095b1bull}, 7},
    {"kind 7, 2 bits, 2880 x 720, matrix", house_data::HouseInks::kEight, 2880, 720, 3, 2, {0x63ac21aef8078ed3ull, 0xf3343e83ce095b1bull}, 7},
    {"kind 7, 2 bits, 720 x 720, diffusion", house_data::HouseInks::kEight, 720, 720, 1, 2, {0x77bd6e747d457395ull, 0xe76d880742b8cfe5ull}, 7},
    {"kind 7, 2 bits, 1440 x 720, diffusion", house_data::HouseInks::kEight, 1440, 720, 1, 2, {0x900a453854a3fb47ull, 0x26f6d498e0acc8b2ull}, 7},
    {"kind 7, 2 bits, 2880 x 720, diffusion", house_data::HouseInks::kEight, 2880, 720, 1, 2, {0x60e8c3f276966112ull, 0x3702c001b08b48b5ull}, 7},
};
// Tone settings of a kind-7 page: every adjustment at its neutral value.
constexpr int32_t kKind7PageTone[9] = {0, 0, 10, 0, 0, 0, 0, 0, 0};

inline void FillPageConfig(const PageMode& m, dithra::SepParams* sep, dithra::HtConfig* config) {
  *sep = dithra::SepParams{};
  sep->kind = m.kind;
  sep->mediaCode = m.kind == 7 ? house_data::kKind7MediaBase : house_data::kMediaBase;
  if (m.kind == 7) sep->toneParams = kKind7PageTone;
  *config = dithra::HtConfig{};
  config->mode = m.mode;
  config->colourType = 1;
  config->inkSet = house_data::InkSetOf(m.inks);
  config->resX = m.resX;
  config->resY = m.resY;
  config->outBits = m.outBits;
  config->maxWidth = kPageWidth;
}

// Halftone(inLines, outLines, planeStride, bitOffset, width, xStart, lineCount, y).
using HalftoneCall = std::function<uint32_t(uint8_t**, uint8_t**, uint32_t, uint32_t, uint32_t, uint32_t,
                                            uint32_t, uint32_t)>;

// FNV-1a, 64 bits, over every byte each band writes (both lines, all
// planes), band after band, at 1 or 2 bits per dot. 0 with *code set when a
// band fails.
inline uint64_t HalftonePage(PageImage image, int32_t inks, uint32_t bits, const HalftoneCall& halftone,
                             uint32_t* code) {
  const uint32_t stride = (kPageWidth * bits + 7) / 8;
  uint64_t digest = 1469598103934665603ull;
  *code = 0;
  for (int32_t y = 0; y < kPageLines; y += 2) {
    const uint32_t lines = y + 1 < kPageLines ? 2 : 1;
    std::vector<uint8_t> in[2];
    std::vector<uint8_t> out[2];
    uint8_t* inLines[2];
    uint8_t* outLines[2];
    for (int32_t l = 0; l < 2; ++l) {
      in[l].resize(4 * kPageWidth);
      for (int32_t x = 0; x < kPageWidth; ++x) {
        const std::array<uint8_t, 4> p = PagePixel(image, x, y + (l < static_cast<int32_t>(lines) ? l : 0));
        std::memcpy(&in[l][4 * x], p.data(), 4);
      }
      out[l].assign(static_cast<size_t>(stride) * inks, 0);
      inLines[l] = in[l].data();
      outLines[l] = out[l].data();
    }
    *code = halftone(inLines, outLines, stride, 0, kPageWidth, 0, lines, static_cast<uint32_t>(y));
    if (*code != 0) return 0;
    for (uint32_t l = 0; l < lines; ++l) {
      for (uint8_t b : out[l]) digest = (digest ^ b) * 1099511628211ull;
    }
  }
  return digest;
}

// Both images of `mode` through the library's interface as `init`,
// `halftone`, `pageEnd` and `end` reach it (the library itself or the DLL's
// exports), with the house data in `resourceModule`: each page gives the
// recorded digest and the instance ends cleanly.
template <typename Init, typename Halftone, typename PageEnd, typename End>
void ExpectRecordedPages(const PageMode& mode, const void* resourceModule, Init init, Halftone halftone,
                         PageEnd pageEnd, End end) {
  dithra::SepParams sep;
  dithra::HtConfig config;
  FillPageConfig(mode, &sep, &config);
  dithra::InitParams params{};
  params.sep1 = &sep;
  params.config = &config;
  params.resourceModule = resourceModule;
  for (PageImage image : {PageImage::kRamp, PageImage::kPhoto}) {
    SCOPED_TRACE(image == PageImage::kRamp ? "ramp" : "photo");
    uint64_t handle = 0;
    ASSERT_EQ(init(&handle, 1, &params), 0u);
    uint32_t code = 0;
    const uint64_t digest = HalftonePage(
        image, mode.inks == house_data::HouseInks::kFour ? 4 : 8, mode.outBits,
        [&](uint8_t** in, uint8_t** out, uint32_t stride, uint32_t bitOffset, uint32_t width, uint32_t xStart,
            uint32_t lines, uint32_t y) {
          return halftone(handle, in, out, stride, bitOffset, width, xStart, lines, y, 0, 0);
        },
        &code);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(digest, mode.digests[image == PageImage::kRamp ? 0 : 1]) << std::hex << "0x" << digest;
    EXPECT_EQ(pageEnd(handle), 0);
    EXPECT_EQ(end(handle), 0u);
  }
}

}  // namespace dithra_test
