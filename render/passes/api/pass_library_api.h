// The pass library's interface as both sides see it: the records that cross
// it, the types of its nine entry points and their ordinals (501 to 509, each
// also under a second name at 510 to 518). The colour back end binds these by
// ordinal; weftrun.dll exports them. Layouts are fixed for the 64-bit build.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define WEFTRUN_WINAPI __stdcall
#else
#define WEFTRUN_WINAPI
#endif

namespace weftrun {

struct FvState;  // private to the pass library; callers hold it as a handle

// Called for every command and raster row the pass library formats; flush is
// 1 only for the single carriage-return command. 0 means not written.
using FvOutputProc = int32_t(WEFTRUN_WINAPI*)(const void* bytes, int32_t length, int32_t flush, void* context);

// Filled by the caller; the pass library keeps the pointer until FvEnd.
struct FvEnv {
  const void* module;       // 0: resource module holding the pass tables
  void* context;            // 8: handed back to every outputProc call
  FvOutputProc outputProc;  // 16
  uint32_t resourceType;    // 24: type of the tables with ids from 1000 (low 16 bits used)
  uint32_t pad28;
};
static_assert(offsetof(FvEnv, context) == 8);
static_assert(offsetof(FvEnv, outputProc) == 16);
static_assert(offsetof(FvEnv, resourceType) == 24);
static_assert(sizeof(FvEnv) == 32);

constexpr int kFvPlaneSlots = 12;

// Form 1 of a band (and the library's own working form of one).
struct FvLines {
  int32_t leftBytes;                // 0: blank bytes before each line's data
  int32_t lineBytes;                // 4: bytes per line; also the line distance
  int32_t firstLine;                // 8
  int32_t lineCount;                // 12
  uint8_t* planes[kFvPlaneSlots];   // 16: null for blank lines
};
static_assert(offsetof(FvLines, lineBytes) == 4);
static_assert(offsetof(FvLines, firstLine) == 8);
static_assert(offsetof(FvLines, lineCount) == 12);
static_assert(offsetof(FvLines, planes) == 16);
static_assert(sizeof(FvLines) == 112);

// Form 0 of a band and the argument of FvWrite: six planes first.
constexpr int kFvSourcePlanes = 6;
struct FvBandSource {
  uint8_t* planes[kFvSourcePlanes];  // 0
  int32_t leftBytes;                 // 48
  int32_t lineBytes;                 // 52
  int32_t firstLine;                 // 56
  int32_t lineCount;                 // 60
};
static_assert(offsetof(FvBandSource, leftBytes) == 48);
static_assert(offsetof(FvBandSource, lineCount) == 60);
static_assert(sizeof(FvBandSource) == 64);

struct FvBand {
  int32_t form;  // 0: data is an FvBandSource; 1: an FvLines
  uint32_t pad4;
  const void* data;  // 8
};
static_assert(offsetof(FvBand, data) == 8);
static_assert(sizeof(FvBand) == 16);

struct FvExtra {
  int32_t form;  // 0 or 1
  uint32_t pad4;
  const void* data;  // 8: FvExtraRecord (form 0 reads only its first two fields)
};
static_assert(offsetof(FvExtra, data) == 8);
static_assert(sizeof(FvExtra) == 16);

// What FvExtra's data points to. A caller may append fields of its own after
// shiftText; the pass library reads no further.
struct FvExtraRecord {
  int32_t pageEnd;        // 0: page length in lines, at least printEnd
  int16_t choice;         // 4: alternative of an alias mode; -1 when absent
  int16_t pad6;
  const char* shiftText;  // 8: form 1 only: per-plane horizontal shifts, or null
};
static_assert(offsetof(FvExtraRecord, choice) == 4);
static_assert(offsetof(FvExtraRecord, shiftText) == 8);
static_assert(sizeof(FvExtraRecord) == 16);
// Form 0 ends after choice.
constexpr size_t kFvExtraForm0Bytes = 6;

struct FvMemInfo {
  uint32_t lineData;
  uint32_t lineRecords;
  uint32_t fixed;
  uint32_t passBuffer;
};
static_assert(sizeof(FvMemInfo) == 16);

using FvWriteFn = int32_t(WEFTRUN_WINAPI*)(FvState* state, const void* source, int32_t endOfPage, int32_t allowDrain,
                                           int32_t blank);
using FvInitFn = int32_t(WEFTRUN_WINAPI*)(FvState** out, int32_t colourFormat, uint16_t resX, uint16_t resY,
                                          int32_t kind, uint16_t flags, int16_t startX, int16_t lineBytes,
                                          int32_t printEnd, const FvEnv* env);
using FvInit2Fn = int32_t(WEFTRUN_WINAPI*)(FvState** out, int32_t colourFormat, uint16_t resX, uint16_t resY,
                                           int32_t kind, uint32_t flags, int32_t startX, int32_t lineBytes,
                                           int32_t printEnd, const FvEnv* env, const FvExtra* extra);
using FvEndFn = int32_t(WEFTRUN_WINAPI*)(FvState* state);
using FvSetOptionFn = int32_t(WEFTRUN_WINAPI*)(FvState* state, int32_t option, int32_t value);
using FvGetValueFn = int32_t(WEFTRUN_WINAPI*)(FvState* state, int32_t type, void* out, int32_t size);
using FvMemSizeFn = int32_t(WEFTRUN_WINAPI*)(int32_t colourFormat, uint16_t resX, uint16_t resY, int32_t kind,
                                             uint32_t flags, int32_t lineBytes, const FvEnv* env,
                                             const FvExtra* extra, FvMemInfo* out);
using FvUniKoltFn = int32_t(WEFTRUN_WINAPI*)(const FvEnv* env, int32_t type, const void* bytes, int32_t length,
                                             uint16_t value, void* unused);
using FvWrite2Fn = int32_t(WEFTRUN_WINAPI*)(FvState* state, const FvBand* band, int32_t endOfPage,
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

}  // namespace weftrun
