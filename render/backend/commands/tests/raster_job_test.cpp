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
#include "render/backend/bindings/tests/stand_in_support.h"
#include "render/backend/commands/raster_command_writer.h"
#include "render/backend/commands/tests/hex.h"
#include "render/backend/commands/tests/profile_goldens.h"
#include "render/backend/geometry/pass_stage_setup.h"
#include "render/backend/geometry/weave_stage_holder.h"
#include "render/backend/job/job_entry.h"
#include "render/backend/settings/print_mode_settings.h"
#include "render/backend/tests/fake_job_parts.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/fixtures/selection_tables/profiles.h"
#include "testing/harness/caller/write_recorder.h"
#include "testing/harness/stream/command_splitter.h"
#include "testing/harness/stream/packet_stream.h"

namespace chromel {
namespace {

using testing::Hex;
using testing::ToHex;
using testing_support::CallLog;
using testing_support::Narrow;
using testing_support::StandInPath;

// The job owns its parts through the small interfaces of parts/; the
// bindings and the settings are held behind them.
template <typename Interface, typename Real>
struct Held : Interface {
  template <typename... Args>
  explicit Held(Args&&... args) : real(std::forward<Args>(args)...) {}
  Real real;
};
using HeldHalftone = Held<parts::HalftoneBinding, HalftoneBinding>;
using HeldModules = Held<parts::ResourceModules, ResourceModules>;
using HeldPass = Held<parts::PassBinding, PassBinding>;

struct HeldSettings : parts::PrintModeSettings {
  HeldSettings(const JobDesc& desc, const ResourceFinder& finder) : real(desc, finder) {}
  chromel::PrintModeSettings real;
};

// The real raster parts; the page stage and the tagged parts stay fakes.
class RasterJobParts : public fakes::FakeJobParts {
 public:
  std::unique_ptr<parts::HalftoneBinding> BindHalftone(const parts::JobContext& job) override {
    return std::make_unique<HeldHalftone>(job.env->halftoneLibrary);
  }
  std::unique_ptr<parts::ResourceModules> OpenResourceModules(const parts::JobContext& job) override {
    return std::make_unique<HeldModules>(job.env->resourceModules, job.env->resourceModuleCount);
  }
  std::unique_ptr<parts::PrintModeSettings> BuildSettings(const parts::JobContext& job) override {
    return std::make_unique<HeldSettings>(*job.desc, Modules(job));
  }
  std::unique_ptr<parts::BandGeometry> BuildBandGeometry(const parts::JobContext& job, bool allocate) override {
    return MakeBandGeometry(*job.desc, Settings(job).values(), allocate);
  }
  std::unique_ptr<parts::PassBinding> BindPass(const parts::JobContext& job) override {
    return std::make_unique<HeldPass>(job.env->passLibrary);
  }
  std::unique_ptr<parts::CommandWriter> BuildRasterCommandWriter(const parts::JobContext& job) override {
    const chromel::PrintModeSettings& settings = Settings(job);
    return std::make_unique<RasterCommandWriter>(*job.desc, settings.values(), settings.options(), *job.output);
  }
  std::unique_ptr<parts::WeaveStageHolder> BuildWeaveStageHolder(const parts::JobContext& job) override {
    const PassBinding& pass = static_cast<HeldPass*>(job.pass)->real;
    WeaveStageParams params;
    params.calls = PassCalls{pass.fvInit2, pass.fvWrite2, pass.fvEnd, pass.fvGetValue};
    params.geometry = static_cast<const BandGeometry*>(job.geometry);
    params.output = job.output;
    params.resourceModule = Modules(job).GetModule(1);
    params.desc = job.desc;
    params.mode = PassModeValuesOf(Settings(job).values());
    params.extensionWorkBlock = job.extWorkBlock;
    return std::make_unique<WeaveStageHolder>(params);
  }

