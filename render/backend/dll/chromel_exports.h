// The exports of chromel.dll, by ordinal, and their function types for
// callers that bind them at run time. Every export returns 0 or a negative
// result code and never throws. A job handle is an opaque pointer.
#pragma once

#include <cstdint>

#include "render/backend/records/callback_convention.h"
#include "render/backend/records/job_records.h"
#include "render/backend/records/page_records.h"

namespace chromel {

// A caller passes one of these to GetProcAddress and casts the result to the matching Proc type,
// so the number, the type below and the extern "C" declaration have to change together. A mismatch
// would show up as a wrong call, not as a compile error.
enum ExportOrdinal : uint16_t {
  kInitJobOrdinal = 10,
  kInitPageOrdinal = 11,
  kBandOutOrdinal = 12,
  kTerminatePageOrdinal = 13,
  kDestroyJobOrdinal = 14,
  kResetJobOrdinal = 15,
  kTerminatePageExOrdinal = 16,
};

using InitJobProc = int32_t(CHROMEL_WINAPI*)(void** out, const JobDesc* desc, const JobEnv* env);
using InitPageProc = int32_t(CHROMEL_WINAPI*)(void* job, const PageDesc* page);
using BandOutProc = int32_t(CHROMEL_WINAPI*)(void* job, const BandRect* clip, const BandBitmap* pixels,
                                             const BandBitmap* extra, const BandRect* bandRect,
                                             const BandOffset* offset);
using TerminatePageProc = int32_t(CHROMEL_WINAPI*)(void* job);
using DestroyJobProc = int32_t(CHROMEL_WINAPI*)(void* job);
using ResetJobProc = int32_t(CHROMEL_WINAPI*)(void** job, const JobDesc* desc, const JobEnv* env);
using TerminatePageExProc = int32_t(CHROMEL_WINAPI*)(void* job, const PageEndDesc* end);

}  // namespace chromel

extern "C" {
// A failed start writes null to *out, whatever it held before. A null out gives -5, and a null or
// version 0 record gives -1.
int32_t CHROMEL_WINAPI InitJob(void** out, const chromel::JobDesc* desc, const chromel::JobEnv* env);
// The page record is checked before the handle: a null job with a version 0 page gives -1, with a
// version 4 page -5.
int32_t CHROMEL_WINAPI InitPage(void* job, const chromel::PageDesc* page);
int32_t CHROMEL_WINAPI BandOut(void* job, const chromel::BandRect* clip, const chromel::BandBitmap* pixels,
                               const chromel::BandBitmap* extra, const chromel::BandRect* bandRect,
                               const chromel::BandOffset* offset);
int32_t CHROMEL_WINAPI TerminatePage(void* job);
int32_t CHROMEL_WINAPI DestroyJob(void* job);
// Takes the address of the handle, unlike the other calls on a job. A null address and the address
// of a null handle both give -5.
int32_t CHROMEL_WINAPI ResetJob(void** job, const chromel::JobDesc* desc, const chromel::JobEnv* env);
int32_t CHROMEL_WINAPI TerminatePageEx(void* job, const chromel::PageEndDesc* end);
}
