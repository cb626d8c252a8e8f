// Jobs with bands through chromel.dll under wine: the DLL loads the
// stand-in halftone and pass libraries and a fixture resource library, and
// the stand-ins' call log shows what each page stage handed them.
#include "render/backend/dll/tests/dll_job_rig.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/win32/unique_handle.h"

namespace {

using caller::AnsiPath;
using chromel::testing_support::ScopedEnv;
using chromel::testing_support::StandInPath;
using dll_test_support::Pixels;

class DllJobs : public dll_test_support::DllJobRig {};

TEST_F(DllJobs, TwoPagesOfRgbBandsReuseTheInstance) {
  const chromel::JobDesc desc = Job(1);
  void* job = nullptr;
  ASSERT_EQ(chromel_.initJob(&job, &desc, &env_), 0);
  const chromel::PageDesc page = Page(2);
  const Pixels band(64, 4, 3);
  // A copy taken before the first call, since the same buffer is handed over for three bands on
  // two pages and must come back unchanged.
  const std::vector<uint8_t> before = band.bytes;

  ASSERT_EQ(chromel_.initPage(job, &page), 0);
  EXPECT_EQ(Band(job, band, {0, 0, 64, 4}, {0, 0, 64, 4}), 0);
  // The band rectangle is in page lines (10 to 14), while the clip counts from the band's own
  // corner, so its lines run from 0 to 4.
  EXPECT_EQ(Band(job, band, {0, 10, 64, 14}, {8, 0, 40, 4}), 0);
  EXPECT_EQ(chromel_.terminatePage(job), 0);
  ASSERT_EQ(chromel_.initPage(job, &page), 0);
  EXPECT_EQ(Band(job, band, {0, 0, 64, 4}, {0, 0, 64, 4}), 0);
  EXPECT_EQ(chromel_.terminatePage(job), 0);
  EXPECT_EQ(chromel_.destroyJob(job), 0);
  EXPECT_EQ(band.bytes, before) << "the caller's pixels are only read";

  const std::vector<std::string> inits = log_.Lines("halftone NvhtInit");
  ASSERT_EQ(inits.size(), 1u) << "the second page keeps the stage and its instance";
  EXPECT_NE(inits[0].find("kind=2 kind2=-1 inkSet=1 outBits=2 resX=720 resY=720 result=0"), std::string::npos)
      << inits[0];
  // Each image line is halftoned as two identical lines; the second band
  // starts 12 printed lines further down (a gap of 6 image lines) and is
  // clipped to columns 8..40 (output dots 16..80).
  const std::vector<std::string> halftones = log_.Lines("halftone Halftone ");
  // Four calls for each of the three bands: indexes 0 to 3 and 4 to 7 on the first page, 8 to 11
  // on the second. The trailing space in the search text keeps HalftonePageEnd lines out of the
  // count.
  ASSERT_EQ(halftones.size(), 12u);
  // The plane stride is copied from the logged line itself, so any stride passes, while the fields
  // before it must match exactly and nothing may follow it.
  EXPECT_EQ(halftones[0], "halftone Halftone y=0 lineCount=2 width=128 xStart=0 bitOffset=0 planeStride=" +
                              halftones[0].substr(halftones[0].rfind('=') + 1));
  EXPECT_NE(halftones[3].find("y=6 lineCount=2 width=128 xStart=0"), std::string::npos) << halftones[3];
  EXPECT_NE(halftones[4].find("y=20 lineCount=2 width=64 xStart=16"), std::string::npos) << halftones[4];
  // Printed lines count from 0 again on the second page, although the halftone instance is the
  // same one.
  EXPECT_NE(halftones[8].find("y=0 lineCount=2 width=128 xStart=0"), std::string::npos) << halftones[8];
  EXPECT_EQ(log_.Lines("halftone HalftonePageEnd").size(), 2u);
  EXPECT_EQ(log_.Lines("halftone NvhtEnd").size(), 1u);
}

TEST_F(DllJobs, RefusedKindsAreRetriedInOrder) {
  ScopedEnv script("STANDIN_HT_INIT", "512,512,0");
  const chromel::JobDesc desc = Job(1);
  void* job = nullptr;
  ASSERT_EQ(chromel_.initJob(&job, &desc, &env_), 0);
  const chromel::PageDesc page = Page(3);
  ASSERT_EQ(chromel_.initPage(job, &page), 0);
  const Pixels band(64, 2, 3);
  EXPECT_EQ(Band(job, band, {0, 0, 64, 2}, {0, 0, 64, 2}), 0);
  EXPECT_EQ(chromel_.terminatePage(job), 0);
  EXPECT_EQ(chromel_.destroyJob(job), 0);
  const std::vector<std::string> inits = log_.Lines("halftone NvhtInit");
  ASSERT_EQ(inits.size(), 3u);
  // Intent 3 is kind 0; the fallbacks start with 5, then 0 again.
  EXPECT_NE(inits[0].find("kind=0 kind2=-1"), std::string::npos) << inits[0];
  EXPECT_NE(inits[1].find("kind=5 kind2=-1"), std::string::npos) << inits[1];
  EXPECT_NE(inits[2].find("kind=0 kind2=-1"), std::string::npos) << inits[2];
  // One call for each of the band's two image lines: the refused inits add no halftone calls of
  // their own.
  EXPECT_EQ(log_.Lines("halftone Halftone ").size(), 2u);
}

TEST_F(DllJobs, GreyPageTurnedWithBorder) {
  struct Row {
    const char* name;
    int32_t rotate;
    int32_t border;
    size_t halftones;
  } rows[] = {{"grey band with border 4", 0, 4, 4}, {"turned grey band", 1, 0, 8}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Both rows write to the same log, so the second row has to leave out the four calls of the
    // first.
    const size_t before = log_.Lines("halftone Halftone ").size();
    const chromel::JobDesc desc = Job(0);
    void* job = nullptr;
    ASSERT_EQ(chromel_.initJob(&job, &desc, &env_), 0);
    const chromel::PageDesc page = Page(2, row.rotate);
    ASSERT_EQ(chromel_.initPage(job, &page), 0);
    // An upright band carries the border on both sides but only once in its height: border 4 gives
    // 72 pixels by 8 lines, of which 4 lines are halftoned. Turned, the band's 8 columns become
    // the lines, hence 8 calls for a band of 16 lines.
    const int32_t width = row.rotate ? 8 : 64 + 2 * row.border;
    const int32_t lines = row.rotate ? 16 : 4 + row.border;
    const Pixels band(width, lines, 1);
    EXPECT_EQ(Band(job, band, {0, 0, width, lines}, {0, 0, width, lines}, row.border), 0);
    EXPECT_EQ(chromel_.terminatePage(job), 0);
    EXPECT_EQ(chromel_.destroyJob(job), 0);
    EXPECT_EQ(log_.Lines("halftone Halftone ").size() - before, row.halftones);
  }
}

TEST_F(DllJobs, BandCases) {
  int32_t fillGaps[10] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 1};  // tone settings whose ninth value asks for gap-fill
  struct Row {
    const char* name;
    int32_t colourType, bytesPerPixel;
    uint32_t flags2;
    const int32_t* tone;
    size_t halftones;
    const char* skip;  // the pass library's blank stretch between the bands, or null
  } rows[] = {
      // Two bands of 4 image lines, 6 lines apart; each line is halftoned once as two printed lines.
      {"RGB, gap skipped", 1, 3, 0, nullptr, 8, "firstLine=8 lineCount=12"},
      {"4-byte pixels", 3, 4, 0, nullptr, 8, "firstLine=8 lineCount=12"},
      {"reverse line order", 1, 3, 1u << 8, nullptr, 8, "firstLine=8 lineCount=12"},
      // The gap's 6 lines and the 26 after the last band go through the library as white.
      {"gap-fill", 1, 3, 0, fillGaps, 8 + 6 + 26, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const size_t halftonesBefore = log_.Lines("halftone Halftone ").size();
    const size_t writesBefore = log_.Lines("pass FvWrite2").size();
    chromel::JobDesc desc = Job(row.colourType);
    // Added to the flags the description already has, so that a row changes nothing else about the
    // job.
    desc.flags2 |= row.flags2;
    void* job = nullptr;
    ASSERT_EQ(chromel_.initJob(&job, &desc, &env_), 0);
    chromel::PageDesc page = Page(2);
    // The page description holds only a pointer; fillGaps is declared outside the loop and so
    // outlives each job that uses it.
    page.toneSettings = row.tone;
    ASSERT_EQ(chromel_.initPage(job, &page), 0);
    const Pixels band(64, 4, row.bytesPerPixel);
    EXPECT_EQ(Band(job, band, {0, 0, 64, 4}, {0, 0, 64, 4}), 0);
    EXPECT_EQ(Band(job, band, {0, 10, 64, 14}, {0, 0, 64, 4}), 0);
    EXPECT_EQ(chromel_.terminatePage(job), 0);
    EXPECT_EQ(chromel_.destroyJob(job), 0);
    EXPECT_EQ(log_.Lines("halftone Halftone ").size() - halftonesBefore, row.halftones);
    const std::vector<std::string> writes = log_.Lines("pass FvWrite2");
    bool skipped = false;
    // Starts after the writes of earlier rows, whose blank stretch reads the same and would
    // otherwise count for this row.
    for (size_t i = writesBefore; i < writes.size(); ++i) {
      // The null test has to come before the second find, which cannot take a null pointer.
      if (writes[i].find("blank=1") != std::string::npos && row.skip && writes[i].find(row.skip) != std::string::npos) {
        skipped = true;
      }
    }
    EXPECT_EQ(skipped, row.skip != nullptr);
  }
}

// The tagged path shares the factory: its stage sets the halftone instance
// up the same way and sends the instance's tables before any band.
TEST_F(DllJobs, TaggedJobSmoke) {
  chromel::JobDesc desc = Job(0);
  // This bit selects the tagged path; without it the same grey job would be halftoned.
  desc.flags1 |= 1u << 11;
  // Job fills in only the wide image length, so the width is set here to match the 64 pixel band.
  desc.wideImageWidth = 64;
  void* job = nullptr;
  ASSERT_EQ(chromel_.initJob(&job, &desc, &env_), 0);
  const chromel::PageDesc page = Page(2);
  ASSERT_EQ(chromel_.initPage(job, &page), 0);
  const Pixels band(64, 16, 1);
  EXPECT_EQ(Band(job, band, {0, 0, 64, 16}, {0, 0, 64, 16}), 0);
  EXPECT_EQ(chromel_.terminatePage(job), 0);
  EXPECT_EQ(chromel_.destroyJob(job), 0);
  EXPECT_EQ(log_.Lines("halftone NvhtInit").size(), 1u);
  EXPECT_EQ(log_.Lines("halftone GetHtData").size(), 1u);
  EXPECT_TRUE(log_.Lines("halftone Halftone ").empty()) << "the tagged path never halftones";
  EXPECT_EQ(log_.Lines("halftone NvhtEnd").size(), 1u);
  EXPECT_FALSE(recorder_.Accepted().empty());
}

TEST_F(DllJobs, ExtensionModuleSharesTheOpenPassState) {
  const std::wstring dataPath = fixtures::TempFilePath(L".dat");
  {
    // Opened with share mode 0, so nothing else can open the file while this handle lives. The
    // inner block closes it before the job starts, and the extension can then read the data.
    const common::UniqueFile file(
        ::CreateFileW(dataPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(file);
    DWORD written = 0;
    ::WriteFile(file.get(), "EXTDATA", 7, &written, nullptr);
  }
  const std::string extension = StandInPath("standin_extension.dll");
  // Both strings are named variables because ext keeps bare pointers into them; they must live
  // until the job is destroyed.
  const std::string data = AnsiPath(dataPath);
  chromel::JobExtDesc ext{};
  ext.moduleName = extension.c_str();
  ext.dataFileName = data.c_str();
  chromel::JobDesc desc = Job(1);
  // The flag and the description are set together: the bit asks for an extension module and
  // extDesc names it along with its data file.
  desc.flags1 |= 1u << 8;
  desc.extDesc = &ext;
  void* job = nullptr;
  ASSERT_EQ(chromel_.initJob(&job, &desc, &env_), 0);
  const chromel::PageDesc page = Page(2);
  ASSERT_EQ(chromel_.initPage(job, &page), 0);
  const Pixels band(64, 2, 3);
  EXPECT_EQ(Band(job, band, {0, 0, 64, 2}, {0, 0, 64, 2}), 0);
  EXPECT_EQ(chromel_.terminatePage(job), 0);
  EXPECT_EQ(chromel_.destroyJob(job), 0);
  ::DeleteFileW(dataPath.c_str());

  const std::vector<std::string> opens = log_.Lines("extension open");
  ASSERT_EQ(opens.size(), 1u);
  // The file's own content in the log shows that the data reached the module, not just its path.
  EXPECT_NE(opens[0].find("data=EXTDATA"), std::string::npos) << opens[0];
  EXPECT_EQ(opens[0].find("getValue0=-1"), std::string::npos) << "the pass library answered on the open state";
  EXPECT_EQ(log_.Lines("extension close").size(), 1u);
}

TEST_F(DllJobs, PageDescOffset44RefusesThePage) {
  const chromel::JobDesc desc = Job(1);
  void* job = nullptr;
  ASSERT_EQ(chromel_.initJob(&job, &desc, &env_), 0);
  chromel::PageDesc page = Page(2);
  // The rest of the description is the one other tests start pages with, so the refusal can only
  // come from this field.
  page.mustBeZero = 1;
  EXPECT_EQ(chromel_.initPage(job, &page), -204);
  // The page is turned down before the halftone library is initialised, so there is no instance to
  // end.
  EXPECT_TRUE(log_.Lines("halftone NvhtInit").empty());
  // A refused page still leaves a job to destroy, and a caller must not read this result as a
  // failure of the destroy itself.
  EXPECT_EQ(chromel_.destroyJob(job), -204) << "the failure stays the job's last result";
}

}  // namespace