 private:
  static const ResourceModules& Modules(const parts::JobContext& job) {
    return static_cast<HeldModules*>(job.resourceModules)->real;
  }
  static const chromel::PrintModeSettings& Settings(const parts::JobContext& job) {
    return static_cast<HeldSettings*>(job.settings)->real;
  }
};

// The fixture resource library, written as a DLL for the scope.
class ProfileLibrary {
 public:
  // `inkSet` above 0 replaces medium 1's mode list with one that names that
  // ink set (values 11016 and 11031).
  explicit ProfileLibrary(int32_t inkSet = 0) : path_(fixtures::TempFilePath(L".dll")) {
    fixtures::ResourceLibraryBuilder library;
    fixtures::AddStandardProfile(library);
    if (inkSet > 0) {
      fixtures::SelectionResources r(library);
      r.Chain(20500, {{11000, 0}, {11001, 1}, {11002, 0x10}, {11003, 0x02}, {11004, 0}, {11005, 0}, {11006, 0},
                      {11007, 0}, {11008, 0}, {11009, 0}, {11010, 5}, {11011, 6}, {11016, 1}, {11031, inkSet},
                      {11022, 0}});
    }
    std::string error;
    ok_ = library.WriteDll(path_, &error);
    EXPECT_TRUE(ok_) << error;
  }
  ~ProfileLibrary() { ::DeleteFileW(path_.c_str()); }
  std::string path() const { return Narrow(path_); }

