// The object behind a job handle: builds its parts at job start, runs the
// pages and bands, and releases everything in a fixed order. Every
// operation returns a result code (0 or negative) and never throws.
//
// The last result is sticky: a failing step stores its code, and later
// steps that succeed return that code instead of 0 until a page is closed
// (or a continuous page ends, or a repeated page start in continuous mode).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "render/backend/job/job_parts.h"
#include "render/backend/output/global_block.h"
#include "render/backend/output/output_buffer.h"
#include "render/backend/records/job_records.h"
#include "render/backend/records/page_records.h"

namespace chromel {

class PrintJob {
 public:
  // `parts` builds the job's parts and must outlive the job.
  explicit PrintJob(parts::JobParts& parts);
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;
  // Releases everything the job still holds.
  virtual ~PrintJob();

  // `desc` is the up-converted description (its optDesc and keyDesc are
  // local copies); `env` is the caller's.
  int32_t JobStart(const JobDesc& desc, const JobEnv& env);
  int32_t OpenPage(const PageDesc& page);
  int32_t WriteBand(const BandRect& clip, const BandBitmap& pixels, const BandBitmap* extra, const BandRect& bandRect,
                    const BandOffset& offset);
  int32_t ClosePage();
  // TerminatePageEx: keeps the page-end record, then closes the page.
  int32_t ClosePage(const PageEndDesc& end);
  int32_t CloseJob();
  // ResetJob after a successful CloseJob: starts again with new records. A
  // failed start releases what it built and leaves the job not started.
  int32_t Restart(const JobDesc& desc, const JobEnv& env);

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

 private:
  int32_t Fail(int32_t code);
  parts::JobContext Context() const;
  void KeepDescription(const JobDesc& desc);
  int32_t BuildCommonParts(const JobDesc& desc, const JobEnv& env);
  int32_t CopyNames(const JobDesc& desc, const JobEnv& env);
  int32_t SetUpRasterPath(const JobDesc& desc, const JobEnv& env);
  int32_t BuildRasterParts(const JobDesc& desc, const JobEnv& env);
  int32_t SetUpTaggedPath(const JobDesc& desc, const JobEnv& env);
  int32_t BeginJob(const JobDesc& desc);
  int32_t EndPageStretch();
  void ReleaseAll();

  parts::JobParts& parts_;
  // While a job start runs, the caller's records; null otherwise.
  const JobDesc* startDesc_ = nullptr;
  const JobEnv* startEnv_ = nullptr;

  int32_t lastResult_ = 0;
  std::unique_ptr<parts::HalftoneBinding> halftone_;
  std::unique_ptr<parts::ResourceModules> resourceModules_;
  std::unique_ptr<OutputBuffer> output_;
  std::unique_ptr<parts::CommandWriter> writer_;
  std::unique_ptr<parts::BandGeometry> geometry_;
  std::unique_ptr<parts::WeaveStageHolder> weave_;
  std::unique_ptr<parts::PageStage> pageStage_;
  std::unique_ptr<parts::PrintModeSettings> settings_;
  std::unique_ptr<std::string> jobName_;
  std::unique_ptr<std::string> firstModule_;
  std::unique_ptr<parts::PassBinding> pass_;
  GlobalBlock extWorkBlock_;
  std::unique_ptr<parts::ExtModuleBinding> extBinding_;
  std::unique_ptr<parts::ExtModuleStage> extStage_;
  bool started_ = false;
  bool pageOpen_ = false;
  bool continuousMode_ = false;
  PageEndDesc pageEnd_{1, 0, 0};
  int32_t pageCounter_ = 0;
  int32_t taggedOriginX_ = 0;
  int32_t taggedOriginY_ = 0;
  bool gapFill_ = false;
  bool tagged_ = false;
  std::unique_ptr<parts::TaggedCommandSet> taggedSet_;
  std::unique_ptr<parts::JpegBandWriter> jpeg_;

  // The job's own copy of the running job's description, for page-time
  // decisions; see JobContext::desc.
  JobDesc keptDesc_{};
  JobOptDesc keptOpt_{};
  JobAreaDesc keptArea_{};
};

}  // namespace chromel
