/*
 * Builds the pieces of a print job from what the job context already holds. Three factories divide
 * the work: parts common to both paths, parts of the raster path and parts of the tagged path.
 * Each build method returns a new object owned by the caller, and fetches the earlier parts it
 * depends on through Need, which fixes the order. Resource modules come before the settings, the
 * settings before the band geometry, and these before the pass stage and the page parameters. The
 * extension stage comes after the pass stage, and a page stage is made from finished page
 * parameters.
 */
#include "render/backend/dll/production_job_parts.h"

#include "render/backend/core/job_error.h"
#include "render/backend/raster/ext_module_stage.h"
#include "render/backend/geometry/job_geometry.h"
#include "render/backend/raster/pass_stage_setup.h"
#include "render/backend/raster/raster_command_writer.h"
#include "render/backend/stages/band_halftone_stage.h"
#include "render/backend/stages/double_buffer_halftone_stage.h"
#include "render/backend/stages/halftone_instance.h"
#include "render/backend/stages/page_params_builder.h"
#include "render/backend/tagged/tagged_parts.h"
#include "render/backend/tonefiles/registry_stage_files.h"

namespace chromel {
namespace {

using Context = JobContext<ChromelKinds>;

// The view is made anew at each use, so a part gets the command set and JPEG writer the context
// holds at that moment. The values are positional and must follow the member order of TaggedJob.
TaggedJob TaggedJobOf(const Context& job) {
  return TaggedJob{job.desc, job.output, job.taggedSet, job.jpeg, job.imageOriginX, job.imageOriginY};
}

// The tagged path's view of the page's halftone instance.
class TaggedInstance final : public TaggedHalftonePage {
 public:
  TaggedInstance(const PageStageParams& params, const HalftoneBinding& binding)
      : instance_(params), binding_(binding) {}
  // The binding is asked about the handle the instance holds at the time of the call, so the block
  // belongs to this page's instance.
  const void* TableBlock(uint32_t* size) override { return binding_.GetHtData(instance_.handle(), size); }
  bool AcceptPage(const PageStageParams& params) override { return instance_.AcceptPage(params); }
  int32_t FinishPage() override { return instance_.FinishPage(); }

 private:
  HalftoneInstance instance_;
  // Not owned: the job's halftone binding has to outlive every stage that was given a
  // TaggedInstance.
  const HalftoneBinding& binding_;
};

// Flattens the page parameters into plain settings for the compressed stage. Integer switches
// become bools by a test against 0, so 2 counts as set just as 1 does.
CompressedStageSettings CompressedSettingsOf(const PageStageParams& p) {
  CompressedStageSettings s;
  s.colourType = p.colourType;
  s.colourMode = p.colourMode;
  s.pageWidth = p.imageWidth;
  s.pageHeight = p.imageLength;
  s.mirror = p.mirror != 0;
  s.flip = p.reverseLines != 0;
  s.lineWidth = p.geometry->width();
  // Set for ratio code -1 alone; a 360 dpi image on 720 dpi output has code 1 and leaves it false.
  s.evenFirstColumn = p.geometry->ratioCode() == -1;
  s.gapFill = p.gapFill != 0;
  s.wideningCode = p.wideningCode;
  s.modeOption = p.modeOption;
  s.halftoneMode = p.page.halftoneMode;
  s.rotate = p.page.rotate;
  s.imageResX = p.imageResX;
  s.imageResY = p.imageResY;
  return s;
}

// The parts both paths share: the library bindings, the settings, the band
// geometry, and each page's parameters and stage.
class ChromelCommonParts final : public CommonParts<ChromelKinds> {
 public:
  std::unique_ptr<HalftoneBinding> BindHalftone(const Context& job) override {
    // The library name comes from the caller's JobEnv, so two jobs can work with different
    // libraries.
    return std::make_unique<HalftoneBinding>(job.env->halftoneLibrary);
  }
  std::unique_ptr<ResourceModules> OpenResourceModules(const Context& job) override {
    return std::make_unique<ResourceModules>(job.env->resourceModules, job.env->resourceModuleCount);
  }
  std::unique_ptr<PrintModeSettings> BuildSettings(const Context& job) override {
    // The settings are looked up in the resource modules, so those have to be open first.
    return std::make_unique<PrintModeSettings>(*job.desc, Need(job.resourceModules));
  }
  std::unique_ptr<BandGeometry> BuildBandGeometry(const Context& job, bool allocateBuffer) override {
    return MakeBandGeometry(*job.desc, Need(job.settings).values(), allocateBuffer);
  }
  // Collects pointers to the job's parts in a local PageParamSources and lets the free function of
  // the same name work out the page's values.
  std::unique_ptr<PageStageParams> BuildPageStageParams(const Context& job, const PageDesc& page) override {
    const PrintModeSettings& settings = Need(job.settings);
    PageParamSources sources;
    sources.desc = job.desc;
    sources.values = &settings.values();
    sources.density = settings.options().Density();
    sources.geometry = &Need(job.geometry);
    // There is no separate path flag: a job counts as tagged when it has a tagged command set.
    sources.tagged = job.taggedSet != nullptr;
    sources.halftone = &Need(job.halftone);
    // Passed without Need, unlike the geometry and the halftone binding, because the pass stage is
    // one of the raster parts.
    sources.pass = job.passStage;
    sources.files = &files_;
    sources.resourceModuleName = job.firstResourceModule;
    sources.resourceModule = Need(job.resourceModules).GetModule(1);
    sources.taggedOriginX = job.taggedOriginX;
    sources.taggedOriginY = job.taggedOriginY;
    // An extension is optional. Without one, both fields keep the defaults of PageParamSources;
    // with one, the two pointers travel as 64-bit integers.
    if (job.extBinding != nullptr) {
      sources.extHook = reinterpret_cast<uint64_t>(job.extBinding->hook);
      sources.extHandle = reinterpret_cast<uint64_t>(job.extBinding->GetModule(1));
    }
    sources.output = job.output;
    sources.taggedSet = job.taggedSet;
    sources.jpeg = job.jpeg;
    // The namespace has to be spelled out: inside this class the plain name finds the member
    // function, which hides the free one.
    return std::make_unique<PageStageParams>(chromel::BuildPageStageParams(sources, page));
  }
  std::unique_ptr<PageStage> CreatePageStage(const Context& job, PageStageKind kind,
                                             const PageStageParams& params) override {
    switch (kind) {
      case PageStageKind::kBandHalftone:
        return std::make_unique<BandHalftoneStage>(params);
      case PageStageKind::kDoubleBufferHalftone:
        return std::make_unique<DoubleBufferHalftoneStage>(params);
      case PageStageKind::kCompressedImage:
        // Each compressed page gets its own halftone instance, made from the page's parameters and
        // owned by the stage through the adapter.
        return MakeCompressedImageStage(TaggedJobOf(job), CompressedSettingsOf(params),
                                        std::make_unique<TaggedInstance>(params, Need(job.halftone)));
    }
    // Reached when kind holds a value outside the three cases; without this the function would run
    // off its end with no stage to return.
    ThrowText(kIllegalParameterException);
  }

