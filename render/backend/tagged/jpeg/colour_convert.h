// The first step of a colour MCU: its 8 x 8 pixels, each channel through the
// level map, as the Y (less 128), Cb and Cr sample blocks of the transform,
// and the test for an MCU of one colour that needs no transform.
#pragma once

#include <cstdint>

#include "render/backend/tagged/jpeg/colour_products.h"
#include "render/backend/tagged/jpeg/pixel_tables.h"

namespace chromel {

struct PixelFormat {
  int32_t pixelSize;      // 3 or 4 bytes; the fourth is not read
  bool bgr;               // B,G,R instead of R,G,B
  const LevelMap* levels;
  bool levelsUnchanged;   // the level map gives every byte back as it is
};

// Whether the first three bytes of every pixel equal those of the first.
bool McuIsUniform(const uint8_t* pixels, int32_t lineLength, int32_t pixelSize);

// Row order, 8 pixels from each of 8 lines `lineLength` bytes apart. Every
// sample is the sum of the products `products` holds, in its order.
void ConvertColourMcu(const uint8_t* pixels, int32_t lineLength, const PixelFormat& format,
                      const ColourProducts& products, float (&y)[64], float (&cb)[64], float (&cr)[64]);

// The same, a line of R,G,B,x pixels at a time with 256-bit vectors, for
// processors that offer them (ConvertColourMcuAvx2Runs); other layouts, and
// every layout elsewhere, go to ConvertColourMcu.
bool ConvertColourMcuAvx2Runs();
void ConvertColourMcuAvx2(const uint8_t* pixels, int32_t lineLength, const PixelFormat& format,
                          const ColourProducts& products, float (&y)[64], float (&cb)[64], float (&cr)[64]);

// The fastest of the two this processor runs (both give the same bits); an
// image asks once and keeps it.
using ColourConversion = void (*)(const uint8_t* pixels, int32_t lineLength, const PixelFormat& format,
                                  const ColourProducts& products, float (&y)[64], float (&cb)[64], float (&cr)[64]);
ColourConversion FastestColourConversion();

}  // namespace chromel
