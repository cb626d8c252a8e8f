// The object behind a job handle: builds its parts at job start through the
// factories of job_parts.h, runs the pages and bands, and releases
// everything in a fixed order. It owns what it only keeps as members of the
// types `Kinds` names, and calls the rest through the seams of core/.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "common/numeric.h"
#include "render/backend/core/job_error.h"
#include "render/backend/job/guarded.h"
#include "render/backend/job/job_handle.h"
#include "render/backend/job/job_parts.h"
#include "render/backend/output/global_block.h"
#include "render/backend/output/output_buffer.h"

namespace chromel {

// One job of either path, whose parts stay null until JobStart and again after CloseJob. Calls
// must follow the order start, page, bands, page end, job end; a call out of turn returns -2. Only
// one page is open at a time, and a continuous job keeps its first page open until CloseJob. Being
// a template, it holds its method bodies in this header.
template <class Kinds>
class PrintJob final : public JobHandle {
 public:
  // The factories build the job's parts and must outlive the job.
  explicit PrintJob(const JobFactories<Kinds>& parts) : parts_(parts) {}
  // The three references all point at `parts` itself, so that one object must outlive the job.
  explicit PrintJob(JobParts<Kinds>& parts) : parts_(parts.Factories()) {}
  // keptDesc_ holds addresses of this object's own keptOpt_ and keptArea_, which a copy would
  // wrongly share.
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;
  // Releases everything the job still holds.
  ~PrintJob() override { ReleaseAll(); }

  int32_t JobStart(const JobDesc& desc, const JobEnv& env) override;
  int32_t OpenPage(const PageDesc& page) override;
  int32_t WriteBand(const BandRect& clip, const BandBitmap& pixels, const BandBitmap* extra, const BandRect& bandRect,
                    const BandOffset& offset) override;
  int32_t ClosePage() override;
  int32_t ClosePage(const PageEndDesc& end) override;
  int32_t CloseJob() override;
  int32_t Restart(const JobDesc& desc, const JobEnv& env) override;

 private:
  static constexpr size_t kExtWorkBlockBytes = 28;

  JobContext<Kinds> Context() const;
  int32_t BuildCommonParts(const JobDesc& desc, const JobEnv& env);
  int32_t SetUpRasterPath(const JobDesc& desc);
  int32_t BuildRasterParts(const JobDesc& desc);
  int32_t SetUpTaggedPath(const JobDesc& desc);
  int32_t BeginJob(const JobDesc& desc);
  int32_t EndPageStretch();
  void ReleaseAll();

  // A copy of the three references: the JobFactories passed in may be a temporary, the factories
  // behind it may not.
  JobFactories<Kinds> parts_;
  // While a job start runs, the caller's records; null otherwise.
  const JobDesc* startDesc_ = nullptr;
  const JobEnv* startEnv_ = nullptr;

  std::unique_ptr<typename Kinds::Halftone> halftone_;
  std::unique_ptr<typename Kinds::Modules> resourceModules_;
  std::unique_ptr<OutputBuffer> output_;
  // Built by either path, and the only part that BeginJob and the writer steps of a page need on
  // both.
  std::unique_ptr<PrintCommands> writer_;
  std::unique_ptr<typename Kinds::Geometry> geometry_;
  // Null on the tagged path, so the page methods test it before use.
  std::unique_ptr<typename Kinds::PassStage> passStage_;
  // Outlives a page: OpenPage reuses it while it accepts the next page's parameters.
  std::unique_ptr<PageStage> pageStage_;
  std::unique_ptr<typename Kinds::Settings> settings_;
  std::unique_ptr<typename Kinds::Pass> pass_;
  // Filled only when an extension is bound, and released before the binding.
  GlobalBlock extWorkBlock_;
  std::unique_ptr<typename Kinds::Extension> extBinding_;
  std::unique_ptr<ExtensionStage> extStage_;
  std::unique_ptr<typename Kinds::TaggedSet> taggedSet_;
  // Null on the raster path; used here to move between the pages of a continuous job.
  std::unique_ptr<typename Kinds::JpegWriter> jpeg_;
};

namespace job_detail {

// Marks the caller's records of one job start as current for the parts.
class StartScope {
 public:
  // Takes references to the pointers, not their values, so that the job's members themselves
  // change.
  StartScope(const JobDesc*& desc, const JobEnv*& env, const JobDesc& d, const JobEnv& e) : desc_(desc), env_(env) {
    desc_ = &d;
    env_ = &e;
  }
  // Clears both pointers on each return from JobStart, after which Context() falls back to the
  // kept description.
  ~StartScope() {
    desc_ = nullptr;
    env_ = nullptr;
  }
  StartScope(const StartScope&) = delete;
  StartScope& operator=(const StartScope&) = delete;

