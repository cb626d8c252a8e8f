// A raster job without bands, end to end through the export bodies under
// wine: the real bindings load the stand-in halftone and pass libraries and
// a fixture resource library written as a DLL; the print-mode settings, band
// geometry, command writer and pass output stage are the real ones; only the
// page stage is a stand-in (it writes nothing). The stream must be exactly
// the job-start block, the pass library's page end with its carriage
// return, the page-end commands and the job end, and the pass library must
// have been opened with the values worked out here by hand.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render/backend/bindings/halftone_binding.h"
#include "render/backend/bindings/pass_binding.h"
#include "render/backend/bindings/resource_modules.h"
#include "testing/harness/chromel/stand_in_support.h"
#include "render/backend/raster/raster_command_writer.h"
#include "testing/harness/chromel/empty_job.h"
#include "render/backend/geometry/job_geometry.h"
#include "render/backend/raster/pass_stage_setup.h"
#include "render/backend/raster/weave_stage_holder.h"
#include "render/backend/core/job_error.h"
#include "render/backend/job/job_entry.h"
#include "render/backend/settings/print_mode_settings.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/fixtures/selection_tables/profiles.h"
#include "testing/harness/caller/env_libraries.h"
#include "testing/harness/caller/write_recorder.h"
#include "testing/harness/chromel/temp_resource_library.h"
#include "testing/harness/stream/packet_stream.h"

namespace chromel {
namespace {

using testing_support::CallLog;
using testing_support::StandInPath;

// What the job keeps: the real raster parts; the tagged ones are never built.
struct NoPart {};

struct RasterKinds {
  using Halftone = HalftoneBinding;
  using Modules = ResourceModules;
  using Settings = PrintModeSettings;
  using Geometry = BandGeometry;
  using Pass = PassBinding;
  using Extension = NoPart;
  using TaggedSet = NoPart;
  using PassStage = WeaveStageHolder;
  using JpegWriter = JpegPageOffset;
};

// A page stage that writes nothing and keeps serving.
class QuietStage final : public PageStage {
 public:
  bool AcceptPage(const PageStageParams&) override { return true; }
  int32_t BeginPage() override { return 0; }
  int32_t WriteBand(const BandRect&, const BandBitmap&, const BandBitmap*, const BandRect&,
                    const BandOffset&) override {
    return 0;
  }
  int32_t FlushBand(int32_t) override { return 0; }
  int32_t FlushLines(int32_t) override { return 0; }
  int32_t FinishPage() override { return 0; }
};

// The real raster parts; the page stage is a quiet stand-in and the
// extension and the tagged parts are refused.
class RasterJobParts : public JobParts<RasterKinds> {
 public:
  std::unique_ptr<HalftoneBinding> BindHalftone(const Context& job) override {
    return std::make_unique<HalftoneBinding>(job.env->halftoneLibrary);
  }
  std::unique_ptr<ResourceModules> OpenResourceModules(const Context& job) override {
    return std::make_unique<ResourceModules>(job.env->resourceModules, job.env->resourceModuleCount);
  }
  std::unique_ptr<PrintModeSettings> BuildSettings(const Context& job) override {
    return std::make_unique<PrintModeSettings>(*job.desc, *job.resourceModules);
  }
  std::unique_ptr<BandGeometry> BuildBandGeometry(const Context& job, bool allocate) override {
    return MakeBandGeometry(*job.desc, job.settings->values(), allocate);
  }
  std::unique_ptr<PageStageParams> BuildPageStageParams(const Context&, const PageDesc&) override {
    return std::make_unique<PageStageParams>();
  }
  std::unique_ptr<PageStage> CreatePageStage(const Context&, PageStageKind, const PageStageParams&) override {
    return std::make_unique<QuietStage>();
  }

  std::unique_ptr<PassBinding> BindPass(const Context& job) override {
    return std::make_unique<PassBinding>(job.env->passLibrary);
  }
  std::unique_ptr<PrintCommands> BuildRasterCommandWriter(const Context& job) override {
    const PrintModeSettings& settings = *job.settings;
    return std::make_unique<RasterCommandWriter>(*job.desc, settings.values(), settings.options(), *job.output);
  }
  std::unique_ptr<NoPart> BindExtension(const Context&, const JobExtDesc&) override { return Refused<NoPart>(); }
  std::unique_ptr<WeaveStageHolder> BuildPassStage(const Context& job) override {
    const PassBinding& pass = *job.pass;
    WeaveStageParams params;
    params.calls = PassCalls{pass.fvInit2, pass.fvWrite2, pass.fvEnd, pass.fvGetValue};
    params.geometry = job.geometry;
    params.output = job.output;
    params.resourceModule = job.resourceModules->GetModule(1);
    params.desc = job.desc;
    params.mode = PassModeValuesOf(job.settings->values());
    params.extensionWorkBlock = job.extWorkBlock;
    return std::make_unique<WeaveStageHolder>(params);
  }
  std::unique_ptr<ExtensionStage> BuildExtensionStage(const Context&) override { return Refused<ExtensionStage>(); }

  std::unique_ptr<NoPart> BuildTaggedCommandSet(const Context&) override { return Refused<NoPart>(); }
  std::unique_ptr<JpegPageOffset> BuildJpegBandWriter(const Context&) override { return Refused<JpegPageOffset>(); }
  std::unique_ptr<PrintCommands> BuildTaggedCommandWriter(const Context&) override {
    return Refused<PrintCommands>();
  }

