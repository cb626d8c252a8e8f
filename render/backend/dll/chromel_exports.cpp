// The exported entry points: thin C shims over the job's entry bodies,
// which check the arguments and never throw.
#include "render/backend/dll/chromel_exports.h"

#include "render/backend/dll/production_job_parts.h"
#include "render/backend/job/job_entry.h"

extern "C" {

// The one entry point that hands over the production parts; the others pass only their own
// arguments.
int32_t CHROMEL_WINAPI InitJob(void** out, const chromel::JobDesc* desc, const chromel::JobEnv* env) {
  return chromel::entry::InitJob(chromel::ProductionJobParts(), out, desc, env);
}

// The job stays an untyped pointer here and goes on unchecked, as the entry body does the
// checking.
int32_t CHROMEL_WINAPI InitPage(void* job, const chromel::PageDesc* page) {
  return chromel::entry::InitPage(job, page);
}

int32_t CHROMEL_WINAPI BandOut(void* job, const chromel::BandRect* clip, const chromel::BandBitmap* pixels,
                               const chromel::BandBitmap* extra, const chromel::BandRect* bandRect,
                               const chromel::BandOffset* offset) {
  return chromel::entry::BandOut(job, clip, pixels, extra, bandRect, offset);
}

// The plain end of a page, without a description; TerminatePageEx is the form that takes one.
int32_t CHROMEL_WINAPI TerminatePage(void* job) { return chromel::entry::TerminatePage(job); }

int32_t CHROMEL_WINAPI DestroyJob(void* job) { return chromel::entry::DestroyJob(job); }

// Takes the address of the job pointer, as InitJob does, where the page calls and DestroyJob take
// the pointer itself.
int32_t CHROMEL_WINAPI ResetJob(void** job, const chromel::JobDesc* desc, const chromel::JobEnv* env) {
  return chromel::entry::ResetJob(job, desc, env);
}

int32_t CHROMEL_WINAPI TerminatePageEx(void* job, const chromel::PageEndDesc* end) {
  return chromel::entry::TerminatePageEx(job, end);
}

}  // extern "C"