 private:
  // Shared by all jobs, since the factory is a static object; the page sources take its address.
  RegistryStageFilesFactory files_;
};

// The raster path: the pass library, the raster command writer, the pass
// stage and the extension module.
class ChromelRasterParts final : public RasterParts<ChromelKinds> {
 public:
  std::unique_ptr<PassBinding> BindPass(const Context& job) override {
    return std::make_unique<PassBinding>(job.env->passLibrary);
  }
  std::unique_ptr<PrintCommands> BuildRasterCommandWriter(const Context& job) override {
    const PrintModeSettings& settings = Need(job.settings);
    return std::make_unique<RasterCommandWriter>(*job.desc, settings.values(), settings.options(),
                                                 Need(job.output));
  }
  std::unique_ptr<ExtModuleBinding> BindExtension(const Context&, const JobExtDesc& ext) override {
    // The module name comes from the job's extension record, not from JobEnv as for the halftone
    // and pass libraries.
    return std::make_unique<ExtModuleBinding>(ext.moduleName);
  }
  std::unique_ptr<WeaveStageHolder> BuildPassStage(const Context& job) override {
    const PassBinding& pass = Need(job.pass);
    WeaveStageParams params;
    // These are entry points inside the pass library, so it has to stay loaded for as long as the
    // stage may call them.
    params.calls = PassCalls{pass.fvInit2, pass.fvWrite2, pass.fvEnd, pass.fvGetValue};
    params.geometry = &Need(job.geometry);
    params.output = job.output;
    params.resourceModule = Need(job.resourceModules).GetModule(1);
    params.desc = job.desc;
    params.mode = PassModeValuesOf(Need(job.settings).values());
    // The extension stage gets the same value below, so the two stages work with one block.
    params.extensionWorkBlock = job.extWorkBlock;
    return std::make_unique<WeaveStageHolder>(params);
  }
  std::unique_ptr<ExtensionStage> BuildExtensionStage(const Context& job) override {
    ExtStageParams params;
    params.desc = job.desc;
    params.mediaValue = Need(job.settings).values().mediaValue;
    params.verticalMultiple = Need(job.geometry).verticalMultiple();
    // The extension starts after the pass stage is open and shares its state.
    params.passState = Need(job.passStage).stage().state();
    params.workBlock = job.extWorkBlock;
    params.getValue = Need(job.pass).fvGetValue;
    // Here the extension binding is required, whereas the page parameters accept its absence.
    return std::make_unique<ExtModuleStage>(Need(job.extBinding), params);
  }
};

// The tagged path: the command set, the JPEG band writer and the tagged
// command writer.
class ChromelTaggedParts final : public TaggedParts<ChromelKinds> {
 public:
  std::unique_ptr<TaggedCommandSet> BuildTaggedCommandSet(const Context& job) override {
    return MakeTaggedCommandSet(TaggedJobOf(job));
  }
  std::unique_ptr<JpegBandWriter> BuildJpegBandWriter(const Context& job) override {
    return MakeJpegBandWriter(TaggedJobOf(job));
  }
  std::unique_ptr<PrintCommands> BuildTaggedCommandWriter(const Context& job) override {
    const PrintModeSettings& settings = Need(job.settings);
    return MakeTaggedCommandWriter(TaggedJobOf(job), settings.values(), settings.options());
  }
};

}  // namespace

// The factories are created on the first call, which C++ makes thread-safe for local statics, and
// later calls reuse them. Anything added to them as a member would be shared between jobs, so
// per-job data belongs in the context.
JobFactories<ChromelKinds> ProductionJobParts() {
  static ChromelCommonParts common;
  static ChromelRasterParts raster;
  static ChromelTaggedParts tagged;
  return {common, raster, tagged};
}

}  // namespace chromel
