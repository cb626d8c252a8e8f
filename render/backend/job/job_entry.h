// The bodies of the seven exports, platform-free so that the job's whole
// life can be driven in-process with fake parts. A job handle is the
// address of the job's JobHandle. Each function checks its arguments,
// up-converts the caller's records into local copies and never throws.
//
// Null arguments: a null job handle (or a null handle address for
// ResetJob) gives -5; a null record gives -1 like a record of version 0.
// InitJob, InitPage and ResetJob up-convert their records before they look
// at the handle; BandOut and TerminatePageEx check the handle first.
#pragma once

#include <cstdint>
#include <new>

#include "render/backend/job/job_handle.h"
#include "render/backend/job/job_parts.h"
#include "render/backend/job/print_job.h"
#include "render/backend/records/job_records.h"
#include "render/backend/records/page_records.h"

namespace chromel::entry {

// Makes the job object of an InitJob; null when there is no memory for it.
class JobMaker {
 public:
  virtual JobHandle* Make() noexcept = 0;

 protected:
  ~JobMaker() = default;
};

// InitJob with the job object made by `maker` once the arguments passed.
int32_t InitJobWith(JobMaker& maker, void** out, const void* jobDesc, const JobEnv* env) noexcept;

template <class Kinds>
int32_t InitJob(const JobFactories<Kinds>& parts, void** out, const void* jobDesc, const JobEnv* env) noexcept {
  class Maker final : public JobMaker {
   public:
    explicit Maker(const JobFactories<Kinds>& parts) : parts_(parts) {}
    JobHandle* Make() noexcept override { return new (std::nothrow) PrintJob<Kinds>(parts_); }

   private:
    const JobFactories<Kinds>& parts_;
  };
  Maker maker(parts);
  return InitJobWith(maker, out, jobDesc, env);
}

template <class Kinds>
int32_t InitJob(JobParts<Kinds>& parts, void** out, const void* jobDesc, const JobEnv* env) noexcept {
  return InitJob(parts.Factories(), out, jobDesc, env);
}

int32_t InitPage(void* job, const void* pageDesc) noexcept;
int32_t BandOut(void* job, const BandRect* clip, const BandBitmap* pixels, const BandBitmap* extra,
                const BandRect* bandRect, const BandOffset* offset) noexcept;
int32_t TerminatePage(void* job) noexcept;
int32_t DestroyJob(void* job) noexcept;
int32_t ResetJob(void** job, const void* jobDesc, const JobEnv* env) noexcept;
int32_t TerminatePageEx(void* job, const PageEndDesc* end) noexcept;

}  // namespace chromel::entry
