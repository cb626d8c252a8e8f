#include "render/backend/dll/production_job_parts.h"

#include "render/backend/raster/raster_command_writer.h"
#include "render/backend/dll/production_parts.h"
#include "render/backend/dll/stage_files.h"
#include "render/backend/raster/pass_stage_setup.h"
#include "render/backend/core/job_error.h"
#include "render/backend/stages/band_halftone_stage.h"
#include "render/backend/stages/double_buffer_halftone_stage.h"
#include "render/backend/stages/halftone_instance.h"
#include "render/backend/stages/page_params_builder.h"
#include "render/backend/tagged/tagged_parts.h"

namespace chromel {
namespace {

using namespace parts;

HeldHalftone& Halftone(const JobContext& job) { return *static_cast<HeldHalftone*>(job.halftone); }
const chromel::ResourceModules& Modules(const JobContext& job) {
  return static_cast<HeldModules*>(job.resourceModules)->real;
}
const chromel::PrintModeSettings& Settings(const JobContext& job) {
  return static_cast<HeldSettings*>(job.settings)->real;
}
const chromel::BandGeometry& Geometry(const JobContext& job) {
  return *static_cast<const chromel::BandGeometry*>(job.geometry);
}

// The tagged path's view of the page's halftone instance.
class TaggedInstance final : public TaggedHalftonePage {
 public:
  TaggedInstance(const HalftonePageParams& params, const chromel::HalftoneBinding& binding)
      : instance_(params), binding_(binding) {}
  const void* TableBlock(uint32_t* size) override { return binding_.GetHtData(instance_.handle(), size); }
  bool AcceptPage(const PageStageParams& params) override { return instance_.AcceptPage(params); }
  int32_t FinishPage() override { return instance_.FinishPage(); }

 private:
  HalftoneInstance instance_;
  const chromel::HalftoneBinding& binding_;
};

CompressedStageSettings CompressedSettingsOf(const HalftonePageParams& p) {
  CompressedStageSettings s;
  s.colourType = p.colourType;
  s.colourMode = p.colourMode;
  s.pageWidth = p.imageWidth;
  s.pageHeight = p.imageLength;
  s.mirror = p.mirror != 0;
  s.flip = p.reverseLines != 0;
  s.lineWidth = p.geometry->width();
  s.evenFirstColumn = p.geometry->ratioCode() == -1;
  s.gapFill = p.gapFill != 0;
  s.value12000 = p.value12000;
  s.value11030 = p.value11030;
  s.halftoneMode = p.page.halftoneMode;
  s.rotate = p.page.rotate;
  s.imageResX = p.imageResX;
  s.imageResY = p.imageResY;
  return s;
}

class ChromelJobParts final : public JobParts {
 public:
  std::unique_ptr<parts::HalftoneBinding> BindHalftone(const JobContext& job) override {
    return std::make_unique<HeldHalftone>(job.env->halftoneLibrary);
  }
  std::unique_ptr<parts::ResourceModules> OpenResourceModules(const JobContext& job) override {
    return std::make_unique<HeldModules>(job.env->resourceModules, job.env->resourceModuleCount);
  }
  std::unique_ptr<parts::PrintModeSettings> BuildSettings(const JobContext& job) override {
    return std::make_unique<HeldSettings>(*job.desc, Modules(job));
  }
  std::unique_ptr<parts::BandGeometry> BuildBandGeometry(const JobContext& job, bool allocateBuffer) override {
    return MakeBandGeometry(*job.desc, Settings(job).values(), allocateBuffer);
  }

