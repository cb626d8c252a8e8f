/*
 * Runs a print job from start to end: JobStart builds the parts, OpenPage, WriteBand and ClosePage
 * drive the page stage and the command writer, and CloseJob finishes and releases them. A flag in
 * the description picks the tagged or the raster path, and both meet in BeginJob. Factories get a
 * fresh Context, so each sees what was built before it. The flags started_, pageOpen_ and
 * continuousMode_ decide which calls are accepted, and failures are kept in lastResult_. Restart
 * is meant to follow a successful CloseJob.
 */
#include "render/backend/job/print_job.h"

#include <cstring>
#include <new>

#include "render/backend/job/guarded.h"
#include "render/backend/core/job_error.h"

namespace chromel {
namespace {

// bit 9: a page end feeds blank pages to their full length and keeps the
// trailing blank lines apart.
constexpr uint32_t kFlags2WholeBlankPage = 1u << 9;
// Read only for a continuous job: EndPageStretch then returns 0 without the last FlushLines.
constexpr uint32_t kFlags2NoFinalLines = 1u << 11;
// Makes OpenPage refuse a page whose intent is 10 or 11 with -1.
constexpr uint32_t kFlags2NoIntent10And11 = 1u << 18;
constexpr size_t kNameLimit = 260;  // characters including the terminating zero
constexpr size_t kExtWorkBlockBytes = 28;

// Length of a caller's text that must end within `limit` bytes; false when
// it does not. Reads no byte after the terminating zero.
bool BoundedLength(const char* text, size_t limit, size_t& length) {
  // With a limit of 260 the last index read is 259, so the longest accepted name has 259
  // characters.
  for (size_t i = 0; i < limit; ++i) {
    if (text[i] == '\0') {
      length = i;
      return true;
    }
  }
  return false;
}

// Leaves `out` untouched on failure, so a name is either copied whole or not at all.
int32_t CopyName(const char* text, std::unique_ptr<std::string>& out) {
  size_t length = 0;
  if (!BoundedLength(text, kNameLimit, length)) return -40;
  // JobStart calls CopyNames outside Guarded, so a failed allocation has to become a code here.
  try {
    out = std::make_unique<std::string>(text, length);
  } catch (...) {
    return -41;
  }
  return 0;
}

// The caller's numbers may be anything: add them as the hardware would.
int32_t WrappingAdd(int32_t a, int32_t b) {
  // Signed overflow is undefined in C++, while unsigned addition wraps: 2147483647 + 1 becomes
  // -2147483648.
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Marks the caller's records of one job start as current for the parts.
class StartScope {
 public:
  // Binds to the job's own pointer members, so setting them here is at once visible to Context().
  StartScope(const JobDesc*& desc, const JobEnv*& env, const JobDesc& d, const JobEnv& e) : desc_(desc), env_(env) {
    desc_ = &d;
    env_ = &e;
  }
  // Runs on every way out of JobStart, early failures included, so no pointer to the caller's
  // records outlives the call.
  ~StartScope() {
    desc_ = nullptr;
    env_ = nullptr;
  }
  // A copy's destructor would clear the pointers while the start is still running.
  StartScope(const StartScope&) = delete;
  StartScope& operator=(const StartScope&) = delete;

 private:
  const JobDesc*& desc_;
  const JobEnv*& env_;
};

}  // namespace

PrintJob::PrintJob(parts::JobParts& parts) : parts_(parts) {}

// Only frees the parts. FinishJob on the writer and Close on the pass stage are run by CloseJob,
// not from here.
PrintJob::~PrintJob() { ReleaseAll(); }

// The newest failure replaces an older one; returning the code lets a caller store and leave in
// one statement.
int32_t PrintJob::Fail(int32_t code) {
  lastResult_ = code;
  return code;
}

// A snapshot of raw pointers that the job still owns. Parts not yet built are null, so it must be
// taken anew for each factory call and not reused after a build step.
parts::JobContext PrintJob::Context() const {
  parts::JobContext job;
  // During a start the parts see the caller's full description; at page time they see the kept
  // copy, in which most pointers are null.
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
  job.weave = weave_.get();
  job.taggedSet = taggedSet_.get();
  job.jpeg = jpeg_.get();
  job.jobName = jobName_ ? jobName_->c_str() : nullptr;
  job.firstResourceModule = firstModule_ ? firstModule_->c_str() : nullptr;
  job.taggedOriginX = taggedOriginX_;
  job.taggedOriginY = taggedOriginY_;
  return job;
}

// The caller's records live for one call only: keep the values, drop the
// pointers, except to the two sub-records the job copies itself.
void PrintJob::KeepDescription(const JobDesc& desc) {
  // Copies all values first, caller's pointers included; the lines below must then clear or
  // redirect each of those pointers.
  keptDesc_ = desc;
  keptOpt_ = desc.optDesc ? *desc.optDesc : JobOptDesc{};
  keptArea_ = JobAreaDesc{};
  // A byte copy puts no alignment demand on the caller's pointer.
  if (desc.areaDesc) std::memcpy(&keptArea_, desc.areaDesc, sizeof(keptArea_));
  keptDesc_.rawCommands = nullptr;
  keptDesc_.adjustDesc = nullptr;
  keptDesc_.feedTable = nullptr;
  // Points into this object, and stays null when the caller gave none, so the parts can still tell
  // a missing record from a zeroed one.
  keptDesc_.optDesc = desc.optDesc ? &keptOpt_ : nullptr;
  keptDesc_.keyDesc = nullptr;
  keptDesc_.areaDesc = desc.areaDesc ? &keptArea_ : nullptr;
  keptDesc_.passTableDesc = nullptr;
  keptDesc_.jobName = nullptr;
  keptDesc_.extDesc = nullptr;
}

int32_t PrintJob::JobStart(const JobDesc& desc, const JobEnv& env) {
  // A second start is refused before anything is rebuilt, so the running job keeps its parts.
  if (started_) return Fail(-2);
  if (desc.flags1 & kFlags1Tagged) tagged_ = true;
  // Must come before the path setup, which reads the area's origin from keptArea_.
  KeepDescription(desc);
  StartScope scope(startDesc_, startEnv_, desc, env);

  int32_t result = BuildCommonParts(desc, env);
  if (result != 0) return Fail(result);
  // Comes after the common parts, so their factories find no names in the context on a first
  // start; the path's factories do.
  result = CopyNames(desc, env);
  if (result != 0) return Fail(result);
  // A failure here leaves the parts built so far in place; Restart or the destructor releases
  // them.
  return tagged_ ? SetUpTaggedPath(desc, env) : SetUpRasterPath(desc, env);
}

int32_t PrintJob::BuildCommonParts(const JobDesc& desc, const JobEnv& env) {
  return Guarded(-10, [&]() -> int32_t {
    // Bound only when neither is held. The halftone comes first so that OpenResourceModules finds
    // it in its context.
    if (!halftone_ && !resourceModules_) {
      halftone_ = parts_.BindHalftone(Context());
      resourceModules_ = parts_.OpenResourceModules(Context());
    }
    settings_ = parts_.BuildSettings(Context());
    // Null means the settings could not be allocated, which ends the start with -10.
    if (!settings_) return -10;
    output_ = std::make_unique<OutputBuffer>((desc.flags2 & kFlags2Framing) != 0, env.writeProc, env.writeContext);
    // Needs settings_ and output_ to be in the context already. The second argument is true on the
    // raster path, which asks for a band buffer.
    geometry_ = parts_.BuildBandGeometry(Context(), !tagged_);
    return 0;
  });
}

int32_t PrintJob::CopyNames(const JobDesc& desc, const JobEnv& env) {
  if (desc.jobName) {
    const int32_t result = CopyName(desc.jobName, jobName_);
    if (result != 0) return result;
  }
  // The array holds resourceModuleCount entries: read the first only when
  // there is one.
  if (env.resourceModules && env.resourceModuleCount > 0 && env.resourceModules[0]) {
    const int32_t result = CopyName(env.resourceModules[0], firstModule_);
    if (result != 0) return result;
  }
  return 0;
}

int32_t PrintJob::SetUpRasterPath(const JobDesc& desc, const JobEnv& env) {
  const int32_t result = Guarded(-10, [&] { return BuildRasterParts(desc, env); });
  if (result != 0) return Fail(result);
  // Set after the raster factories have run, so they see origin 0, 0 on a first start and the page
  // factories see the area's origin. No flags2 bit is tested here, unlike on the tagged path.
  if (desc.areaDesc) {
    taggedOriginX_ = keptArea_.originX;
    taggedOriginY_ = keptArea_.originY;
  }
  return BeginJob(desc);
}

int32_t PrintJob::BuildRasterParts(const JobDesc& desc, const JobEnv&) {
  if (!pass_) pass_ = parts_.BindPass(Context());
  writer_ = Require(parts_.BuildRasterCommandWriter(Context()));
  // Without the flag, the record or either of the two names the job goes on with no extension and
  // no error.
  if (!extBinding_ && (desc.flags1 & kFlags1Extension) && desc.extDesc) {
    JobExtDesc ext;
    std::memcpy(&ext, desc.extDesc, sizeof(ext));
    if (ext.moduleName && ext.dataFileName) {
      extBinding_ = parts_.BindExtension(Context(), ext);
      // Made together with the binding, because the extension stage built further down finds both
      // in its context.
      extWorkBlock_ = GlobalBlock(kExtWorkBlockBytes);
      if (!extWorkBlock_) ThrowText(kMemoryAllocationException);
    }
  }
  weave_ = Require(parts_.BuildWeaveStageHolder(Context()));
  int32_t result = weave_->Open();
  if (result != 0) return result;
  // Read in the order 1, 0 but passed on as 0, 1; keep the argument order when touching these
  // lines.
  const int16_t value1 = weave_->GetValue(1);
  const int16_t value0 = weave_->GetValue(0);
  writer_->SetPassValues(value0, value1);
  // Started only after the pass stage has opened, so the extension never starts over a closed one.
  if (extBinding_ && !extStage_) {
    extStage_ = Require(parts_.BuildExtModuleStage(Context()));
    result = extStage_->Start();
    if (result != 0) return result;
  }
  return 0;
}

int32_t PrintJob::SetUpTaggedPath(const JobDesc& desc, const JobEnv&) {
  int32_t originX = desc.originX;
  int32_t originY = desc.originY;
  // Either bit applies the area's origin. With an image origin of 100 and an area origin of 20 the
  // writer gets 120; with neither bit it gets 100 and the context's origin stays 0.
  if (desc.areaDesc && (desc.flags2 & (kFlags2AreaOrigin10 | kFlags2AreaOrigin16))) {
    taggedOriginX_ = keptArea_.originX;
    taggedOriginY_ = keptArea_.originY;
    originX = WrappingAdd(originX, taggedOriginX_);
    originY = WrappingAdd(originY, taggedOriginY_);
  }
  // The order counts: the band writer finds the command set in its context, and the command writer
  // finds both.
  const int32_t result = Guarded(-10, [&]() -> int32_t {
    taggedSet_ = parts_.BuildTaggedCommandSet(Context());
    jpeg_ = Require(parts_.BuildJpegBandWriter(Context()));
    writer_ = Require(parts_.BuildTaggedCommandWriter(Context(), originX, originY));
    return 0;
  });
  if (result != 0) return Fail(result);
  return BeginJob(desc);
}

int32_t PrintJob::BeginJob(const JobDesc& desc) {
  const int32_t result = Guarded(-15, [&]() -> int32_t {
    writer_->BeginJob();
    return 0;
  });
  if (result != 0) return Fail(result);
  // Set only once the writer has begun the job. After a failed start the page calls therefore
  // return -2 instead of using missing parts.
  started_ = true;
  continuousMode_ = (desc.flags2 & kFlags2Continuous) != 0;
  return lastResult_;
}

int32_t PrintJob::OpenPage(const PageDesc& page) {
  // A job that is not started (never, or no longer after a failed restart)
  // has no writer and no stage to open a page with.
  if (!started_) return Fail(-2);
  // Counts repeated page starts of a continuous job too; the total reaches the writer in the
  // page-end state.
  ++pageCounter_;
  // In continuous mode the first page stays open across page ends, so a later start only counts
  // and clears the stored result. Its page record is not used.
  if (pageOpen_) {
    if (!continuousMode_) return Fail(-2);
    lastResult_ = 0;
    return 0;
  }
  int32_t result = Guarded(-15, [&]() -> int32_t {
    // Passes on bit 0 alone: flags of 5 give 1, flags of 4 give 0.
    writer_->BeginPage(page.pageStartFlags & 1);
    return 0;
  });
  if (result != 0) return Fail(result);

  std::unique_ptr<parts::PageStageParams> params;
  result = Guarded(-10, [&]() -> int32_t {
    params = Require(parts_.BuildPageStageParams(Context(), page));
    return 0;
  });
  if (result != 0) return Fail(result);
  gapFill_ = params->GapFill();
  if ((keptDesc_.flags2 & kFlags2NoIntent10And11) && (page.intent == 10 || page.intent == 11)) return Fail(-1);

  result = Guarded(-10, [&]() -> int32_t {
    // The stage is kept from page to page as long as it accepts the new parameters; otherwise it
    // is dropped and built again below.
    if (pageStage_ && !pageStage_->AcceptPage(*params)) pageStage_.reset();
    if (!pageStage_) {
      // The tagged path wins over rotation: a rotated page gets the double-buffer stage only on
      // the raster path.
      const parts::PageStageKind kind = tagged_         ? parts::PageStageKind::kCompressedImage
                                        : page.rotate != 0 ? parts::PageStageKind::kDoubleBufferHalftone
                                                           : parts::PageStageKind::kBandHalftone;
      pageStage_ = Require(parts_.CreatePageStage(Context(), kind, *params));
    }
    return 0;
  });
  if (result != 0) return Fail(result);

  result = Guarded(-10, [&]() -> int32_t {
    if (weave_) weave_->ResetPage();
    return pageStage_->BeginPage();
  });
  if (result != 0) return Fail(result);
  // Set last, so that a page whose start failed takes no bands.
  pageOpen_ = true;
  return lastResult_;
}

int32_t PrintJob::WriteBand(const BandRect& clip, const BandBitmap& pixels, const BandBitmap* extra,
                            const BandRect& bandRect, const BandOffset& offset) {
  if (!started_ || !pageOpen_ || !pageStage_) return Fail(-2);
  // An empty clip, such as left 10 and right 10, writes nothing. It returns a plain 0 even when an
  // earlier failure is stored.
  if (clip.right == clip.left || (clip.right == 0 && clip.bottom == 0)) return 0;
  int32_t result = 0;
  if (continuousMode_ && gapFill_) {
    result = Guarded(-10, [&] { return pageStage_->FlushLines(0); });
    if (result != 0) return Fail(result);
  }
  result = Guarded(-10, [&] { return pageStage_->WriteBand(clip, pixels, extra, bandRect, offset); });
  if (result != 0) return Fail(result);
  return lastResult_;
}

int32_t PrintJob::ClosePage(const PageEndDesc& end) {
  // Stored first because ClosePage reads it. It stays in force for later page ends that bring no
  // record, including the one CloseJob makes.
  pageEnd_ = end;
  return ClosePage();
}

// The blank stretch at the end of a page that is not a continuous page.
int32_t PrintJob::EndPageStretch() {
  // Tests the kept flags rather than continuousMode_, which CloseJob has already cleared when it
  // gets here.
  const uint32_t flags2 = keptDesc_.flags2;
  return Guarded(-10, [&]() -> int32_t {
    if (flags2 & kFlags2Continuous) {
      // The final close of a continuous job, reached from CloseJob.
      if (flags2 & kFlags2NoFinalLines) return 0;
      return pageStage_->FlushLines((flags2 & kFlags2WholeBlankPage) ? 0 : 1);
    }
    // With bit 9 set this is FlushBand(1), without it FlushBand(0); FlushLines(0) follows in both
    // cases.
    const int32_t result = pageStage_->FlushBand((flags2 & kFlags2WholeBlankPage) ? 1 : 0);
    if (result != 0) return result;
    return pageStage_->FlushLines(0);
  });
}

int32_t PrintJob::ClosePage() {
  if (!started_ || !pageOpen_ || !pageStage_) return Fail(-2);
  const bool endOfDocument = pageEnd_.endOfDocument != 0;
  int32_t result = 0;
  // A continuous page end leaves pageOpen_ set and does not call the writer; the real page end
  // comes from CloseJob.
  if (continuousMode_) {
    if (!endOfDocument) {
      result = Guarded(-10, [&] { return pageStage_->FlushBand(1); });
      if (result != 0) return Fail(result);
    }
    result = Guarded(-10, [&]() -> int32_t {
      if (jpeg_) jpeg_->AdvancePage();
      return 0;
    });
    if (result != 0) return Fail(result);
    lastResult_ = 0;
    return 0;
  }
  if (gapFill_ && !endOfDocument) {
    result = EndPageStretch();
    if (result != 0) return Fail(result);
  }
  // The pass stage exists on the raster path only, and finishes its page before the page stage
  // does.
  if (weave_) {
    result = Guarded(-10, [&] { return weave_->FinishPage(); });
    if (result != 0) return Fail(result);
  }
  // Assigned even on success, so closing a page clears a failure stored earlier.
  lastResult_ = Guarded(-10, [&] { return pageStage_->FinishPage(); });
  if (lastResult_ != 0) return lastResult_;

  parts::PageEndState state;
  state.pageCounter = pageCounter_;
  state.gapFill = gapFill_ ? 1 : 0;
  state.endOfDocument = pageEnd_.endOfDocument;
  result = Guarded(-15, [&]() -> int32_t {
    if (weave_) state.passPageValue = weave_->LinesWritten();
    writer_->FinishPage(state);
    return 0;
  });
  if (result != 0) return Fail(result);
  // Reached only when all steps worked; after a failure the page still counts as open.
  pageOpen_ = false;
  return lastResult_;
}

int32_t PrintJob::CloseJob() {
  if (!started_) return Fail(-2);
  int32_t result = 0;
  if (continuousMode_ && pageOpen_) {
    result = Guarded(-10, [&]() -> int32_t {
      if (jpeg_) jpeg_->RetreatPage();
      return 0;
    });
    if (result != 0) return Fail(result);
    // Must be cleared before ClosePage, which would otherwise take its continuous branch again and
    // never finish the page.
    continuousMode_ = false;
    result = ClosePage();
    if (result != 0) return Fail(result);
  }
  result = Guarded(-15, [&]() -> int32_t {
    writer_->FinishJob();
    return 0;
  });
  if (result != 0) return Fail(result);
  // Dropped before the extension and the pass stage end, while both are still there.
  pageStage_.reset();
  if (extStage_) {
    result = Guarded(-10, [&]() -> int32_t {
      extStage_->End();
      return 0;
    });
    if (result != 0) return Fail(result);
  }
  if (weave_) {
    result = Guarded(-10, [&] { return weave_->Close(); });
    if (result != 0) return Fail(result);
  }
  ReleaseAll();
  started_ = false;
  pageCounter_ = 0;
  // A page left open outside continuous mode ends with the job; a restarted
  // job must be able to open pages again.
  pageOpen_ = false;
  // May be a stored failure although the job is closed and released.
  return lastResult_;
}

int32_t PrintJob::Restart(const JobDesc& desc, const JobEnv& env) {
  // JobStart refuses a job that still counts as started. The origins are cleared because it sets
  // them only when the new description has an area to apply.
  started_ = false;
  pageCounter_ = 0;
  taggedOriginX_ = 0;
  taggedOriginY_ = 0;
  lastResult_ = JobStart(desc, env);
  // A failed start leaves nothing half built behind.
  if (lastResult_ != 0) ReleaseAll();
  return lastResult_;
}

// Can run twice, as when the destructor follows CloseJob, since resetting an empty pointer does
// nothing. It leaves the state flags to the caller.
void PrintJob::ReleaseAll() {
  // The extension stage still calls into the pass stage, the pass binding
  // and the work block while it ends: it goes first.
  extStage_.reset();
  pageStage_.reset();
  weave_.reset();
  geometry_.reset();
  taggedSet_.reset();
  jpeg_.reset();
  writer_.reset();
  output_.reset();
  resourceModules_.reset();
  pass_.reset();
  extWorkBlock_.reset();
  extBinding_.reset();
  halftone_.reset();
  settings_.reset();
  jobName_.reset();
  firstModule_.reset();
}

}  // namespace chromel
