// Two-bit pages of the house data set, halftoned band by band the same way
// as the one-bit pages (images, band walk, digest): the configurations and
// the digests the native build records, which dithra.dll must match.
#pragma once

#include <cstdint>

#include "testing/harness/dithra/one_bit_page.h"

namespace dithra_test {

// Ink set, resolution and mode (3: the matrix for every plane; 1: diffusion
// for the planes the mode selects). The house set has no mode whose vertical
// resolution is twice the horizontal, so ratio code 1 is not among them.
struct TwoBitPageMode {
  const char* name;
  house_data::HouseInks inks;
  uint32_t resX;
  uint32_t resY;
  uint32_t mode;
};
constexpr TwoBitPageMode kTwoBitPageModes[] = {
    {"4 inks, 720 x 720, matrix", house_data::HouseInks::kFour, 720, 720, 3},
    {"4 inks, 720 x 720, diffusion", house_data::HouseInks::kFour, 720, 720, 1},
    {"8 inks, 720 x 720, diffusion", house_data::HouseInks::kEight, 720, 720, 1},
    {"8 inks, 720 x 720, matrix", house_data::HouseInks::kEight, 720, 720, 3},
};

inline void FillTwoBitConfig(const TwoBitPageMode& m, dithra::SepParams* sep, dithra::HtConfig* config) {
  *sep = dithra::SepParams{};
  sep->kind = 0;
  sep->mediaCode = house_data::kMediaBase;
  *config = dithra::HtConfig{};
  config->mode = m.mode;
  config->colourType = 1;
  config->inkSet = house_data::InkSetOf(m.inks);
  config->resX = m.resX;
  config->resY = m.resY;
  config->outBits = 2;
  config->maxWidth = kPageWidth;
}

// The digests of the native build, by mode (kTwoBitPageModes) and image (ramp, photo).
constexpr uint64_t kTwoBitPageDigests[4][2] = {
    {0x3e56db6baa9d0dcbull, 0x2fed09bb00010fcfull},
    {0x0737e0fddd0d9005ull, 0xafbd83b367c96b35ull},
    {0x3d5657eba8cdfc2aull, 0x8257de636e789cb2ull},
    {0xd2aca83b076964a8ull, 0x23cd3ec6ad282f2dull},
};

}  // namespace dithra_test
