// The parameters of one JPEG image, as the band writer hands them over:
// ten 32-bit integers, copied by BeginImage.
#pragma once

#include <cstddef>
#include <cstdint>

namespace chromel {

struct JpegParams {
  int32_t layout;           // 0: R,G,B of 4-byte pixels; 1: B,G,R of 3-byte pixels; 2: one grey component
  int32_t mode;             // bytes-per-pixel selector: 0 -> 1 (grey) or 3; 1 or 2 -> 2 (grey) or 4
  int32_t variant;          // sampling variant, bits 0 and 1
  int32_t tableSet;         // quantisation table pair 0, 1 or 2
  int32_t option;           // ignored: BeginImage always keeps 2
  int32_t quality;          // 1..8: level map, and written in the identification segment
  int32_t precisionFlag;    // 1: 12-bit samples, extended DC tables, DC scaled by 16
  int32_t floatFlag;        // 1: floating-point colour conversion
  int32_t alternativeFlag;  // 1: alternative quantisation pair and 12-bit AC tables
  int32_t scale;            // multiplier of the written AC quantisation values (1 or 16)
};

static_assert(sizeof(JpegParams) == 40, "ten 32-bit integers");
static_assert(offsetof(JpegParams, tableSet) == 12, "layout of the band writer's record");
static_assert(offsetof(JpegParams, quality) == 20, "layout of the band writer's record");
static_assert(offsetof(JpegParams, scale) == 36, "layout of the band writer's record");

// What the band writer passes for every image; only layout and mode vary.
inline JpegParams BandWriterJpegParams(int32_t layout, int32_t mode) {
  return JpegParams{layout, mode, 0, 1, 2, 1, 1, 1, 0, 16};
}

}  // namespace chromel