 private:
  template <typename T>
  [[noreturn]] static std::unique_ptr<T> Refused() {
    ThrowText(kIllegalParameterException);
  }
};

// The standard fixture profile; `inkSet` above 0 replaces medium 1's mode
// list with one that names that ink set (values 11016 and 11031), and
// `value11026` above 0 with one of long forms (mode word 1 bit 11) whose
// horizontal unit base is outputResX times that value.
fixtures::ResourceLibraryBuilder Profile(int32_t inkSet = 0, int32_t horizontalBaseFactor = 0) {
  fixtures::ResourceLibraryBuilder library;
  fixtures::AddStandardProfile(library);
  if (inkSet > 0 || horizontalBaseFactor > 0) {
    fixtures::SelectionResources r(library);
    std::vector<fixtures::Link> items = {
        {11000, 0},  {11001, 1},  {11002, horizontalBaseFactor > 0 ? 0x18 : 0x10}, {11003, 0x02}, {11004, 0}, {11005, 0},
        {11006, 0},  {11007, 0},  {11008, 0}, {11009, 0}, {11010, 5}, {11011, 6}, {11022, 0}};
    if (inkSet > 0) items.insert(items.end(), {{11016, 1}, {11031, inkSet}});
    if (horizontalBaseFactor > 0) items.push_back({11026, horizontalBaseFactor});
    r.Chain(20500, items);
  }
  return library;
}

// Without framing the stream is the payload of the framed one.
std::vector<uint8_t> Payload(const std::vector<uint8_t>& framed) {
  stream::PacketStream packets;
  EXPECT_TRUE(stream::ReadPacketStream(framed.data(), framed.size(), packets));
  return packets.Payload();
}

TEST(RasterJobTest, EmptyJobEndToEnd) {
  for (bool framing : {true, false}) {
    SCOPED_TRACE(framing ? "framing on" : "framing off");
    const caller::TempResourceLibrary library(Profile());
    ASSERT_TRUE(library.ok()) << library.error();
    CallLog log;
    caller::WriteRecorder recorder;
    RasterJobParts parts;
    caller::EnvLibraries libraries(StandInPath("standin_halftone.dll"), StandInPath("standin_pass.dll"),
                                   library.path());
    JobEnv env = libraries.Env(recorder);

    JobDesc desc = testing::EmptyJob(framing);
    PageDesc page{};
    page.version = 4;
    void* job = nullptr;
    ASSERT_EQ(entry::InitJob(parts, &job, &desc, &env), 0);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(entry::InitPage(job, &page), 0);
    EXPECT_EQ(entry::TerminatePage(job), 0);
    EXPECT_EQ(entry::DestroyJob(job), 0);

    std::vector<uint8_t> framed = testing::FramedEmptyJob();
    std::vector<uint8_t> expected = framing ? framed : Payload(framed);
    testing::ExpectStream(recorder.Accepted(), expected, framing);
    testing::ExpectPassLibraryCalls(log);
  }
}

// A job start that fails leaves nothing behind and reports its code.
TEST(RasterJobTest, FailedStarts) {
  struct Row {
    const char* name;
    void (*edit)(JobDesc&);
    const char* passFailure;  // STANDIN_PASS_FAIL, or null
    int32_t inkSet;           // 0: the profile's
    int32_t result;
    int32_t horizontalBaseFactor = 0;   // above 0: long forms with that factor
  } rows[] = {
      // The band geometry refuses an image resolution it would divide by.
      {"image resolution 0", [](JobDesc& d) { d.imageResY = 0; }, nullptr, 0, -10},
      {"negative origin", [](JobDesc& d) { d.originX = -8; }, nullptr, 0, -10},
      {"pass library refuses to open", nullptr, "FvInit2:1", 0, -4001},
      // Five inks are the pass library's colour format 10, which it refuses.
      {"five inks", nullptr, nullptr, 5, -4001},
      {"two inks have no colour format", nullptr, nullptr, 2, -301},
      // 720 dpi x 100 does not fit the long unit command's 16-bit base: the
      // writer refuses it before the job-start marker goes out.
      {"unit base above 65535", nullptr, nullptr, 0, -10, 100},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const caller::TempResourceLibrary library(Profile(r.inkSet, r.horizontalBaseFactor));
    ASSERT_TRUE(library.ok()) << library.error();
    CallLog log;
    std::unique_ptr<testing_support::ScopedEnv> failure;
    if (r.passFailure) failure = std::make_unique<testing_support::ScopedEnv>("STANDIN_PASS_FAIL", r.passFailure);
    caller::WriteRecorder recorder;
    RasterJobParts parts;
    caller::EnvLibraries libraries(StandInPath("standin_halftone.dll"), StandInPath("standin_pass.dll"),
                                   library.path());
    JobEnv env = libraries.Env(recorder);
    JobDesc desc = testing::EmptyJob(true);
    if (r.edit) r.edit(desc);
    void* job = &libraries;
    EXPECT_EQ(entry::InitJob(parts, &job, &desc, &env), r.result);
    EXPECT_EQ(job, nullptr);
    EXPECT_TRUE(recorder.calls().empty());
    EXPECT_FALSE(testing_support::IsLoaded(libraries.pass));
    EXPECT_FALSE(testing_support::IsLoaded(libraries.halftone));
  }
}

}  // namespace
}  // namespace chromel
