// A tagged-path job run through the real job lifecycle (PrintJob) with the
// tagged parts of this folder; the parts that only the raster path or the
// libraries provide are empty stand-ins, and the halftone instance is a fake
// that gives a fixed table block.
#pragma once

#include <memory>
#include <vector>

#include "render/backend/core/job_error.h"
#include "render/backend/job/print_job.h"
#include "render/backend/tagged/tagged_parts.h"
#include "render/backend/tagged/tests/stage_rig.h"

namespace chromel::tagged_test {

// Carries a page's choices from BuildPageStageParams to CreatePageStage, which casts the base
// reference back to this type to reach the page description.
class TestPageParams : public parts::PageStageParams {
 public:
  bool GapFill() const override { return gapFill; }
  bool gapFill = false;
  PageDesc page{};
};

// Each override falls into one of three groups: empty library parts that let the job go on, raster
// parts that throw, and tagged parts built by the real factory functions. The public fields are
// inputs that the builders read when they are called, so set them before the job reaches that
// step.
class TaggedJobParts : public parts::JobParts {
 public:
  // Goes to the tagged command writer only; BuildSettings returns an empty object and does not
  // look at these values.
  PrintModeValues values = QuietValues();
  bool gapFill = false;
  FakeHalftonePage::Log halftoneLog;
  std::vector<uint8_t> tables{0x10, 0x20, 0x30};

  std::unique_ptr<parts::HalftoneBinding> BindHalftone(const parts::JobContext&) override {
    return std::make_unique<parts::HalftoneBinding>();
  }
  std::unique_ptr<parts::ResourceModules> OpenResourceModules(const parts::JobContext&) override {
    return std::make_unique<parts::ResourceModules>();
  }
  std::unique_ptr<parts::PrintModeSettings> BuildSettings(const parts::JobContext&) override {
    return std::make_unique<parts::PrintModeSettings>();
  }
  std::unique_ptr<parts::BandGeometry> BuildBandGeometry(const parts::JobContext&, bool) override {
    return std::make_unique<parts::BandGeometry>();
  }
  // This and the other raster-only parts throw instead of returning an empty object, so a job that
  // strays onto the raster path fails at once.
  std::unique_ptr<parts::PassBinding> BindPass(const parts::JobContext&) override { return Raster<parts::PassBinding>(); }
  std::unique_ptr<parts::CommandWriter> BuildRasterCommandWriter(const parts::JobContext&) override {
    return Raster<parts::CommandWriter>();
  }
  std::unique_ptr<parts::ExtModuleBinding> BindExtension(const parts::JobContext&, const JobExtDesc&) override {
    return Raster<parts::ExtModuleBinding>();
  }
  std::unique_ptr<parts::WeaveStageHolder> BuildWeaveStageHolder(const parts::JobContext&) override {
    return Raster<parts::WeaveStageHolder>();
  }
  std::unique_ptr<parts::ExtModuleStage> BuildExtModuleStage(const parts::JobContext&) override {
    return Raster<parts::ExtModuleStage>();
  }

  std::unique_ptr<parts::TaggedCommandSet> BuildTaggedCommandSet(const parts::JobContext& job) override {
    return MakeTaggedCommandSet(job);
  }
  std::unique_ptr<parts::JpegBandWriter> BuildJpegBandWriter(const parts::JobContext& job) override {
    return MakeJpegBandWriter(job);
  }
  std::unique_ptr<parts::CommandWriter> BuildTaggedCommandWriter(const parts::JobContext& job, int32_t,
                                                                 int32_t) override {
    return MakeTaggedCommandWriter(job, values, JobOptions(job.desc->optDesc));
  }
  std::unique_ptr<parts::PageStageParams> BuildPageStageParams(const parts::JobContext&, const PageDesc& page) override {
    auto params = std::make_unique<TestPageParams>();
    // Copied at this moment: changing the rig's gapFill later affects the next page's parameters,
    // not these.
    params->gapFill = gapFill;
    params->page = page;
    return params;
  }
  std::unique_ptr<parts::PageStage> CreatePageStage(const parts::JobContext& job, parts::PageStageKind,
                                                    const parts::PageStageParams& params) override {
    const JobDesc& d = *job.desc;
    // The cast is unchecked, so params must be an object made by BuildPageStageParams above.
    const auto& p = static_cast<const TestPageParams&>(params);
    // The flag picks both dimensions together. TaggedDesc gives 700 by 900 for either choice, so a
    // test of the wide image has to change the wide sizes to see a difference.
    const bool wide = (d.flags2 & kFlags2WideImage) != 0;
    CompressedStageSettings s;
    s.colourType = d.colourType;
    s.colourMode = d.colourMode;
    s.pageWidth = wide ? d.wideImageWidth : d.imageWidth;
    s.pageHeight = wide ? d.wideImageLength : d.imageLength;
    // Bit 7 is mirror and bit 8 is flip: flags2 with 0x100 set and 0x80 clear gives mirror 0 and
    // flip 1.
    s.mirror = (d.flags2 >> 7) & 1;
    s.flip = (d.flags2 >> 8) & 1;
    // Follows the width chosen above, so pageWidth must be set first.
    s.lineWidth = s.pageWidth;
    s.gapFill = p.gapFill;
    s.halftoneMode = p.page.halftoneMode;
    s.rotate = p.page.rotate;
    s.imageResX = d.imageResX;
    s.imageResY = d.imageResY;
    return MakeCompressedImageStage(job, s, std::make_unique<FakeHalftonePage>(halftoneLog, tables));
  }

 private:
  // Never returns; the pointer type is there only so that each override can use the call in its
  // return statement.
  template <typename T>
  [[noreturn]] static std::unique_ptr<T> Raster() {
    ThrowText(kLoadLibraryException);
  }
};

}  // namespace chromel::tagged_test
