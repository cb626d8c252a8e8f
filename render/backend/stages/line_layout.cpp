/*
 * Sizes, clears and widens single lines of pixels, with no state between calls. Callers size their
 * buffers from the two size functions, whose pixel sizes match the strides the clearing and
 * widening loops use. Buffer lengths are not checked, so the pixel count passed in must fit both
 * source and target.
 */
#include "render/backend/stages/line_layout.h"

#include <cstring>

#include "render/backend/stages/stage_codes.h"

namespace chromel {

// On false both outputs are left as they were, so the caller must test the result before using
// them.
bool PixelSizeOf(int32_t colourType, int32_t* bytesPerPixel, int32_t* extraBytes) {
  switch (colourType) {
    case 0:
      *bytesPerPixel = 1;
      *extraBytes = 0;
      return true;
    case 1:
    case 2:
      *bytesPerPixel = 3;
      *extraBytes = 1;
      return true;
    case 3:
    case 4:
    case 7:
      *bytesPerPixel = 4;
      *extraBytes = 4;
      return true;
    default:
      return false;
  }
}

// Type 4 has a pixel size above but no white here, so a stage that accepts it cannot clear its
// lines this way.
bool ClearLine(int32_t colourType, uint8_t* line, uint8_t* extra, int32_t pixels) {
  static const uint8_t kWhite3[3] = {0xFF, 0xFF, 0xFF};
  // Types 3 and 7 differ in where the zero byte sits: before the three channels for 3, after them
  // for 7.
  static const uint8_t kWhite3Leading[4] = {0x00, 0xFF, 0xFF, 0xFF};
  static const uint8_t kWhite7[4] = {0xFF, 0xFF, 0xFF, 0x00};
  const uint8_t* white = nullptr;
  int32_t size = 0;
  switch (colourType) {
    case 0:
      // The test keeps a negative count from turning into a huge size_t.
      if (pixels > 0) std::memset(line, 0xFF, static_cast<size_t>(pixels));
      return true;
    case 1:
    case 2:
      white = kWhite3;
      size = 3;
      if (extra != nullptr && pixels > 0) std::memset(extra, 0, static_cast<size_t>(pixels));
      break;
    case 3:
      white = kWhite3Leading;
      size = 4;
      break;
    case 7:
      white = kWhite7;
      size = 4;
      break;
    default:
      return false;
  }
  // The index is widened before the multiplication, so the byte offset is not computed in 32 bits.
  for (int32_t i = 0; i < pixels; ++i) std::memcpy(line + static_cast<size_t>(i) * size, white, size);
  return true;
}

bool WidenedPixelSize(int32_t wideningCode, int32_t* bytesPerPixel, int32_t* extraBytes) {
  switch (wideningCode) {
    case 1:
    case 2:
      *bytesPerPixel = 3;
      *extraBytes = 0;
      return true;
    case 3:
    case 7:
      *bytesPerPixel = 4;
      *extraBytes = 1;
      return true;
    case 4:
      *bytesPerPixel = 4;
      *extraBytes = 0;
      return true;
    default:
      return false;
  }
}

int32_t WidenLine(int32_t wideningCode, const uint8_t* source, const uint8_t* extra, uint8_t* target,
                  int32_t pixels) {
  uint8_t* out = target;
  switch (wideningCode) {
    case 1:
    case 2:
      for (int32_t i = 0; i < pixels; ++i, out += 3) out[0] = out[1] = out[2] = source[i];
      // The loop leaves `out` just past the last pixel. With a count of 0 this closing pixel is
      // the whole line.
      out[0] = out[1] = out[2] = 0xFF;
      return 0;
    case 3:
      for (int32_t i = 0; i < pixels; ++i, out += 4) {
        // The extra byte leads in this layout: grey 0x80 with extra 0x05 becomes 05 80 80 80,
        // where code 7 gives 80 80 80 05.
        out[0] = extra != nullptr ? extra[i] : 0;
        out[1] = out[2] = out[3] = source[i];
      }
      out[0] = 0x00;
      out[1] = out[2] = out[3] = 0xFF;
      return 0;
    case 4:
      for (int32_t i = 0; i < pixels; ++i, out += 4) {
        out[0] = out[1] = out[2] = source[i];
        out[3] = 0;
      }
      out[0] = out[1] = out[2] = out[3] = 0x00;
      return 0;
    case 7:
      for (int32_t i = 0; i < pixels; ++i, out += 4) {
        out[0] = out[1] = out[2] = source[i];
        out[3] = extra != nullptr ? extra[i] : 0;
      }
      out[0] = out[1] = out[2] = 0xFF;
      out[3] = 0x00;
      return 0;
    default:
      return kStageBadWideningCode;
  }
}

// Source and target must not overlap: the target grows faster than the source is read, so widening
// in place would overwrite pixels still to come.
void FourBytePixels(const uint8_t* source, int32_t bytesPerPixel, uint8_t* target, int32_t pixels) {
  static_assert(kInputPixelBytes == 4 && kInputTagByte == 3, "the tag is the byte after three channels");
  int32_t i = 0;
  if (bytesPerPixel == 3) {
    // Each pixel but the last moves as one 4-byte copy, which takes the next
    // pixel's first byte along; the tag byte then goes over it.
    for (; i + 1 < pixels; ++i, source += 3, target += kInputPixelBytes) {
      // Three pixels fill source bytes 0 to 8. Copies from 0 and 3 read no further than byte 6,
      // but one from 6 would read byte 9, past the end; hence the last pixel goes to the loop
      // below.
      std::memcpy(target, source, kInputPixelBytes);
      target[kInputTagByte] = kUntaggedPixel;
    }
  }
  // For grey both offsets are 0, so all three channels repeat the one source byte.
  const int32_t second = bytesPerPixel == 3 ? 1 : 0;
  const int32_t third = bytesPerPixel == 3 ? 2 : 0;
  // Carries on from the current `i` and pointers: it handles just the last 3-byte pixel, or the
  // whole line when the source is grey.
  for (; i < pixels; ++i, source += bytesPerPixel, target += kInputPixelBytes) {
    target[0] = source[0];
    target[1] = source[second];
    target[2] = source[third];
    target[kInputTagByte] = kUntaggedPixel;
  }
}

}  // namespace chromel
