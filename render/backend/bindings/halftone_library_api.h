// The halftone library as the back end sees it: the records it fills for
// NvhtInit and the types of the entry points it fetches by ordinal. The
// records are a binary interface between two separately built libraries
// (64-bit layout, natural alignment; pad words are never read).
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/backend/records/callback_convention.h"

namespace chromel {

// One item of a separation's parameter list: the data's form depends on the id.
struct ParamItem {
  uint32_t id;
  uint32_t pad4;
  const void* data;  // 8
};
static_assert(offsetof(ParamItem, data) == 8);
static_assert(sizeof(ParamItem) == 16);

// A count followed by `count` items (a flexible tail).
struct ParamList {
  int32_t count;
  uint32_t pad4;
  ParamItem items[1];  // 8
};
static_assert(offsetof(ParamList, items) == 8);

struct SepParams {
  int32_t sepValues[7];    // 0
  int32_t subType;         // 28
  int32_t mediaCode;       // 32
  int32_t sepMode;         // 36
  int32_t kind;            // 40: separation kind (rendering intent)
  int32_t grayRule;        // 44
  uint8_t reserved48[16];  // 48
  const ParamList* paramList;  // 64
  const int32_t* toneParams;   // 72: nine values
};
static_assert(offsetof(SepParams, subType) == 28);
static_assert(offsetof(SepParams, mediaCode) == 32);
static_assert(offsetof(SepParams, sepMode) == 36);
static_assert(offsetof(SepParams, kind) == 40);
static_assert(offsetof(SepParams, grayRule) == 44);
static_assert(offsetof(SepParams, paramList) == 64);
static_assert(offsetof(SepParams, toneParams) == 72);
static_assert(sizeof(SepParams) == 80);

struct HtConfig {
  uint32_t mode;            // 0
  uint32_t modeOption;      // 4
  uint32_t colourType;      // 8
  uint32_t inkSet;          // 12
  uint32_t resX;            // 16
  uint32_t resY;            // 20
  uint32_t outBits;         // 24: 1 or 2
  int32_t interleaveCode;   // 28
  uint32_t dualOutput;      // 32
  uint32_t maxWidth;        // 36
  uint8_t unused40[16];     // 40
  uint32_t extra56;         // 56
  uint8_t unused60[20];     // 60
  uint32_t extraTable;      // 80
  uint8_t unused84[4];      // 84
};
static_assert(offsetof(HtConfig, inkSet) == 12);
static_assert(offsetof(HtConfig, outBits) == 24);
static_assert(offsetof(HtConfig, interleaveCode) == 28);
static_assert(offsetof(HtConfig, maxWidth) == 36);
static_assert(offsetof(HtConfig, extra56) == 56);
static_assert(offsetof(HtConfig, extraTable) == 80);
static_assert(sizeof(HtConfig) == 88);

struct InitParams {
  uint32_t dualFlag;         // 0: 1 = two separations
  uint32_t pad4;
  const SepParams* sep1;     // 8
  uint32_t sepFlag1;         // 16
  uint32_t pad20;
  const SepParams* sep2;     // 24
  uint32_t sepFlag2;         // 32
  uint32_t pad36;
  const HtConfig* config;    // 40
  uint64_t reserved1;        // 48: the extension's hook entry, passed on unused
  uint64_t reserved2;        // 56: the extension's handle, passed on unused
  const void* resourceModule;  // 64
};
static_assert(offsetof(InitParams, sep1) == 8);
static_assert(offsetof(InitParams, sepFlag1) == 16);
static_assert(offsetof(InitParams, sep2) == 24);
static_assert(offsetof(InitParams, sepFlag2) == 32);
static_assert(offsetof(InitParams, config) == 40);
static_assert(offsetof(InitParams, reserved1) == 48);
static_assert(offsetof(InitParams, reserved2) == 56);
static_assert(offsetof(InitParams, resourceModule) == 64);
static_assert(sizeof(InitParams) == 72);

// Ordinals 1 to 8 (the same functions again at 9 to 16 under A_ names).
using NvhtInitFn = uint32_t(CHROMEL_WINAPI*)(uint64_t* outHandle, uint32_t version, const InitParams* params);
using NvhtEndFn = uint32_t(CHROMEL_WINAPI*)(uint64_t handle);
using HalftoneFn = uint32_t(CHROMEL_WINAPI*)(uint64_t handle, uint8_t** inLines, uint8_t** outLines,
                                             uint32_t planeStride, uint32_t bitOffset, uint32_t width,
                                             uint32_t xStart, uint32_t lineCount, uint32_t y, uint32_t reserved1,
                                             uint64_t reserved2);
using HalftonePageEndFn = int32_t(CHROMEL_WINAPI*)(uint64_t handle);
using NvhtWorkSizeFn = uint64_t(CHROMEL_WINAPI*)(uint64_t handle);
using HalftoneOutColorOrderFn = int32_t(CHROMEL_WINAPI*)(uint8_t* outCodes, int32_t capacity, int32_t version,
                                                         const InitParams* params);
using HalftoneOutColorNumFn = uint32_t(CHROMEL_WINAPI*)(uint32_t inkSet);
using GetHtDataFn = const void*(CHROMEL_WINAPI*)(uint64_t handle, uint32_t* outSize);

constexpr int kHalftoneOrdinalInit = 1;
constexpr int kHalftoneOrdinalEnd = 2;
constexpr int kHalftoneOrdinalHalftone = 3;
constexpr int kHalftoneOrdinalPageEnd = 4;
constexpr int kHalftoneOrdinalWorkSize = 5;
constexpr int kHalftoneOrdinalColorOrder = 6;
constexpr int kHalftoneOrdinalColorNum = 7;
constexpr int kHalftoneOrdinalGetHtData = 8;
// Looked up by name; its presence alone matters (it is never called).
constexpr const char kHalftoneDutyEntryName[] = "SetCMYKDuty";

}  // namespace chromel
