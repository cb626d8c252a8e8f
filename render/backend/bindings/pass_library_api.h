// The pass library as the back end sees it: the records that cross its
// interface and the types of its nine entry points (ordinals 501 to 509).
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/backend/records/callback_convention.h"

namespace chromel {

struct FvState;  // the pass library's own

// Called for every command and raster row the pass library formats; flush is
// 1 only for the single carriage-return command. 0 means not written.
using FvOutputProc = int32_t(CHROMEL_WINAPI*)(const void* bytes, int32_t length, int32_t flush, void* context);

// Filled by the back end; the pass library keeps the pointer until FvEnd.
struct FvEnv {
  const void* module;       // 0: resource module holding the pass tables
  void* context;            // 8: handed back to every outputProc call
  FvOutputProc outputProc;  // 16
  uint32_t resourceType;    // 24: type of the tables with ids from 1000 (3000)
  uint32_t pad28;
};
static_assert(offsetof(FvEnv, context) == 8);
static_assert(offsetof(FvEnv, outputProc) == 16);
static_assert(offsetof(FvEnv, resourceType) == 24);
static_assert(sizeof(FvEnv) == 32);

// Form 1 of a band: the line record.
struct FvLines {
  int32_t leftBytes;    // 0
  int32_t lineBytes;    // 4
  int32_t firstLine;    // 8
  int32_t lineCount;    // 12
  uint8_t* planes[12];  // 16: null for blank lines
};
static_assert(offsetof(FvLines, lineBytes) == 4);
static_assert(offsetof(FvLines, firstLine) == 8);
static_assert(offsetof(FvLines, lineCount) == 12);
static_assert(offsetof(FvLines, planes) == 16);
static_assert(sizeof(FvLines) == 112);

struct FvBand {
  int32_t form;  // 1: data is an FvLines
  uint32_t pad4;
  const void* data;  // 8
};
static_assert(offsetof(FvBand, data) == 8);
static_assert(sizeof(FvBand) == 16);

struct FvExtra {
  int32_t form;  // 0 or 1
  uint32_t pad4;
  const void* data;  // 8
};
static_assert(offsetof(FvExtra, data) == 8);
static_assert(sizeof(FvExtra) == 16);

struct FvMemInfo {
  uint32_t lineData;
  uint32_t lineRecords;
  uint32_t fixed;
  uint32_t passBuffer;
};
static_assert(sizeof(FvMemInfo) == 16);

using FvWriteFn = int32_t(CHROMEL_WINAPI*)(FvState* state, const void* source, int32_t endOfPage, int32_t allowDrain,
                                           int32_t blank);
using FvInitFn = int32_t(CHROMEL_WINAPI*)(FvState** out, int32_t colourFormat, uint16_t resX, uint16_t resY,
                                          int32_t kind, uint16_t flags, int16_t startX, int16_t lineBytes,
                                          int32_t printEnd, const FvEnv* env);
using FvInit2Fn = int32_t(CHROMEL_WINAPI*)(FvState** out, int32_t colourFormat, uint16_t resX, uint16_t resY,
                                           int32_t kind, uint32_t flags, int32_t startX, int32_t lineBytes,
                                           int32_t printEnd, const FvEnv* env, const FvExtra* extra);
using FvEndFn = int32_t(CHROMEL_WINAPI*)(FvState* state);
using FvSetOptionFn = int32_t(CHROMEL_WINAPI*)(FvState* state, int32_t option, int32_t value);
using FvGetValueFn = int32_t(CHROMEL_WINAPI*)(FvState* state, int32_t type, void* out, int32_t size);
using FvMemSizeFn = int32_t(CHROMEL_WINAPI*)(int32_t colourFormat, uint16_t resX, uint16_t resY, int32_t kind,
                                             uint32_t flags, int32_t lineBytes, const FvEnv* env,
                                             const FvExtra* extra, FvMemInfo* out);
using FvUniKoltFn = int32_t(CHROMEL_WINAPI*)(const FvEnv* env, int32_t type, const void* bytes, int32_t length,
                                             uint16_t value, void* unused);
using FvWrite2Fn = int32_t(CHROMEL_WINAPI*)(FvState* state, const FvBand* band, int32_t endOfPage,
                                            int32_t allowDrain, int32_t blank);

constexpr int kPassOrdinalWrite = 501;
constexpr int kPassOrdinalInit = 502;
constexpr int kPassOrdinalInit2 = 503;
constexpr int kPassOrdinalEnd = 504;
constexpr int kPassOrdinalSetOption = 505;
constexpr int kPassOrdinalGetValue = 506;
constexpr int kPassOrdinalMemSize = 507;
constexpr int kPassOrdinalUniKolt = 508;
constexpr int kPassOrdinalWrite2 = 509;

}  // namespace chromel
