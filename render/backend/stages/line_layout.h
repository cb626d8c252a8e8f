// Pixel layouts of the lines a raster page stage handles: the caller's
// pixel size by colour type, white lines, and the widening of one-byte lines
// to the pixel layout the halftone library expects.
#pragma once

#include <cstdint>

#include "render/backend/bindings/halftone_library_api.h"

namespace chromel {

// Bytes per pixel of the caller's bands by colour type (0: 1; 1, 2: 3; 3, 4,
// 7: 4) and the extra-plane bytes per pixel that go with it (0, 1, 4).
// False for any other colour type.
bool PixelSizeOf(int32_t colourType, int32_t* bytesPerPixel, int32_t* extraBytes);

// Fills `pixels` pixels of `line` with white as colour type `colourType`
// lays it out (`extra`, may be null, gets one 0 byte per pixel for types 1
// and 2). False, with nothing written, for a type without a white.
bool ClearLine(int32_t colourType, uint8_t* line, uint8_t* extra, int32_t pixels);

// Pixel size of a widened line by widening code (1, 2: 3; 3, 7: 4 with one
// extra byte; 4: 4); false for any other code.
bool WidenedPixelSize(int32_t wideningCode, int32_t* bytesPerPixel, int32_t* extraBytes);

// Widens `pixels` one-byte pixels of `source` into `target` and ends the
// line with one white pixel; `extra` (may be null: 0) supplies the fourth
// byte of codes 3 and 7. `target` holds pixels + 1 widened pixels. 0, or
// -202 for a widening code without a layout (nothing written).
int32_t WidenLine(int32_t wideningCode, const uint8_t* source, const uint8_t* extra, uint8_t* target,
                  int32_t pixels);

// Widens to the input line format of the halftone library's interface
// (halftone_library_api.h: kInputPixelBytes a pixel, the channels first, the
// tag at kInputTagByte, whatever the layout code): `pixels` pixels of
// `source`, `bytesPerPixel` 1 or 3, become 4-byte pixels in `target` — a
// 3-byte pixel (b0, b1, b2, 0), a grey byte s (s, s, s, 0), each untagged.
void FourBytePixels(const uint8_t* source, int32_t bytesPerPixel, uint8_t* target, int32_t pixels);

}  // namespace chromel
