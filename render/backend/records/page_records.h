// The page and band records that the outside graphics module passes to
// InitPage, BandOut and TerminatePageEx (64-bit layout, see job_records.h).
#pragma once

#include <cstddef>
#include <cstdint>

static_assert(sizeof(void*) == 8, "the caller's records are laid out for the 64-bit back end");

namespace chromel {

// Versions 1 to 4. The fields end at 100 bytes; the pointers' alignment pads
// the record to 104.
struct PageDesc {
  uint16_t version;                // 0
  uint16_t pad2;
  int32_t intent;                  // 4: rendering intent code
  int32_t rotate;                  // 8: non-zero turns every band by 90 degrees
  int32_t halftoneMode;            // 12: 1 or 3
  int32_t separation[6];           // 16
  int32_t paramItem1;              // 40: halftone parameter item 1
  int32_t mustBeZero;              // 44
  const void* paramData512;        // 48
  const char* calibrationKey;      // 56: registry key text
  const void* paramData513;        // 64: since 2
  const void* paramData514;        // 72: since 3
  const char* paramFile560;        // 80: since 3
  const int32_t* toneSettings;     // 88: since 3; count, then nine values
  int32_t pageStartFlags;          // 96: since 4; bit 0 goes to BeginPage
  int32_t pad100;
};
static_assert(offsetof(PageDesc, version) == 0);
static_assert(offsetof(PageDesc, intent) == 4);
static_assert(offsetof(PageDesc, rotate) == 8);
static_assert(offsetof(PageDesc, halftoneMode) == 12);
static_assert(offsetof(PageDesc, separation) == 16);
static_assert(offsetof(PageDesc, paramItem1) == 40);
static_assert(offsetof(PageDesc, mustBeZero) == 44);
static_assert(offsetof(PageDesc, paramData512) == 48);
static_assert(offsetof(PageDesc, calibrationKey) == 56);
static_assert(offsetof(PageDesc, paramData513) == 64);
static_assert(offsetof(PageDesc, paramData514) == 72);
static_assert(offsetof(PageDesc, paramFile560) == 80);
static_assert(offsetof(PageDesc, toneSettings) == 88);
static_assert(offsetof(PageDesc, pageStartFlags) == 96);
static_assert(sizeof(PageDesc) == 104);

struct BandRect {
  int32_t left;    // 0
  int32_t top;     // 4
  int32_t right;   // 8
  int32_t bottom;  // 12
};
static_assert(offsetof(BandRect, left) == 0);
static_assert(offsetof(BandRect, top) == 4);
static_assert(offsetof(BandRect, right) == 8);
static_assert(offsetof(BandRect, bottom) == 12);
static_assert(sizeof(BandRect) == 16);

struct BandBitmap {
  int32_t stride;         // 0: bytes from one line to the next
  int32_t pad4;
  const uint8_t* lines;   // 8: the first line
};
static_assert(offsetof(BandBitmap, stride) == 0);
static_assert(offsetof(BandBitmap, lines) == 8);
static_assert(sizeof(BandBitmap) == 16);

// The bands carry a border of `border` pixels left and right and `border`
// lines above the page's first line; none of it is printed.
struct BandOffset {
  int32_t unused0;
  int32_t unused4;
  int32_t border;  // 8
};
static_assert(offsetof(BandOffset, border) == 8);
static_assert(sizeof(BandOffset) == 12);

struct PageEndDesc {
  uint16_t version;      // 0
  uint16_t unused2;      // 2: not read
  int32_t endOfDocument; // 4
};
static_assert(offsetof(PageEndDesc, version) == 0);
static_assert(offsetof(PageEndDesc, unused2) == 2);
static_assert(offsetof(PageEndDesc, endOfDocument) == 4);
static_assert(sizeof(PageEndDesc) == 8);

}  // namespace chromel
