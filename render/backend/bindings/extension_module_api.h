// The optional extension module as the back end calls it (ordinals 501 to
// 503), the two records it receives by address and the table of service
// functions handed to it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/backend/bindings/pass_library_api.h"
#include "render/backend/records/callback_convention.h"

namespace chromel {

// The service functions (also the back end's own zero-filled allocator).
using SvcAllocFn = void*(CHROMEL_WINAPI*)(uint32_t bytes);
using SvcFreeFn = int32_t(CHROMEL_WINAPI*)(void* block);
using SvcCopyFn = void*(CHROMEL_WINAPI*)(void* destination, const void* source, uint32_t count);
using SvcMoveFn = void*(CHROMEL_WINAPI*)(void* destination, const void* source, uint32_t count);
using SvcFillFn = void*(CHROMEL_WINAPI*)(void* buffer, int32_t value, uint32_t count);
using SvcCountZerosFn = uint32_t(CHROMEL_WINAPI*)(const void* buffer, uint32_t count);
using SvcLogFn = void (*)(const char* format, ...);  // variadic: the C convention

// Fourteen entries; the unnamed ones are null.
struct ServiceTable {
  SvcAllocFn alloc;                    // 0
  const void* none1;                   // 8
  SvcFreeFn free;                      // 16
  SvcCopyFn copy;                      // 24
  SvcMoveFn move;                      // 32
  SvcFillFn fill;                      // 40
  SvcCountZerosFn countLeadingZeros;   // 48
  SvcCountZerosFn countTrailingZeros;  // 56
  const void* none8[5];                // 64
  SvcLogFn log;                        // 104
};
static_assert(offsetof(ServiceTable, free) == 16);
static_assert(offsetof(ServiceTable, countTrailingZeros) == 56);
static_assert(offsetof(ServiceTable, log) == 104);
static_assert(sizeof(ServiceTable) == 112);

struct ExtDataRecord {
  const void* dataFile;  // 0: the data file's bytes
  int32_t mediaValue;    // 8: print-mode value 10000
  int32_t flag2Clear;    // 12: 1 when flags1 bit 2 is clear
  int32_t zero;          // 16
  uint8_t mode;          // 20: 2, 3, 4, 1 or 0 (see ExtModuleStage)
  uint8_t pad21[3];
};
static_assert(offsetof(ExtDataRecord, mediaValue) == 8);
static_assert(offsetof(ExtDataRecord, flag2Clear) == 12);
static_assert(offsetof(ExtDataRecord, zero) == 16);
static_assert(offsetof(ExtDataRecord, mode) == 20);
static_assert(sizeof(ExtDataRecord) == 24);

struct ExtJobRecord {
  int32_t imageLength;         // 0: in output lines
  uint32_t pad4;
  FvState* passState;          // 8
  void* workBlock;             // 16: the job's 28-byte extension work block
  FvGetValueFn getValue;       // 24: the pass library's FV_GetValue
  const ServiceTable* services;  // 32
};
static_assert(offsetof(ExtJobRecord, passState) == 8);
static_assert(offsetof(ExtJobRecord, workBlock) == 16);
static_assert(offsetof(ExtJobRecord, getValue) == 24);
static_assert(offsetof(ExtJobRecord, services) == 32);
static_assert(sizeof(ExtJobRecord) == 40);

constexpr size_t kExtWorkBlockBytes = 28;

// 501: the extension stores its handle through `handle`; 0 success, a
// positive or negative code otherwise.
using ExtOpenFn = int32_t(CHROMEL_WINAPI*)(void** handle, ExtDataRecord* data, ExtJobRecord* job, FvState* passState,
                                           void* workBlock, FvGetValueFn getValue, const ServiceTable* services);
// 502: ends the extension; its result is not used.
using ExtCloseFn = int32_t(CHROMEL_WINAPI*)(void* handle);
// 503: never called by the back end; its address is handed on to the
// halftone library, whose signature is the extension's business.
using ExtHookFn = void(CHROMEL_WINAPI*)();

constexpr int kExtOrdinalOpen = 501;
constexpr int kExtOrdinalClose = 502;
constexpr int kExtOrdinalHook = 503;

}  // namespace chromel