  std::unique_ptr<parts::PassBinding> BindPass(const JobContext& job) override {
    return std::make_unique<HeldPass>(job.env->passLibrary);
  }
  std::unique_ptr<parts::CommandWriter> BuildRasterCommandWriter(const JobContext& job) override {
    const chromel::PrintModeSettings& settings = Settings(job);
    return std::make_unique<RasterCommandWriter>(*job.desc, settings.values(), settings.options(), *job.output);
  }
  std::unique_ptr<parts::ExtModuleBinding> BindExtension(const JobContext&, const JobExtDesc& ext) override {
    return std::make_unique<HeldExtension>(ext.moduleName);
  }
  std::unique_ptr<parts::WeaveStageHolder> BuildWeaveStageHolder(const JobContext& job) override {
    const chromel::PassBinding& pass = static_cast<HeldPass*>(job.pass)->real;
    WeaveStageParams params;
    params.calls = PassCalls{pass.fvInit2, pass.fvWrite2, pass.fvEnd, pass.fvGetValue};
    params.geometry = &Geometry(job);
    params.output = job.output;
    params.resourceModule = Modules(job).GetModule(1);
    params.desc = job.desc;
    params.mode = PassModeValuesOf(Settings(job).values());
    params.extensionWorkBlock = job.extWorkBlock;
    return std::make_unique<HeldWeave>(params);
  }
  std::unique_ptr<parts::ExtModuleStage> BuildExtModuleStage(const JobContext& job) override {
    ExtStageParams params;
    params.desc = job.desc;
    params.value10000 = Settings(job).values().value10000;
    params.verticalMultiple = Geometry(job).verticalMultiple();
    // The extension starts after the pass stage is open and shares its state.
    params.passState = static_cast<HeldWeave*>(job.weave)->stage().state();
    params.workBlock = job.extWorkBlock;
    params.getValue = static_cast<HeldPass*>(job.pass)->real.fvGetValue;
    return std::make_unique<HeldExtensionStage>(static_cast<HeldExtension*>(job.extBinding)->real, params);
  }

  std::unique_ptr<parts::TaggedCommandSet> BuildTaggedCommandSet(const JobContext& job) override {
    return MakeTaggedCommandSet(job);
  }
  std::unique_ptr<parts::JpegBandWriter> BuildJpegBandWriter(const JobContext& job) override {
    return MakeJpegBandWriter(job);
  }
  std::unique_ptr<parts::CommandWriter> BuildTaggedCommandWriter(const JobContext& job, int32_t, int32_t) override {
    const chromel::PrintModeSettings& settings = Settings(job);
    return MakeTaggedCommandWriter(job, settings.values(), settings.options());
  }

  std::unique_ptr<PageStageParams> BuildPageStageParams(const JobContext& job, const PageDesc& page) override {
    const chromel::PrintModeSettings& settings = Settings(job);
    PageParamSources sources;
    sources.desc = job.desc;
    sources.values = &settings.values();
    sources.density = settings.options().Density();
    sources.geometry = &Geometry(job);
    sources.tagged = job.taggedSet != nullptr;
    sources.halftone = &Halftone(job);
    sources.pass = job.weave != nullptr ? static_cast<HeldWeave*>(job.weave) : nullptr;
    sources.files = &files_;
    sources.resourceModuleName = job.firstResourceModule;
    sources.resourceModule = Modules(job).GetModule(1);
    sources.taggedOriginX = job.taggedOriginX;
    sources.taggedOriginY = job.taggedOriginY;
    if (job.extBinding != nullptr) {
      const chromel::ExtModuleBinding& ext = static_cast<HeldExtension*>(job.extBinding)->real;
      sources.extHook = reinterpret_cast<uint64_t>(ext.hook);
      sources.extHandle = reinterpret_cast<uint64_t>(ext.GetModule(1));
    }
    sources.output = job.output;
    sources.taggedSet = job.taggedSet;
    sources.jpeg = job.jpeg;
    return std::make_unique<HalftonePageParams>(chromel::BuildPageStageParams(sources, page));
  }
  std::unique_ptr<PageStage> CreatePageStage(const JobContext& job, PageStageKind kind,
                                             const PageStageParams& params) override {
    const auto& p = static_cast<const HalftonePageParams&>(params);
    switch (kind) {
      case PageStageKind::kBandHalftone:
        return std::make_unique<BandHalftoneStage>(p);
      case PageStageKind::kDoubleBufferHalftone:
        return std::make_unique<DoubleBufferHalftoneStage>(p);
      case PageStageKind::kCompressedImage:
        return MakeCompressedImageStage(job, CompressedSettingsOf(p),
                                        std::make_unique<TaggedInstance>(p, Halftone(job).real));
    }
    ThrowText(kIllegalParameterException);
  }

 private:
  RegistryStageFilesFactory files_;
};

}  // namespace

JobParts& ProductionJobParts() {
  static ChromelJobParts parts;
  return parts;
}

}  // namespace chromel
