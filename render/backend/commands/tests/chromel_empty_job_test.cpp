// A raster job without bands through chromel.dll itself under wine: the
// caller's view. The DLL, bound by ordinal, loads the stand-in halftone and
// pass libraries and a fixture resource library; the stream it writes must be
// exactly the job-start block, the pass library's page end with its carriage
// return, the page-end commands and the job end, framed with balanced
// markers when framing is on; and the pass library must have been opened
// with the values worked out here by hand.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/backend/bindings/tests/stand_in_support.h"
#include "render/backend/commands/tests/hex.h"
#include "render/backend/commands/tests/profile_goldens.h"
#include "render/backend/dll/chromel_exports.h"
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

class ProfileLibrary {
 public:
  ProfileLibrary() : path_(fixtures::TempFilePath(L".dll")) {
    fixtures::ResourceLibraryBuilder library;
    fixtures::AddStandardProfile(library);
    std::string error;
    EXPECT_TRUE(library.WriteDll(path_, &error)) << error;
  }
  ~ProfileLibrary() { ::DeleteFileW(path_.c_str()); }
  std::string path() const { return Narrow(path_); }

 private:
  std::wstring path_;
};

class Chromel {
 public:
  Chromel() : module_(::LoadLibraryW((fixtures::ProgramFolder() + L"chromel.dll").c_str())) {}
  ~Chromel() {
    if (module_) ::FreeLibrary(module_);
  }
  Chromel(const Chromel&) = delete;
  Chromel& operator=(const Chromel&) = delete;
  bool loaded() const { return module_ != nullptr; }
  template <typename Proc>
  Proc Bind(uint16_t ordinal) const {
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(::GetProcAddress(module_, MAKEINTRESOURCEA(ordinal))));
  }

 private:
  HMODULE module_;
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

TEST(ChromelEmptyJobTest, StreamAndPassLibraryArguments) {
  Chromel chromel;
  ASSERT_TRUE(chromel.loaded());
  auto initJob = chromel.Bind<InitJobProc>(kInitJobOrdinal);
  auto initPage = chromel.Bind<InitPageProc>(kInitPageOrdinal);
  auto terminatePage = chromel.Bind<TerminatePageProc>(kTerminatePageOrdinal);
  auto destroyJob = chromel.Bind<DestroyJobProc>(kDestroyJobOrdinal);
  ASSERT_TRUE(initJob && initPage && terminatePage && destroyJob);

  for (bool framing : {true, false}) {
    SCOPED_TRACE(framing ? "framing on" : "framing off");
    ProfileLibrary library;
    CallLog log;
    caller::WriteRecorder recorder;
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
    page.halftoneMode = 1;
    void* job = nullptr;
    ASSERT_EQ(initJob(&job, &desc, &env), 0);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(initPage(job, &page), 0);
    EXPECT_EQ(terminatePage(job), 0);
    EXPECT_EQ(destroyJob(job), 0);

    std::vector<uint8_t> framed = Hex(std::string(goldens::kStandardBeginJob) + kFramedPage + goldens::kStandardFinishJob);
    std::vector<uint8_t> expected = framed;
    if (!framing) {
      stream::PacketStream packets;
      ASSERT_TRUE(stream::ReadPacketStream(framed.data(), framed.size(), packets));
      expected = packets.Payload();
      // Balanced pairs in the framed form: job start, page end, job end.
      EXPECT_EQ(packets.Markers(), (std::vector<uint16_t>{9, 10, 3, 4, 1, 2}));
    }
    std::vector<uint8_t> written = recorder.Accepted();
    EXPECT_EQ(ToHex(written), ToHex(expected)) << "written:\n"
                                               << Listing(written, framing) << "expected:\n"
                                               << Listing(expected, framing);

    // FvInit2: four inks are colour format 1; 2-bit dots on mode 0x40 give
    // 0xC0; the origin 13 is 26 output dots (by the vertical multiple 2:
    // mode word 1 bit 11 is clear), rounded down to 24; 700 image dots are
    // 1400 output dots plus the first pixel 26 mod 8 = 2, at 2 bits 351
    // bytes; the page is 900 x 2 lines; value 10001 of medium 1 is 11; the
    // pass tables are looked up as type 3000.
    std::vector<std::string> init = log.Lines("pass FvInit2");
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0],
              "pass FvInit2 call=1 colourFormat=1 resX=720 resY=720 kind=11 flags=0xC0 startX=24 lineBytes=351 "
              "printEnd=1800 resourceType=3000 extraForm=0 fail=0");
    std::vector<std::string> calls = log.Lines("pass ");
    std::vector<std::string> names;
    for (const std::string& line : calls) names.push_back(line.substr(5, line.find(' ', 5) - 5));
    EXPECT_EQ(names, (std::vector<std::string>{"FvInit2", "FV_GetValue", "FV_GetValue", "FvWrite2", "FvEnd"}));
  }
}

}  // namespace
}  // namespace chromel
