// A tagged-path job run through the real job lifecycle (PrintJob) with the
// real tagged parts; the parts that only the raster path or the
// libraries provide are empty stand-ins, and the halftone instance is a fake
// that gives a fixed table block.
#pragma once

#include <memory>
#include <vector>

#include "render/backend/core/job_error.h"
#include "render/backend/job/job_parts.h"
#include "render/backend/job/print_job.h"
#include "render/backend/tagged/tagged_parts.h"
#include "testing/harness/chromel/tagged_stage_rig.h"

namespace chromel::tagged_test {

// What a tagged job keeps besides its tagged parts: nothing of use here.
struct NoPart {};

// Lets a job run on the tagged path without the raster libraries. The job asks the factories below
// for its parts: those it needs but does not use come back as empty objects, the raster and
// extension ones throw, and the tagged ones pass the job's context on to the real makers. For a
// page, BuildPageStageParams packs the page record and CreatePageStage turns it, together with the
// job description, into the settings of the image stage. The public fields are the knobs of a test
// and are read when the matching part is built.
struct TaggedKinds {
  using Halftone = NoPart;
  using Modules = NoPart;
  using Settings = NoPart;
  using Geometry = NoPart;
  using Pass = NoPart;
  using Extension = NoPart;
  using TaggedSet = TaggedCommandSet;
  using PassStage = chromel::PassStage;
  using JpegWriter = JpegBandWriter;
};

class TaggedJobParts : public JobParts<TaggedKinds> {
 public:
  // Read when the command writer is built, so a change has to be made before the job starts.
  PrintModeValues values = QuietValues();
  // Read each time page parameters are built, so it can differ from page to page.
  bool gapFill = false;
  FakeHalftonePage::Log halftoneLog;
  std::vector<uint8_t> tables{0x10, 0x20, 0x30};

  // These four return an object and not null, because a job start can take a null part as a
  // failure, as it does with -10 for missing settings.
  std::unique_ptr<NoPart> BindHalftone(const Context&) override { return std::make_unique<NoPart>(); }
  std::unique_ptr<NoPart> OpenResourceModules(const Context&) override { return std::make_unique<NoPart>(); }
  std::unique_ptr<NoPart> BuildSettings(const Context&) override { return std::make_unique<NoPart>(); }
  std::unique_ptr<NoPart> BuildBandGeometry(const Context&, bool) override { return std::make_unique<NoPart>(); }
  // Throws, so a job that strays onto the raster path fails at its start instead of running on
  // with an empty part.
  std::unique_ptr<NoPart> BindPass(const Context&) override { return Raster<NoPart>(); }
  std::unique_ptr<PrintCommands> BuildRasterCommandWriter(const Context&) override {
    return Raster<PrintCommands>();
  }
  std::unique_ptr<NoPart> BindExtension(const Context&, const JobExtDesc&) override { return Raster<NoPart>(); }
  std::unique_ptr<chromel::PassStage> BuildPassStage(const Context&) override {
    return Raster<chromel::PassStage>();
  }
  std::unique_ptr<ExtensionStage> BuildExtensionStage(const Context&) override { return Raster<ExtensionStage>(); }
  std::unique_ptr<TaggedCommandSet> BuildTaggedCommandSet(const Context& job) override {
    return MakeTaggedCommandSet(Tagged(job));
  }
  std::unique_ptr<JpegBandWriter> BuildJpegBandWriter(const Context& job) override {
    return MakeJpegBandWriter(Tagged(job));
  }
  std::unique_ptr<PrintCommands> BuildTaggedCommandWriter(const Context& job) override {
    return MakeTaggedCommandWriter(Tagged(job), values, JobOptions(job.desc->optDesc));
  }
  std::unique_ptr<PageStageParams> BuildPageStageParams(const Context&, const PageDesc& page) override {
    auto params = std::make_unique<PageStageParams>();
    params->gapFill = gapFill ? 1 : 0;
    // CreatePageStage gets no page record of its own; it reads the halftone mode and rotation from
    // this copy.
    params->page = page;
    return params;
  }
  std::unique_ptr<PageStage> CreatePageStage(const Context& job, PageStageKind,
                                             const PageStageParams& p) override {
    const JobDesc& d = *job.desc;
    // Width and height switch together: with the flag set both come from the wide image fields,
    // and the line width below follows the chosen width.
    const bool wide = (d.flags2 & kFlags2WideImage) != 0;
    CompressedStageSettings s;
    s.colourType = d.colourType;
    s.colourMode = d.colourMode;
    s.pageWidth = wide ? d.wideImageWidth : d.imageWidth;
    s.pageHeight = wide ? d.wideImageLength : d.imageLength;
    s.mirror = (d.flags2 & kFlags2Mirror) != 0;
    s.flip = (d.flags2 & kFlags2ReverseLines) != 0;
    s.lineWidth = s.pageWidth;
    s.gapFill = p.GapFill();
    s.halftoneMode = p.page.halftoneMode;
    s.rotate = p.page.rotate;
    s.imageResX = d.imageResX;
    s.imageResY = d.imageResY;
    // Each stage gets a new fake page, built from the log and table block of this object.
    return MakeCompressedImageStage(Tagged(job), s, std::make_unique<FakeHalftonePage>(halftoneLog, tables));
  }

 private:
  // Reads the context at the moment of the call, so a factory sees just the parts built before it.
  // At a first start the command set is not there yet while BuildTaggedCommandSet runs.
  static TaggedJob Tagged(const Context& job) {
    return TaggedJob{job.desc, job.output, job.taggedSet, job.jpeg, job.imageOriginX, job.imageOriginY};
  }
  // Never returns, so one helper can stand in for any part type.
  template <typename T>
  [[noreturn]] static std::unique_ptr<T> Raster() {
    ThrowText(kLoadLibraryException);
  }
};

}  // namespace chromel::tagged_test
