#include "render/backend/dll/production_job_parts.h"

#include "render/backend/job/job_error.h"

namespace chromel {
namespace {

using namespace parts;

class UnboundJobParts final : public JobParts {
 public:
  std::unique_ptr<HalftoneBinding> BindHalftone(const JobContext&) override { Unbound(); }
  std::unique_ptr<ResourceModules> OpenResourceModules(const JobContext&) override { Unbound(); }
  std::unique_ptr<PrintModeSettings> BuildSettings(const JobContext&) override { Unbound(); }
  std::unique_ptr<BandGeometry> BuildBandGeometry(const JobContext&, bool) override { Unbound(); }
  std::unique_ptr<PassBinding> BindPass(const JobContext&) override { Unbound(); }
  std::unique_ptr<CommandWriter> BuildRasterCommandWriter(const JobContext&) override { Unbound(); }
  std::unique_ptr<ExtModuleBinding> BindExtension(const JobContext&, const JobExtDesc&) override { Unbound(); }
  std::unique_ptr<WeaveStageHolder> BuildWeaveStageHolder(const JobContext&) override { Unbound(); }
  std::unique_ptr<ExtModuleStage> BuildExtModuleStage(const JobContext&) override { Unbound(); }
  std::unique_ptr<TaggedCommandSet> BuildTaggedCommandSet(const JobContext&) override { Unbound(); }
  std::unique_ptr<JpegBandWriter> BuildJpegBandWriter(const JobContext&) override { Unbound(); }
  std::unique_ptr<CommandWriter> BuildTaggedCommandWriter(const JobContext&, int32_t, int32_t) override {
    Unbound();
  }
  std::unique_ptr<PageStageParams> BuildPageStageParams(const JobContext&, const PageDesc&) override { Unbound(); }
  std::unique_ptr<PageStage> CreatePageStage(const JobContext&, PageStageKind, const PageStageParams&) override {
    Unbound();
  }

 private:
  [[noreturn]] static void Unbound() { ThrowText(kLoadLibraryException); }
};

}  // namespace

JobParts& ProductionJobParts() {
  static UnboundJobParts parts;
  return parts;
}

}  // namespace chromel
