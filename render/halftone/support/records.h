// The records that cross the library boundary: the init record the colour
// back end fills, the per-separation parameters, the instance configuration
// and the parameter list. Built separately on both sides, so every offset is
// pinned below (64-bit layout, natural alignment).
#pragma once

#include <cstddef>
#include <cstdint>

namespace dithra {

struct ParamItem {
  uint32_t id;
  uint32_t pad;
  const void* data;
};

// The list header; `count` ParamItems follow it directly.
struct ParamList {
  int32_t count;
  uint32_t pad;
};

inline const ParamItem* ParamListItems(const ParamList* list) {
  return reinterpret_cast<const ParamItem*>(reinterpret_cast<const uint8_t*>(list) + sizeof(ParamList));
}
inline ParamItem* ParamListItems(ParamList* list) {
  return reinterpret_cast<ParamItem*>(reinterpret_cast<uint8_t*>(list) + sizeof(ParamList));
}

struct SepParams {
  int32_t sepValues[7];
  int32_t subType;
  int32_t mediaCode;
  int32_t sepMode;
  int32_t kind;  // 7 = mode-7 separation and second engine
  int32_t grayRule;
  uint8_t reserved[16];
  const ParamList* paramList;
  const int32_t* toneParams;  // nine values, kind 7 only
};

struct HtConfig {
  uint32_t mode;
  uint32_t modeOption;
  uint32_t colourType;
  uint32_t inkSet;
  uint32_t resX;
  uint32_t resY;
  uint32_t outBits;
  int32_t interleaveCode;
  uint32_t dualOutput;
  uint32_t maxWidth;
  uint8_t unread40[16];
  uint32_t extra56;
  uint8_t unread60[20];
  uint32_t extraTable;
  uint8_t unread84[4];
};

struct InitParams {
  uint32_t dualFlag;  // 1 = a second separation from sep2
  uint32_t pad0;
  const SepParams* sep1;
  uint32_t sepFlag1;
  uint32_t pad1;
  const SepParams* sep2;
  uint32_t sepFlag2;
  uint32_t pad2;
  const HtConfig* config;
  uint64_t reserved1;
  uint64_t reserved2;
  const void* resourceModule;
};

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

static_assert(sizeof(void*) == 8, "the record layouts are those of 64-bit Windows");

static_assert(offsetof(ParamItem, id) == 0, "ParamItem");
static_assert(offsetof(ParamItem, pad) == 4, "ParamItem");
static_assert(offsetof(ParamItem, data) == 8, "ParamItem");
static_assert(sizeof(ParamItem) == 16, "ParamItem");
static_assert(offsetof(ParamList, count) == 0, "ParamList");
static_assert(offsetof(ParamList, pad) == 4, "ParamList");
static_assert(sizeof(ParamList) == 8, "ParamList: the items start at 8");

static_assert(offsetof(SepParams, sepValues) == 0, "SepParams");
static_assert(offsetof(SepParams, subType) == 28, "SepParams");
static_assert(offsetof(SepParams, mediaCode) == 32, "SepParams");
static_assert(offsetof(SepParams, sepMode) == 36, "SepParams");
static_assert(offsetof(SepParams, kind) == 40, "SepParams");
static_assert(offsetof(SepParams, grayRule) == 44, "SepParams");
static_assert(offsetof(SepParams, reserved) == 48, "SepParams");
static_assert(offsetof(SepParams, paramList) == 64, "SepParams");
static_assert(offsetof(SepParams, toneParams) == 72, "SepParams");
static_assert(sizeof(SepParams) == 80, "SepParams");

static_assert(offsetof(HtConfig, mode) == 0, "HtConfig");
static_assert(offsetof(HtConfig, modeOption) == 4, "HtConfig");
static_assert(offsetof(HtConfig, colourType) == 8, "HtConfig");
static_assert(offsetof(HtConfig, inkSet) == 12, "HtConfig");
static_assert(offsetof(HtConfig, resX) == 16, "HtConfig");
static_assert(offsetof(HtConfig, resY) == 20, "HtConfig");
static_assert(offsetof(HtConfig, outBits) == 24, "HtConfig");
static_assert(offsetof(HtConfig, interleaveCode) == 28, "HtConfig");
static_assert(offsetof(HtConfig, dualOutput) == 32, "HtConfig");
static_assert(offsetof(HtConfig, maxWidth) == 36, "HtConfig");
static_assert(offsetof(HtConfig, unread40) == 40, "HtConfig");
static_assert(offsetof(HtConfig, extra56) == 56, "HtConfig");
static_assert(offsetof(HtConfig, unread60) == 60, "HtConfig");
static_assert(offsetof(HtConfig, extraTable) == 80, "HtConfig");
static_assert(offsetof(HtConfig, unread84) == 84, "HtConfig");
static_assert(sizeof(HtConfig) == 88, "HtConfig");

static_assert(offsetof(InitParams, dualFlag) == 0, "InitParams");
static_assert(offsetof(InitParams, pad0) == 4, "InitParams");
static_assert(offsetof(InitParams, sep1) == 8, "InitParams");
static_assert(offsetof(InitParams, sepFlag1) == 16, "InitParams");
static_assert(offsetof(InitParams, pad1) == 20, "InitParams");
static_assert(offsetof(InitParams, sep2) == 24, "InitParams");
static_assert(offsetof(InitParams, sepFlag2) == 32, "InitParams");
static_assert(offsetof(InitParams, pad2) == 36, "InitParams");
static_assert(offsetof(InitParams, config) == 40, "InitParams");
static_assert(offsetof(InitParams, reserved1) == 48, "InitParams");
static_assert(offsetof(InitParams, reserved2) == 56, "InitParams");
static_assert(offsetof(InitParams, resourceModule) == 64, "InitParams");
static_assert(sizeof(InitParams) == 72, "InitParams");

static_assert(offsetof(SepFlagRecord, sepFlag) == 0, "SepFlagRecord");
static_assert(offsetof(SepFlagRecord, undefined1) == 1, "SepFlagRecord");
static_assert(offsetof(SepFlagRecord, resourceModule) == 8, "SepFlagRecord");
static_assert(offsetof(SepFlagRecord, undefined16) == 16, "SepFlagRecord");
static_assert(offsetof(SepFlagRecord, config) == 24, "SepFlagRecord");
static_assert(offsetof(SepFlagRecord, sepFlagWhole) == 32, "SepFlagRecord");

}  // namespace dithra
