// The halftone library's interface as both sides see it: the records the
// colour back end fills for NvhtInit (the init record, the configuration,
// each separation's parameters, its parameter list and its tone values), the
// band record of one `Halftone` call, the input line format the kernels read,
// the types of the eight entry points and their ordinals (1 to 8, each also
// under an A_ name at 9 to 16). dithra.dll exports them; the back end binds
// them by ordinal. The library is built for x64 only, so the layouts are
// those of 64-bit Windows (natural alignment; pad words are never read) and
// every offset is pinned below.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define DITHRA_WINAPI __stdcall
#else
#define DITHRA_WINAPI
#endif

namespace dithra {

static_assert(sizeof(void*) == 8, "the halftone library's records are those of 64-bit Windows");

// The only version of the interface: NvhtInit and HalftoneOutColorOrder
// refuse any other.
constexpr uint32_t kHalftoneInterfaceVersion = 1;

// One item of a separation's parameter list: the data's form depends on the id.
struct ParamItem {
  uint32_t id;
  uint32_t pad4;
  const void* data;  // 8
};
static_assert(offsetof(ParamItem, id) == 0);
static_assert(offsetof(ParamItem, pad4) == 4);
static_assert(offsetof(ParamItem, data) == 8);
static_assert(sizeof(ParamItem) == 16);

// The list's head; `count` ParamItems follow it directly (ParamListItems),
// then one more whose id ends the list for readers that walk to it.
struct ParamList {
  int32_t count;
  uint32_t pad4;
};
static_assert(offsetof(ParamList, count) == 0);
static_assert(offsetof(ParamList, pad4) == 4);
static_assert(sizeof(ParamList) == 8, "the items start at 8");

inline const ParamItem* ParamListItems(const ParamList* list) {
  return reinterpret_cast<const ParamItem*>(reinterpret_cast<const uint8_t*>(list) + sizeof(ParamList));
}
inline ParamItem* ParamListItems(ParamList* list) {
  return reinterpret_cast<ParamItem*>(reinterpret_cast<uint8_t*>(list) + sizeof(ParamList));
}

// The nine values SepParams::toneParams points to (read by kind 7 only).
constexpr int32_t kToneParamCount = 9;
struct ToneParams {
  int32_t toningA, toningB, gamma, levelAdjust, contrastAdjust, lowRangeAdjust, highRangeAdjust, densityAdjust,
      scaleFlag;
};
static_assert(sizeof(ToneParams) == 4 * kToneParamCount);

// The separation kind that selects the kind-7 separation and the second engine.
constexpr int32_t kSepKindMode7 = 7;

struct SepParams {
  int32_t sepValues[7];    // 0
  int32_t subType;         // 28
  int32_t mediaCode;       // 32
  int32_t sepMode;         // 36
  int32_t kind;            // 40: separation kind (rendering intent)
  int32_t grayRule;        // 44
  uint8_t reserved48[16];  // 48
  const ParamList* paramList;  // 64
  const int32_t* toneParams;   // 72: a ToneParams' values, or null
};
static_assert(offsetof(SepParams, sepValues) == 0);
static_assert(offsetof(SepParams, subType) == 28);
static_assert(offsetof(SepParams, mediaCode) == 32);
static_assert(offsetof(SepParams, sepMode) == 36);
static_assert(offsetof(SepParams, kind) == 40);
static_assert(offsetof(SepParams, grayRule) == 44);
static_assert(offsetof(SepParams, reserved48) == 48);
static_assert(offsetof(SepParams, paramList) == 64);
static_assert(offsetof(SepParams, toneParams) == 72);
static_assert(sizeof(SepParams) == 80);

struct HtConfig {
  uint32_t mode;            // 0
  uint32_t modeOption;      // 4
  uint32_t colourType;      // 8: the caller's layout code (the input pixel stays 4 bytes, below)
  uint32_t inkSet;          // 12
  uint32_t resX;            // 16
  uint32_t resY;            // 20
  uint32_t outBits;         // 24: 1 or 2
  int32_t interleaveCode;   // 28
  uint32_t dualOutput;      // 32
  uint32_t maxWidth;        // 36
  uint8_t unread40[16];     // 40
  uint32_t extra56;         // 56
  uint8_t unread60[20];     // 60
  uint32_t extraTable;      // 80
  uint8_t unread84[4];      // 84
};
static_assert(offsetof(HtConfig, mode) == 0);
static_assert(offsetof(HtConfig, modeOption) == 4);
static_assert(offsetof(HtConfig, colourType) == 8);
static_assert(offsetof(HtConfig, inkSet) == 12);
static_assert(offsetof(HtConfig, resX) == 16);
static_assert(offsetof(HtConfig, resY) == 20);
static_assert(offsetof(HtConfig, outBits) == 24);
static_assert(offsetof(HtConfig, interleaveCode) == 28);
static_assert(offsetof(HtConfig, dualOutput) == 32);
static_assert(offsetof(HtConfig, maxWidth) == 36);
static_assert(offsetof(HtConfig, unread40) == 40);
static_assert(offsetof(HtConfig, extra56) == 56);
static_assert(offsetof(HtConfig, unread60) == 60);
static_assert(offsetof(HtConfig, extraTable) == 80);
static_assert(offsetof(HtConfig, unread84) == 84);
static_assert(sizeof(HtConfig) == 88);

struct InitParams {
  uint32_t dualFlag;         // 0: 1 = a second separation from sep2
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
static_assert(offsetof(InitParams, dualFlag) == 0);
static_assert(offsetof(InitParams, pad4) == 4);
static_assert(offsetof(InitParams, sep1) == 8);
static_assert(offsetof(InitParams, sepFlag1) == 16);
static_assert(offsetof(InitParams, pad20) == 20);
static_assert(offsetof(InitParams, sep2) == 24);
static_assert(offsetof(InitParams, sepFlag2) == 32);
static_assert(offsetof(InitParams, pad36) == 36);
static_assert(offsetof(InitParams, config) == 40);
static_assert(offsetof(InitParams, reserved1) == 48);
static_assert(offsetof(InitParams, reserved2) == 56);
static_assert(offsetof(InitParams, resourceModule) == 64);
static_assert(sizeof(InitParams) == 72);

// The input line format. Every input line of `Halftone` holds 4 bytes a
// pixel: the three channels at bytes 0 to 2 and the pixel's tag at byte 3
// (0 for an untagged pixel), whatever layout code HtConfig::colourType
// carries. A caller whose pixels are 1 or 3 bytes widens them before the call.
constexpr int32_t kInputPixelBytes = 4;
constexpr int32_t kInputChannelCount = 3;  // bytes 0, 1, 2
constexpr int32_t kInputTagByte = 3;
constexpr uint8_t kUntaggedPixel = 0;

// The arguments of one `Halftone` call, in their order, kept together from
// the export to the band driver (never read as bytes: the export takes them
// one by one). inLines[0] (and inLines[1] for two lines) are lines of the
// input format above; outLines point at the output planes, planeStride apart.
struct BandArgs {
  uint8_t** inLines;     // 0
  uint8_t** outLines;    // 8
  uint32_t planeStride;  // 16
  uint32_t bitOffset;    // 20
  uint32_t width;        // 24
  uint32_t xStart;       // 28
  uint32_t lineCount;    // 32: 1 or 2
  uint32_t y;            // 36: page line of the band
  uint32_t reserved1;    // 40: passed on unread
  uint64_t reserved2;    // 48: passed on unread
};
static_assert(offsetof(BandArgs, outLines) == 8);
static_assert(offsetof(BandArgs, planeStride) == 16);
static_assert(offsetof(BandArgs, bitOffset) == 20);
static_assert(offsetof(BandArgs, width) == 24);
static_assert(offsetof(BandArgs, xStart) == 28);
static_assert(offsetof(BandArgs, lineCount) == 32);
static_assert(offsetof(BandArgs, y) == 36);
static_assert(offsetof(BandArgs, reserved1) == 40);
static_assert(offsetof(BandArgs, reserved2) == 48);
static_assert(sizeof(BandArgs) == 56);

// The entry points, by ordinal.
using NvhtInitFn = uint32_t(DITHRA_WINAPI*)(uint64_t* outHandle, uint32_t version, const InitParams* params);
using NvhtEndFn = uint32_t(DITHRA_WINAPI*)(uint64_t handle);
using HalftoneFn = uint32_t(DITHRA_WINAPI*)(uint64_t handle, uint8_t** inLines, uint8_t** outLines,
                                            uint32_t planeStride, uint32_t bitOffset, uint32_t width,
                                            uint32_t xStart, uint32_t lineCount, uint32_t y, uint32_t reserved1,
                                            uint64_t reserved2);
using HalftonePageEndFn = int32_t(DITHRA_WINAPI*)(uint64_t handle);
using NvhtWorkSizeFn = uint64_t(DITHRA_WINAPI*)(uint64_t handle);
using HalftoneOutColorOrderFn = int32_t(DITHRA_WINAPI*)(uint8_t* outCodes, int32_t capacity, int32_t version,
                                                        const InitParams* params);
using HalftoneOutColorNumFn = uint32_t(DITHRA_WINAPI*)(uint32_t inkSet);
using GetHtDataFn = const uint8_t*(DITHRA_WINAPI*)(uint64_t handle, uint32_t* outSize);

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

}  // namespace dithra
