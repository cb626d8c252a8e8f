// The page's halftone parameter file (a curve table) from chromel.dll to
// dithra.dll under wine: chromel reads the file the page names and hands it
// over with its size; dithra lays its curves over the ink curves. Curves
// that send every ink value to position 0 leave the page without a dot; a
// file dithra refuses leaves the page as without one.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "testing/fixtures/calibration/calibration_builder.h"
#include "testing/fixtures/house_data/house_data.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/fixtures/selection_tables/profiles.h"
#include "testing/harness/chromel/ansi_path.h"
#include "testing/harness/chromel/chromel_module.h"
#include "testing/harness/chromel/temp_resource_library.h"
#include "testing/harness/raster/raster_reader.h"
#include "testing/harness/stream/packet_stream.h"
#include "tools/render_page/library_choice.h"
#include "tools/render_page/page_job.h"

namespace {

// A file that removes itself.
class TempFile {
 public:
  explicit TempFile(const std::vector<uint8_t>& bytes) : path_(fixtures::TempFilePath(L".bin")) {
    FILE* f = _wfopen(path_.c_str(), L"wb");
    ok_ = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f) std::fclose(f);
  }
  ~TempFile() { ::DeleteFileW(path_.c_str()); }
  bool ok() const { return ok_; }
  std::string ansi() const { return caller::AnsiPath(path_); }

 private:
  std::wstring path_;
  bool ok_ = false;
};

class ParameterFileJob : public ::testing::Test {
 protected:
  void SetUp() override {
    const render_page::LibraryChoice choice = render_page::LibrariesBesideProgram();
    if (!choice.halftone.ownBuilt || !choice.pass.ownBuilt) GTEST_SKIP() << "the project's libraries are not built";
    ASSERT_TRUE(chromel_.ok()) << chromel_.error();
    ASSERT_TRUE(resources_.ok()) << resources_.error();
    libraries_ = {choice.halftone.own, choice.pass.own, resources_.path()};
    // A grey ramp from white to black, as RGB.
    image_.width = 256;
    image_.height = 64;
    image_.channels = 3;
    image_.pixels.resize(static_cast<size_t>(image_.width) * image_.height * 3);
    for (int32_t y = 0; y < image_.height; ++y) {
      for (int32_t x = 0; x < image_.width; ++x) {
        for (int c = 0; c < 3; ++c) image_.pixels[(static_cast<size_t>(y) * image_.width + x) * 3 + c] = uint8_t(255 - x);
      }
    }
  }

  static fixtures::ResourceLibraryBuilder Profile() {
    fixtures::ResourceLibraryBuilder profile;
    fixtures::AddStandardProfile(profile);
    house_data::AddHouseData(profile, house_data::HouseInks::kFour);
    return profile;
  }

  // The dots the page prints, and its ink: the sum of their sizes.
  struct Page {
    std::vector<raster::Dot> dots;
    double ink = 0;
  };
  Page Run(const char* parameterFile) {
    Page page;
    const render_page::PageJobResult job = render_page::RenderPage(chromel_, image_, libraries_, 2, parameterFile);
    EXPECT_EQ(job.code, 0) << job.failedCall;
    stream::PacketStream packets;
    std::string error;
    EXPECT_TRUE(stream::ReadPacketStream(job.stream.data(), job.stream.size(), packets, &error)) << error;
    const std::vector<uint8_t> payload = packets.Payload();
    raster::ReaderSetup setup;
    setup.bitsPerDot = 2;
    std::vector<raster::RasterPage> pages;
    EXPECT_TRUE(raster::ReadRaster(payload.data(), payload.size(), setup, pages, &error)) << error;
    for (const raster::RasterPage& p : pages) page.dots.insert(page.dots.end(), p.dots.begin(), p.dots.end());
    for (const raster::Dot& d : page.dots) page.ink += std::get<3>(d);
    return page;
  }

  caller::ChromelModule chromel_{caller::ChromelBesideProgram()};
  caller::TempResourceLibrary resources_{Profile()};
  render_page::JobLibraries libraries_;
  render_page::PageImage image_;
};

std::vector<uint8_t> EveryInkToZero() {
  std::vector<fixtures::ItemCurve> curves;
  for (uint32_t code : {1u, 2u, 3u, 0u}) curves.push_back({code, std::vector<uint16_t>(256, 0)});
  return fixtures::CurveTableItem(curves);
}

TEST_F(ParameterFileJob, CurvesToZeroLeaveThePageBlank) {
  const Page plain = Run(nullptr);
  ASSERT_FALSE(plain.dots.empty());
  TempFile file(EveryInkToZero());
  ASSERT_TRUE(file.ok());
  const Page blank = Run(file.ansi().c_str());
  EXPECT_TRUE(blank.dots.empty()) << blank.dots.size() << " dots";
}

// Halving curves (ink value v takes the tone of v / 2) print visibly less ink;
// the same file with a wrong field at 8, or one byte short of the size it
// states, is refused and the page prints dot for dot as without it.
TEST_F(ParameterFileJob, HalvingCurvesApplyAndARefusedFileDoesNot) {
  std::vector<fixtures::ItemCurve> curves;
  std::vector<uint16_t> half(256);
  for (int v = 0; v < 256; ++v) half[v] = static_cast<uint16_t>(16 * (v / 2));
  for (uint32_t code : {1u, 2u, 3u, 0u}) curves.push_back({code, half});
  const std::vector<uint8_t> halving = fixtures::CurveTableItem(curves);
  std::vector<uint8_t> wrongField = halving;
  wrongField[8] = 0x91;  // 401 at offset 8
  std::vector<uint8_t> cutShort = halving;
  cutShort.pop_back();
  const Page plain = Run(nullptr);
  ASSERT_GT(plain.ink, 0);
  {
    SCOPED_TRACE("halving");
    TempFile file(halving);
    ASSERT_TRUE(file.ok());
    EXPECT_LE(Run(file.ansi().c_str()).ink / plain.ink, 0.75);
  }
  struct Row {
    const char* name;
    const std::vector<uint8_t>& bytes;
  } refused[] = {{"wrong field", wrongField}, {"cut short", cutShort}};
  for (const Row& r : refused) {
    SCOPED_TRACE(r.name);
    TempFile file(r.bytes);
    ASSERT_TRUE(file.ok());
    const Page page = Run(file.ansi().c_str());
    EXPECT_TRUE(page.dots == plain.dots) << page.dots.size() << " dots, the plain page " << plain.dots.size();
  }
}

}  // namespace
