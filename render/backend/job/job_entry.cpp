/*
 * Turns raw pointers from the caller into typed calls on a JobHandle and hands back its result
 * codes. InitJobWith puts the new job's address in the caller's slot, the page and band calls cast
 * it back, and DestroyJob frees it. No state is kept here between calls. The order of the checks
 * decides which code a call with several bad arguments gets.
 */
#include "render/backend/job/job_entry.h"

#include <new>

#include "render/backend/job/guarded.h"
#include "render/backend/records/record_upgrade.h"

namespace chromel::entry {
namespace {

constexpr int32_t kBadRecord = -1;
constexpr int32_t kNoJob = -5;
constexpr int32_t kNoMemory = -4;
// What an exception that no step caught becomes; every step catches its
// own, so this only keeps the promise that nothing escapes.
constexpr int32_t kUnexpected = -10;

// Exact only because InitJobWith stores a JobHandle*, not a pointer to the derived class, in the
// void slot.
JobHandle* AsJob(void* handle) { return static_cast<JobHandle*>(handle); }

}  // namespace

int32_t InitJobWith(JobMaker& maker, void** out, const void* jobDesc, const JobEnv* env) noexcept {
  return Guarded(kUnexpected, [&]() -> int32_t {
    // Cleared before anything can fail, so a failed start leaves the caller a null handle.
    if (out) *out = nullptr;
    UpgradedJob desc;
    if (desc.Read(jobDesc) != 0) return kBadRecord;
    if (!env) return kBadRecord;
    // Checked before Make, so no job is made that could not be handed over.
    if (!out) return kNoJob;
    JobHandle* job = maker.Make();
    if (!job) return kNoMemory;
    const int32_t result = job->JobStart(desc.desc(), *env);
    if (result != 0) {
      delete job;
      return result;
    }
    *out = job;
    return 0;
  });
}

int32_t InitPage(void* job, const void* pageDesc) noexcept {
  return Guarded(kUnexpected, [&]() -> int32_t {
    PageDesc page;
    if (!UpgradePageDesc(pageDesc, page)) return kBadRecord;
    if (!job) return kNoJob;
    return AsJob(job)->OpenPage(page);
  });
}

int32_t BandOut(void* job, const BandRect* clip, const BandBitmap* pixels, const BandBitmap* extra,
                const BandRect* bandRect, const BandOffset* offset) noexcept {
  return Guarded(kUnexpected, [&]() -> int32_t {
    if (!job) return kNoJob;
    if (!clip || !pixels || !bandRect || !offset) return kBadRecord;
    const BandRect clipCopy = *clip;
    const BandBitmap pixelsCopy = *pixels;
    BandBitmap extraCopy{};
    // A missing extra bitmap is no error; WriteBand then gets null, not the zeroed copy.
    if (extra) extraCopy = *extra;
    const BandRect bandCopy = *bandRect;
    const BandOffset offsetCopy = *offset;
    return AsJob(job)->WriteBand(clipCopy, pixelsCopy, extra ? &extraCopy : nullptr, bandCopy, offsetCopy);
  });
}

int32_t TerminatePage(void* job) noexcept {
  return Guarded(kUnexpected, [&]() -> int32_t {
    if (!job) return kNoJob;
    return AsJob(job)->ClosePage();
  });
}

int32_t TerminatePageEx(void* job, const PageEndDesc* end) noexcept {
  return Guarded(kUnexpected, [&]() -> int32_t {
    if (!job) return kNoJob;
    if (!end) return kBadRecord;
    return AsJob(job)->ClosePage(*end);
  });
}

int32_t DestroyJob(void* job) noexcept {
  return Guarded(kUnexpected, [&]() -> int32_t {
    if (!job) return kNoJob;
    JobHandle* printJob = AsJob(job);
    const int32_t result = printJob->CloseJob();
    // Deleted whatever CloseJob returned: the handle is gone even when the result is negative, so
    // a caller must not retry.
    delete printJob;
    return result;
  });
}

int32_t ResetJob(void** job, const void* jobDesc, const JobEnv* env) noexcept {
  return Guarded(kUnexpected, [&]() -> int32_t {
    UpgradedJob desc;
    if (desc.Read(jobDesc) != 0) return kBadRecord;
    if (!env) return kBadRecord;
    if (!job || !*job) return kNoJob;
    JobHandle* printJob = AsJob(*job);
    const int32_t closed = printJob->CloseJob();
    // Restart needs a job that is fully closed; otherwise the old job stays as CloseJob left it.
    if (closed != 0) return closed;
    return printJob->Restart(desc.desc(), *env);
  });
}

}  // namespace chromel::entry