 private:
  const JobDesc*& desc_;
  const JobEnv*& env_;
};

}  // namespace job_detail

// Gathers plain pointers to what the job owns at this moment. A part built later does not show up
// in a context taken earlier, hence a new one for each factory call.
template <class Kinds>
JobContext<Kinds> PrintJob<Kinds>::Context() const {
  JobContext<Kinds> job;
  // The caller's record still has its raw pointers, which the start needs; the kept copy has lost
  // them but stays valid for page-time calls.
  job.desc = startDesc_ ? startDesc_ : &keptDesc_;
  job.env = startEnv_;
  job.halftone = halftone_.get();
  job.resourceModules = resourceModules_.get();
  job.output = output_.get();
  job.settings = settings_.get();
  job.geometry = geometry_.get();
  job.pass = pass_.get();
  job.extBinding = extBinding_.get();
  job.extWorkBlock = extWorkBlock_.get();
  job.passStage = passStage_.get();
  job.taggedSet = taggedSet_.get();
  job.jpeg = jpeg_.get();
  // Points into the job's string, so it holds only until ReleaseNames runs.
  job.jobName = jobName_ ? jobName_->c_str() : nullptr;
  job.firstResourceModule = firstModule_ ? firstModule_->c_str() : nullptr;
  job.taggedOriginX = taggedOriginX_;
  job.taggedOriginY = taggedOriginY_;
  job.imageOriginX = imageOriginX_;
  job.imageOriginY = imageOriginY_;
  return job;
}

// Builds the common parts, copies the names, then sets up one path. The first failing step ends
// the start with its code, and what was built stays until the job is deleted or Restart releases
// it.
template <class Kinds>
int32_t PrintJob<Kinds>::JobStart(const JobDesc& desc, const JobEnv& env) {
  if (started_) return Fail(-2);
  if (desc.flags1 & kFlags1Tagged) tagged_ = true;
  // Done before the path setup because both paths take the area's origin from the kept copy.
  KeepDescription(desc);
  // Lasts to the end of the function, so the path's factories and the writer's BeginJob still run
  // with the caller's records in reach.
  job_detail::StartScope scope(startDesc_, startEnv_, desc, env);

  int32_t result = BuildCommonParts(desc, env);
  if (result != 0) return Fail(result);
  // The names enter the context only now: on a first start the common factories see null names,
  // the path's factories the copies.
  result = CopyNames(desc, env);
  if (result != 0) return Fail(result);
  return tagged_ ? SetUpTaggedPath(desc) : SetUpRasterPath(desc);
}

// Each step relies on the context filled by those before it, so the order settings, output,
// geometry must stay.
template <class Kinds>
int32_t PrintJob<Kinds>::BuildCommonParts(const JobDesc& desc, const JobEnv& env) {
  return Guarded(-10, [&]() -> int32_t {
    // Both must be missing for a new binding; ReleaseAll clears both, so a restarted job binds
    // again.
    if (!halftone_ && !resourceModules_) {
      halftone_ = parts_.common.BindHalftone(Context());
      resourceModules_ = parts_.common.OpenResourceModules(Context());
    }
    settings_ = parts_.common.BuildSettings(Context());
    // A null result is the factory's way to report failed allocation, so it is tested here and
    // becomes -10.
    if (!settings_) return -10;
    output_ = std::make_unique<OutputBuffer>((desc.flags2 & kFlags2Framing) != 0, env.writeProc, env.writeContext);
    // False for the tagged path, which goes without a band buffer.
    geometry_ = parts_.common.BuildBandGeometry(Context(), !tagged_);
    return 0;
  });
}

template <class Kinds>
int32_t PrintJob<Kinds>::SetUpRasterPath(const JobDesc& desc) {
  const int32_t result = Guarded(-10, [&] { return BuildRasterParts(desc); });
  if (result != 0) return Fail(result);
  // Stored after the raster parts are built, so only factories called at page time see it. Any
  // area record is enough; the flags are not asked.
  if (desc.areaDesc) {
    taggedOriginX_ = keptArea_.originX;
    taggedOriginY_ = keptArea_.originY;
  }
  return BeginJob(desc);
}

// Builds in the order of the RasterParts interface. A nonzero result from Open or Start is
// returned as it is, and SetUpRasterPath stores it.
template <class Kinds>
int32_t PrintJob<Kinds>::BuildRasterParts(const JobDesc& desc) {
  RasterParts<Kinds>& raster = parts_.raster;
  if (!pass_) pass_ = raster.BindPass(Context());
  writer_ = Require(raster.BuildRasterCommandWriter(Context()));
  // All conditions must hold, and both names must be set below; otherwise the job prints without
  // an extension and reports no error.
  if (!extBinding_ && (desc.flags1 & kFlags1Extension) && desc.extDesc) {
    JobExtDesc ext;
    std::memcpy(&ext, desc.extDesc, sizeof(ext));
    if (ext.moduleName && ext.dataFileName) {
      extBinding_ = raster.BindExtension(Context(), ext);
      extWorkBlock_ = GlobalBlock(kExtWorkBlockBytes);
      // Thrown as a text; the Guarded call in SetUpRasterPath turns it into a result code.
      if (!extWorkBlock_) ThrowText(kMemoryAllocationException);
    }
  }
  passStage_ = Require(raster.BuildPassStage(Context()));
  // Has to succeed before the two values are read for the writer.
  int32_t result = passStage_->Open();
  if (result != 0) return result;
  const int16_t value1 = passStage_->GetValue(1);
  const int16_t value0 = passStage_->GetValue(0);
  // The values were read as 1 then 0 but are handed over as 0 then 1.
  writer_->SetPassValues(value0, value1);
  // Comes last because the extension stage works with the pass stage, the binding and the work
  // block.
  if (extBinding_ && !extStage_) {
    extStage_ = Require(raster.BuildExtensionStage(Context()));
    result = extStage_->Start();
    if (result != 0) return result;
  }
  return 0;
}

// Fixes the image origin before calling a factory, since the factories receive it only through the
// context.
template <class Kinds>
int32_t PrintJob<Kinds>::SetUpTaggedPath(const JobDesc& desc) {
  imageOriginX_ = desc.originX;
  imageOriginY_ = desc.originY;
  // One of the two bits is enough. An image origin of 300 and an area origin of 45 give 345;
  // without a bit it stays 300 and the area's origin is left at 0.
  if (desc.areaDesc && (desc.flags2 & (kFlags2AreaOrigin10 | kFlags2AreaOrigin16))) {
    taggedOriginX_ = keptArea_.originX;
    taggedOriginY_ = keptArea_.originY;
    // The sum of two caller values may overflow, so it wraps instead of using signed addition.
    imageOriginX_ = common::WrappingAdd(imageOriginX_, taggedOriginX_);
    imageOriginY_ = common::WrappingAdd(imageOriginY_, taggedOriginY_);
  }
  TaggedParts<Kinds>& taggedParts = parts_.tagged;
  // Each call takes its own Context(), which is how the JPEG writer finds the command set and the
  // command writer finds both.
  const int32_t result = Guarded(-10, [&]() -> int32_t {
    taggedSet_ = taggedParts.BuildTaggedCommandSet(Context());
    jpeg_ = Require(taggedParts.BuildJpegBandWriter(Context()));
    writer_ = Require(taggedParts.BuildTaggedCommandWriter(Context()));
    return 0;
  });
  if (result != 0) return Fail(result);
  return BeginJob(desc);
}

// The last step of both paths. Writer calls use -15 in Guarded, where the building steps use -10.
template <class Kinds>
int32_t PrintJob<Kinds>::BeginJob(const JobDesc& desc) {
  const int32_t result = Guarded(-15, [&]() -> int32_t {
    writer_->BeginJob();
    return 0;
  });
  if (result != 0) return Fail(result);
  started_ = true;
  // Taken from the flags at each start, because CloseJob clears it when it closes a continuous
  // page.
  continuousMode_ = (desc.flags2 & kFlags2Continuous) != 0;
  return lastResult_;
}

template <class Kinds>
int32_t PrintJob<Kinds>::OpenPage(const PageDesc& page) {
  // A job that is not started (never, or no longer after a failed restart)
  // has no writer and no stage to open a page with.
  if (!started_) return Fail(-2);
  // Counted before the open-page test, so each further page of a continuous job raises it as well.
  ++pageCounter_;
  if (pageOpen_) {
    // Outside continuous mode a page must be closed before the next one opens.
    if (!continuousMode_) return Fail(-2);
    lastResult_ = 0;
    return 0;
  }
  int32_t result = Guarded(-15, [&]() -> int32_t {
    writer_->BeginPage(page.pageStartFlags & 1);
    return 0;
  });
  if (result != 0) return Fail(result);

  std::unique_ptr<PageStageParams> params;
  result = Guarded(-10, [&]() -> int32_t {
    params = Require(parts_.common.BuildPageStageParams(Context(), page));
    return 0;
  });
  if (result != 0) return Fail(result);
  // Holds for this page until the next one is opened; WriteBand and ClosePage both go by it.
  gapFill_ = params->GapFill();
  // With this flag intents 10 and 11 give -1, and pageOpen_ stays false.
  if ((keptDesc_.flags2 & kFlags2WidenLines) && (page.intent == 10 || page.intent == 11)) return Fail(-1);

  result = Guarded(-10, [&]() -> int32_t {
    // AcceptPage decides whether the old stage suits the new page. A refusal frees it before its
    // replacement is made, so the two never exist together.
    if (pageStage_ && !pageStage_->AcceptPage(*params)) pageStage_.reset();
    if (!pageStage_) {
      // Tagged is tested first, so rotation matters only on the raster path: 0 gives the band
      // stage, any other value the double-buffer stage.
      const PageStageKind kind = tagged_            ? PageStageKind::kCompressedImage
                                 : page.rotate != 0 ? PageStageKind::kDoubleBufferHalftone
                                                    : PageStageKind::kBandHalftone;
      pageStage_ = Require(parts_.common.CreatePageStage(Context(), kind, *params));
    }
    return 0;
  });
  if (result != 0) return Fail(result);

  result = Guarded(-10, [&]() -> int32_t {
    // The pass stage is reset before the page stage begins its page.
    if (passStage_) passStage_->ResetPage();
    return pageStage_->BeginPage();
  });
  if (result != 0) return Fail(result);
  pageOpen_ = true;
  return lastResult_;
}

template <class Kinds>
int32_t PrintJob<Kinds>::WriteBand(const BandRect& clip, const BandBitmap& pixels, const BandBitmap* extra,
                                   const BandRect& bandRect, const BandOffset& offset) {
  if (!started_ || !pageOpen_ || !pageStage_) return Fail(-2);
  // Zero width, or right and bottom both 0, means there is nothing to print. The stages are not
  // called and a stored failure is not reported.
  if (clip.right == clip.left || (clip.right == 0 && clip.bottom == 0)) return 0;
  int32_t result = 0;
  // With gap filling in a continuous job, FlushLines(0) goes ahead of each band that is not empty;
  // if it fails, the band is not written.
  if (continuousMode_ && gapFill_) {
    result = Guarded(-10, [&] { return pageStage_->FlushLines(0); });
    if (result != 0) return Fail(result);
  }
  result = Guarded(-10, [&] { return pageStage_->WriteBand(clip, pixels, extra, bandRect, offset); });
  if (result != 0) return Fail(result);
  return lastResult_;
}

template <class Kinds>
int32_t PrintJob<Kinds>::ClosePage(const PageEndDesc& end) {
  // Remains the current record until another one replaces it, so a page end without a record uses
  // the last one given.
  pageEnd_ = end;
  return ClosePage();
}

// The blank stretch at the end of a page that is not a continuous page.
template <class Kinds>
int32_t PrintJob<Kinds>::EndPageStretch() {
  // continuousMode_ is already false when CloseJob leads here, so only the kept flags still tell a
  // continuous job.
  const uint32_t flags2 = keptDesc_.flags2;
  return Guarded(-10, [&]() -> int32_t {
    if (flags2 & kFlags2Continuous) {
      // The final close of a continuous job, reached from CloseJob.
      if (flags2 & kFlags2NoFinalLines) return 0;
      // The whole-page flag turns the argument to 0 here but to 1 in FlushBand below.
      return pageStage_->FlushLines((flags2 & kFlags2WholeBlankPage) ? 0 : 1);
    }
    const int32_t result = pageStage_->FlushBand((flags2 & kFlags2WholeBlankPage) ? 1 : 0);
    if (result != 0) return result;
    return pageStage_->FlushLines(0);
  });
}

template <class Kinds>
int32_t PrintJob<Kinds>::ClosePage() {
  if (!started_ || !pageOpen_ || !pageStage_) return Fail(-2);
  const bool endOfDocument = pageEnd_.endOfDocument != 0;
  int32_t result = 0;
  // Ends the page only in the caller's eyes: nothing goes to the writer, the page stays open, and
  // the stored result is cleared.
  if (continuousMode_) {
    if (!endOfDocument) {
      result = Guarded(-10, [&] { return pageStage_->FlushBand(1); });
      if (result != 0) return Fail(result);
    }
    result = Guarded(-10, [&]() -> int32_t {
      // CloseJob calls RetreatPage as the counterpart before it closes the page for good.
      if (jpeg_) jpeg_->AdvancePage();
      return 0;
    });
    if (result != 0) return Fail(result);
    lastResult_ = 0;
    return 0;
  }
  // Skipped when the page-end record marks the end of the document, or when the page does no gap
  // filling.
  if (gapFill_ && !endOfDocument) {
    result = EndPageStretch();
    if (result != 0) return Fail(result);
  }
  if (passStage_) {
    result = Guarded(-10, [&] { return passStage_->FinishPage(); });
    if (result != 0) return Fail(result);
  }
  // Replaces the stored result even with 0, which is where a failure from an earlier band is
  // forgotten.
  lastResult_ = Guarded(-10, [&] { return pageStage_->FinishPage(); });
  if (lastResult_ != 0) return lastResult_;

  PageEndState state;
  state.pageCounter = pageCounter_;
  state.gapFill = gapFill_ ? 1 : 0;
  state.endOfDocument = pageEnd_.endOfDocument;
  result = Guarded(-15, [&]() -> int32_t {
    // Read after both stages have finished the page; on the tagged path the field keeps its
    // initial value.
    if (passStage_) state.passPageValue = passStage_->LinesWritten();
    writer_->FinishPage(state);
    return 0;
  });
  if (result != 0) return Fail(result);
  // A failing step above returns early and leaves the page open, so a new page is then refused
  // outside continuous mode.
  pageOpen_ = false;
  return lastResult_;
}

// Ends the parts in a fixed order: open continuous page, writer, page stage, extension, pass
// stage. A failure stops there with the job still marked started and the remaining parts held.
template <class Kinds>
int32_t PrintJob<Kinds>::CloseJob() {
  if (!started_) return Fail(-2);
  int32_t result = 0;
  if (continuousMode_ && pageOpen_) {
    result = Guarded(-10, [&]() -> int32_t {
      if (jpeg_) jpeg_->RetreatPage();
      return 0;
    });
    if (result != 0) return Fail(result);
    // Makes the ClosePage call below take the full route through both stages and the writer.
    continuousMode_ = false;
    result = ClosePage();
    if (result != 0) return Fail(result);
  }
  result = Guarded(-15, [&]() -> int32_t {
    writer_->FinishJob();
    return 0;
  });
  if (result != 0) return Fail(result);
  pageStage_.reset();
  if (extStage_) {
    // The extension ends while the pass stage is still open, because it calls into it.
    result = Guarded(-10, [&]() -> int32_t {
      extStage_->End();
      return 0;
    });
    if (result != 0) return Fail(result);
  }
  if (passStage_) {
    result = Guarded(-10, [&] { return passStage_->Close(); });
    if (result != 0) return Fail(result);
  }
  ReleaseAll();
  started_ = false;
  pageCounter_ = 0;
  // A page left open outside continuous mode ends with the job; a restarted
  // job must be able to open pages again.
  pageOpen_ = false;
  // A failure stored by an earlier step comes back here even though everything is released;
  // ResetJob then does not restart.
  return lastResult_;
}

// Expects CloseJob to have run, and resets what JobStart tests or sets only in some cases.
template <class Kinds>
int32_t PrintJob<Kinds>::Restart(const JobDesc& desc, const JobEnv& env) {
  started_ = false;
  pageCounter_ = 0;
  taggedOriginX_ = 0;
  taggedOriginY_ = 0;
  lastResult_ = JobStart(desc, env);
  // A failed start leaves nothing half built behind.
  if (lastResult_ != 0) ReleaseAll();
  return lastResult_;
}

template <class Kinds>
void PrintJob<Kinds>::ReleaseAll() {
  // The extension stage still calls into the pass stage, the pass binding
  // and the work block while it ends: it goes first.
  extStage_.reset();
  // The stages go first, then the parts they were built over. Resetting an empty pointer does
  // nothing, so a half-built job can be released too.
  pageStage_.reset();
  passStage_.reset();
  geometry_.reset();
  taggedSet_.reset();
  jpeg_.reset();
  // Goes before output_, which was in the context it was built from.
  writer_.reset();
  output_.reset();
  resourceModules_.reset();
  pass_.reset();
  extWorkBlock_.reset();
  extBinding_.reset();
  halftone_.reset();
  settings_.reset();
  ReleaseNames();
}

}  // namespace chromel
