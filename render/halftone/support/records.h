// The records that cross the library boundary are the interface's own
// (render/halftone/api); here only the library's private addition to them:
// the item it appends to each separation's parameter list.
#pragma once

#include <cstdint>

#include "render/halftone/api/halftone_library_api.h"

namespace dithra {

// Item 1024 of a separation's private parameter list, built while the
// instance is constructed. Readers use byte 0 only.
struct SepFlagRecord {
  uint8_t sepFlag;  // low byte of the caller's flag
  uint8_t undefined1[7];
  const void* resourceModule;
  uint8_t undefined16[8];
  const HtConfig* config;
  uint32_t sepFlagWhole;
};

constexpr uint32_t kSepFlagItemId = 1024;

static_assert(offsetof(SepFlagRecord, sepFlag) == 0, "SepFlagRecord");
static_assert(offsetof(SepFlagRecord, undefined1) == 1, "SepFlagRecord");
static_assert(offsetof(SepFlagRecord, resourceModule) == 8, "SepFlagRecord");
static_assert(offsetof(SepFlagRecord, undefined16) == 16, "SepFlagRecord");
static_assert(offsetof(SepFlagRecord, config) == 24, "SepFlagRecord");
static_assert(offsetof(SepFlagRecord, sepFlagWhole) == 32, "SepFlagRecord");

}  // namespace dithra
