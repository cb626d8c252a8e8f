// What the band writer is handed: the pixels of a band and where its image
// goes on the page.
#pragma once

#include <cstdint>

namespace chromel {

// Every sample of a white pixel, grey or colour.
constexpr uint8_t kWhiteSample = 0xFF;

// Pixels of one band: `size` bytes from `pixels`. Left and right count pixels
// from the start of a line, top and bottom count lines from `pixels`.
struct JpegBand {
  const uint8_t* pixels = nullptr;
  uint32_t size = 0;
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// Where an image goes: X first column, Y first line of the drawn part, W
// columns, H lines of the drawn part, J page line of the image's first line,
// L lines of the image. "mkim" sends X, Y, W, H and J.
struct ImagePlace {
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;
  int32_t j = 0;
  int32_t l = 0;
};

}  // namespace chromel
