// What a job keeps that does not depend on its parts: the sticky result,
// the page and path flags, its copies of the description and the names.
//
// The last result is sticky: a failing step stores its code, and later
// steps that succeed return that code instead of 0 until a page is closed
// (or a continuous page ends, or a repeated page start in continuous mode).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "render/backend/records/job_records.h"
#include "render/backend/records/page_records.h"

namespace chromel {

class JobState {
 public:
  int32_t lastResult() const { return lastResult_; }
  bool started() const { return started_; }
  bool pageOpen() const { return pageOpen_; }
  bool continuousMode() const { return continuousMode_; }
  bool tagged() const { return tagged_; }
  bool gapFill() const { return gapFill_; }
  int32_t pageCounter() const { return pageCounter_; }
  int32_t taggedOriginX() const { return taggedOriginX_; }
  int32_t taggedOriginY() const { return taggedOriginY_; }
  const PageEndDesc& pageEnd() const { return pageEnd_; }
  const std::string* jobName() const { return jobName_.get(); }
  const std::string* firstResourceModule() const { return firstModule_.get(); }

 protected:
  int32_t Fail(int32_t code) {
    lastResult_ = code;
    return code;
  }
  // The caller's records live for one call only: keeps the values and the
  // two sub-records the job copies itself, drops the other pointers.
  void KeepDescription(const JobDesc& desc);
  // Copies the job name and the first resource module's name (-40 for a
  // name without its terminating zero within 260 bytes, -41 when no copy
  // can be made).
  int32_t CopyNames(const JobDesc& desc, const JobEnv& env);
  void ReleaseNames();

  int32_t lastResult_ = 0;
  bool started_ = false;
  bool pageOpen_ = false;
  bool continuousMode_ = false;
  bool gapFill_ = false;
  bool tagged_ = false;
  PageEndDesc pageEnd_{1, 0, 0};
  int32_t pageCounter_ = 0;
  int32_t taggedOriginX_ = 0;
  int32_t taggedOriginY_ = 0;
  int32_t imageOriginX_ = 0;
  int32_t imageOriginY_ = 0;
  std::unique_ptr<std::string> jobName_;
  std::unique_ptr<std::string> firstModule_;

  // The job's own copy of the running job's description, for page-time
  // decisions; see JobContext::desc.
  JobDesc keptDesc_{};
  JobOptDesc keptOpt_{};
  JobAreaDesc keptArea_{};
};

}  // namespace chromel