 private:
  std::wstring path_;
  bool ok_ = false;
};

// The job of the profile goldens, with originX 13.
JobDesc EmptyJob(bool framing) {
  JobDesc d{};
  d.version = 11;
  d.colourMode = 1;
  d.key11 = 1;
  d.imageResX = 360;
  d.imageResY = 360;
  d.outputResX = 720;
  d.outputResY = 720;
  d.paperWidth = 800;
  d.paperLength = 1000;
  d.imageWidth = 700;
  d.imageLength = 900;
  d.wideImageLength = 950;
  d.originX = 13;
  d.originY = 10;
  d.mediaCode = 1;
  d.bitsPerDot = 2;
  d.copies = 1;
  d.flags2 = (1u << 31) | (framing ? 1u << 1 : 0);
  return d;
}

std::string Listing(const std::vector<uint8_t>& bytes, bool framing) {
  if (!framing) return stream::ListCommands(bytes);
  stream::PacketStream packets;
  std::string error;
  if (!stream::ReadPacketStream(bytes.data(), bytes.size(), packets, &error)) return "bad framing: " + error;
  std::string s;
  for (const stream::StreamItem& item : packets.items) {
    s += item.kind == stream::StreamItem::Kind::kMarker ? "marker " + std::to_string(item.marker) + "\n"
                                                        : stream::ListCommands(item.payload);
  }
  return s;
}

// The page: the pass library's page end (its carriage return, flushed as a
// group of its own) and the page-end commands, a form feed.
constexpr const char* kFramedPage = "01 80 0D  00 00 03 00  01 80 0C  00 00 04 00";

// Without framing the stream is the payload of the framed one.
std::vector<uint8_t> Payload(const std::vector<uint8_t>& framed) {
  stream::PacketStream packets;
  EXPECT_TRUE(stream::ReadPacketStream(framed.data(), framed.size(), packets));
  return packets.Payload();
}

TEST(RasterJobTest, EmptyJobEndToEnd) {
  for (bool framing : {true, false}) {
    SCOPED_TRACE(framing ? "framing on" : "framing off");
    ProfileLibrary library;
    CallLog log;
    caller::WriteRecorder recorder;
    RasterJobParts parts;

    const std::string halftone = StandInPath("standin_halftone.dll");
    const std::string pass = StandInPath("standin_pass.dll");
    const std::string modulePath = library.path();
    const char* modules[] = {modulePath.c_str()};
    JobEnv env = recorder.Env();
    env.halftoneLibrary = halftone.c_str();
    env.passLibrary = pass.c_str();
    env.resourceModules = modules;
    env.resourceModuleCount = 1;

    JobDesc desc = EmptyJob(framing);
    PageDesc page{};
    page.version = 4;
    void* job = nullptr;
    ASSERT_EQ(entry::InitJob(parts, &job, &desc, &env), 0);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(entry::InitPage(job, &page), 0);
    EXPECT_EQ(entry::TerminatePage(job), 0);
    EXPECT_EQ(entry::DestroyJob(job), 0);

    std::vector<uint8_t> framed = Hex(std::string(goldens::kStandardBeginJob) + kFramedPage + goldens::kStandardFinishJob);
    std::vector<uint8_t> expected = framing ? framed : Payload(framed);
    std::vector<uint8_t> written = recorder.Accepted();
    EXPECT_EQ(ToHex(written), ToHex(expected)) << "written:\n"
                                               << Listing(written, framing) << "expected:\n"
                                               << Listing(expected, framing);

    // FvInit2: four inks are colour format 1; 2-bit dots on mode 0x40 give
    // 0xC0; the origin 13 is 26 output dots (by the vertical multiple 2:
    // mode word 1 bit 11 is clear), rounded down to 24; 700 image dots are
    // 1400 output dots plus the first pixel 26 mod 8 = 2, at 2 bits 351
    // bytes; the page is 900 x 2 lines; value 10001 of medium 1 is 11.
    std::vector<std::string> init = log.Lines("pass FvInit2");
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0],
              "pass FvInit2 call=1 colourFormat=1 resX=720 resY=720 kind=11 flags=0xC0 startX=24 lineBytes=351 "
              "printEnd=1800 resourceType=3000 extraForm=0 fail=0");
    // The job read the pass values 1 then 0; the page ended once; the state
    // was released.
    std::vector<std::string> calls = log.Lines("pass ");
    std::vector<std::string> names;
    for (const std::string& line : calls) names.push_back(line.substr(5, line.find(' ', 5) - 5));
    EXPECT_EQ(names, (std::vector<std::string>{"FvInit2", "FV_GetValue", "FV_GetValue", "FvWrite2", "FvEnd"}));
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
  } rows[] = {
      // The band geometry refuses an image resolution it would divide by.
      {"image resolution 0", [](JobDesc& d) { d.imageResY = 0; }, nullptr, 0, -10},
      {"negative origin", [](JobDesc& d) { d.originX = -8; }, nullptr, 0, -10},
      {"pass library refuses to open", nullptr, "FvInit2:1", 0, -4001},
      // Five inks are the pass library's colour format 10, which it refuses.
      {"five inks", nullptr, nullptr, 5, -4001},
      {"two inks have no colour format", nullptr, nullptr, 2, -301},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ProfileLibrary library(r.inkSet);
    CallLog log;
    std::unique_ptr<testing_support::ScopedEnv> failure;
    if (r.passFailure) failure = std::make_unique<testing_support::ScopedEnv>("STANDIN_PASS_FAIL", r.passFailure);
    caller::WriteRecorder recorder;
    RasterJobParts parts;
    const std::string halftone = StandInPath("standin_halftone.dll");
    const std::string pass = StandInPath("standin_pass.dll");
    const std::string modulePath = library.path();
    const char* modules[] = {modulePath.c_str()};
    JobEnv env = recorder.Env();
    env.halftoneLibrary = halftone.c_str();
    env.passLibrary = pass.c_str();
    env.resourceModules = modules;
    env.resourceModuleCount = 1;
    JobDesc desc = EmptyJob(true);
    if (r.edit) r.edit(desc);
    void* job = &library;
    EXPECT_EQ(entry::InitJob(parts, &job, &desc, &env), r.result);
    EXPECT_EQ(job, nullptr);
    EXPECT_TRUE(recorder.calls().empty());
    EXPECT_FALSE(testing_support::IsLoaded(pass));
    EXPECT_FALSE(testing_support::IsLoaded(halftone));
  }
}

}  // namespace
}  // namespace chromel
