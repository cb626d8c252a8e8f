/*
 * Builds PrintModeSettings from a JobDesc and a ResourceFinder and checks what comes out. The
 * constructor does the resolving and reports a failure by throwing TextException, so a negative
 * test is a constructor call that must throw a given text. One group of tests keeps the standard
 * profile and changes the job through RunCases; another keeps the standard job and changes the
 * profile's lists, which has to be done before Install and before the settings are built. Results
 * are read through values(), options(), the flag getters and BuildKeys. On Windows the same
 * profile is also read back from a real DLL.
 */
#include "render/backend/settings/print_mode_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "render/backend/core/job_error.h"
#include "testing/harness/chromel/profile_resources.h"
#include "testing/fixtures/selection_tables/profiles.h"

#ifdef _WIN32
#include <windows.h>

#include "render/backend/bindings/resource_modules.h"
#endif

namespace chromel {
namespace {

using testing_support::ProfileResources;
using testing_support::StandardJob;

// "" when the settings build, else the text they throw.
std::string BuildFailure(const JobDesc& desc, const ResourceFinder& finder) {
  try {
    PrintModeSettings settings(desc, finder);
    return "";
  } catch (const TextException& e) {
    // The text is copied into a std::string here, so it outlives the exception that carried it.
    return e.text();
  }
}

// GoogleTest constructs a new fixture object for each test, so every test starts with its own copy
// of the standard profile.
class StandardProfile : public ::testing::Test {
 protected:
  StandardProfile() : profile_(fixtures::AddStandardProfile) {}
  ProfileResources profile_;
};

// Gives the baseline: the unchanged standard job against the unchanged profile. The job cases
// further down are best read as differences from these numbers.
TEST_F(StandardProfile, ResolvesEveryStartOfTheJob) {
  JobDesc desc = StandardJob();
  PrintModeSettings settings(desc, profile_.finder());
  const PrintModeValues& v = settings.values();
  EXPECT_EQ(v.resolutionCode, 3);
  EXPECT_EQ(v.value10101, 1);
  EXPECT_EQ(v.value10102, 0);
  EXPECT_EQ(v.mediaValue, 100);
  EXPECT_EQ(v.value10001, 11);
  EXPECT_EQ(v.value10002, 12);
  EXPECT_EQ(v.value10003, 31);  // from the matrix on key 10101
  EXPECT_EQ(v.value10004, 14);
  EXPECT_EQ(v.value10005Set, 1);
  EXPECT_EQ(v.value11000, 0);
  EXPECT_EQ(v.value11001, 1);
  EXPECT_EQ(v.modeWord1, 0x1002);
  EXPECT_EQ(v.modeWord2, 0x0000);
  EXPECT_EQ(v.modeWord3, 0);
  // Bit 11 is 0x0800. The word 0x1002 has only bits 12 and 1 set, so the flag is 0.
  EXPECT_EQ(v.modeWord1Bit11, 0);
  EXPECT_EQ(v.colourSelect, -1);  // mode word 3 bits 10 to 12 clear
  EXPECT_EQ(v.inkSet, 8);         // by colour mode 9: value 11016 is missing
  EXPECT_EQ(settings.options().densityScale, 1000);
  EXPECT_EQ(settings.options().densityOffset, 2);
  EXPECT_EQ(v.value11022Set, 0);

  EXPECT_EQ(v.wideningCode, 1);
  EXPECT_EQ(v.halftoneCase, 2);
  // Two small numbers share one value, 3 in the high byte and 4 in the low byte, which makes 772.
  EXPECT_EQ(v.separationFlags, 3 * 256 + 4);
  EXPECT_EQ(v.marginV1, 0);  // flags2 bit 16 clear
  EXPECT_EQ(v.leadInLength, 0);
  // ASSERT rather than EXPECT: with a wrong count the entry checks below would only add noise.
  ASSERT_EQ(v.snCount, 3);
  EXPECT_EQ(v.sn[0].type, 0);
  EXPECT_EQ(v.sn[0].value, 5);
  EXPECT_EQ(v.sn[1].type, 1);
  EXPECT_EQ(v.sn[2].type, 0x10);
  EXPECT_EQ(v.sn[2].value, 0x20);
  EXPECT_EQ(v.sn[3].type, -1);  // unused entries stay 0xFF
  ASSERT_EQ(v.drCount, 1);
  EXPECT_EQ(v.dr[0].type, 1);
  EXPECT_EQ(v.dr[0].value, 2);
  ASSERT_EQ(v.usCount, 1);
  EXPECT_EQ(v.us[0].value, 4);
  EXPECT_EQ(v.optionByteCount, 2);
  EXPECT_EQ(v.optionBytes[0], 0x41);
  // Option bytes are placed by item id and not by order of arrival. Slots 0 and 2 are filled
  // although the count is 2, so slot 1 keeps its 0xFF fill.
  EXPECT_EQ(v.optionBytes[1], 0xFF);
  EXPECT_EQ(v.optionBytes[2], 0x43);
  EXPECT_EQ(v.mediaPairId, 9);
  EXPECT_EQ(v.mediaPairVariant, 10);
  EXPECT_EQ(v.value12210and12211, 258);
  EXPECT_EQ(v.value12102, 7);
  EXPECT_EQ(v.lineFeedSteps, 8);
  EXPECT_EQ(v.value12103, 9);
  EXPECT_EQ(v.blockMode, -1);
  EXPECT_EQ(v.value20000, -1);  // 25000 not needed
  EXPECT_EQ(v.blockHalf, 1);
  EXPECT_EQ(v.passSelector, 1);
  EXPECT_EQ(v.mainBlock[0], 0xFF);
}

// Cases that change the job and what they must give: a text the
// constructor throws, or a check of the values.
struct JobCase {
  const char* name;
  // Applied to a fresh standard job before the settings are built.
  std::function<void(JobDesc&)> change;
  // Must not be null, because RunCases reads its first character to choose between the two kinds
  // of case.
  const char* failure;  // "" for none
  // May be null when it is enough that the settings build. It is not called when a failure text is
  // given.
  std::function<void(const PrintModeSettings&)> check;
};

// Runs each case on its own StandardJob, so the change made by one case cannot reach the next. The
// finder is shared, which works because the cases alter only the job.
void RunCases(const ResourceFinder& finder, const std::vector<JobCase>& cases) {
  for (const JobCase& c : cases) {
    SCOPED_TRACE(c.name);
    JobDesc desc = StandardJob();
    c.change(desc);
    if (*c.failure) {
      // If the settings build against expectation, BuildFailure returns "" and this comparison
      // fails, so a missing throw is reported too.
      EXPECT_EQ(BuildFailure(desc, finder), c.failure);
      continue;
    }
    // An unexpected throw is turned into a failure of this one case; without the catch it would
    // end the loop and the later cases would not run.
    try {
      PrintModeSettings settings(desc, finder);
      if (c.check) c.check(settings);
    } catch (const TextException& e) {
      ADD_FAILURE() << e.text();
    }
  }
}

TEST_F(StandardProfile, JobCases) {
  // The last case stores the addresses of these locals in its job through a by-reference capture,
  // so they have to live until RunCases returns.
  JobKeyDesc keys{};
  const uint8_t keyBytes[] = {3, 250};
  keys.version = 4;
  keys.keyBytes = keyBytes;
  keys.keyCount = 2;
  JobOptDesc options{};
  options.version = 2;
  // One presence bit for each option value that is filled in: bit 5 for value5 and bit 7 for
  // value7.
  options.presence = (1u << 5) | (1u << 7);
  options.value5 = 44;
  options.value7 = 77;

  // Each entry gives name, change, failure text and check. Data the profile cannot supply, such as
  // a resolution row for 600 dpi, gives kLoadResourceException; refused job settings, such as
  // conflicting flags, give kIllegalParameterException.
  const std::vector<JobCase> cases = {
      {"medium 2: mode word 3 bit 15 runs 25000", [](JobDesc& d) { d.mediaCode = 2; }, "",
       [](const PrintModeSettings& s) {
         // Bit 15 makes the constructor resolve list 25000 as well, which is why value20000 and
         // value20003 are filled here but value20000 is -1 in the baseline.
         EXPECT_EQ(s.values().modeWord3, 0x8000);
         EXPECT_EQ(s.values().value20000, 50);
         EXPECT_EQ(s.values().value20003, 53);
         EXPECT_EQ(s.values().colourSelect, 1);  // mode word 2 bit 0
         EXPECT_EQ(s.values().inkSet, 9);        // value 11031, since 11016 is present
         EXPECT_EQ(s.values().mediaValue, 200);
         EXPECT_EQ(s.values().value10003, 23);
         EXPECT_EQ(s.options().densityScale, 1024);  // 11023 missing: unchanged
       }},
      {"medium 2 with flags1 bit 0: the pass mode flag", [](JobDesc& d) { d.mediaCode = 2; d.flags1 = 1; }, "",
       [](const PrintModeSettings& s) { EXPECT_EQ(s.values().modeFlag60, 1); }},
      {"medium 1 with flags1 bit 0: value 11001 is 1", [](JobDesc& d) { d.flags1 = 1; }, "",
       [](const PrintModeSettings& s) { EXPECT_EQ(s.values().modeFlag60, 0); }},
      {"1 bit: the other media row", [](JobDesc& d) { d.bitsPerDot = 1; }, "",
       [](const PrintModeSettings& s) {
         // The baseline gives 100 here and 31 for value10003, so the bit depth changes both the
         // media row and what follows from it.
         EXPECT_EQ(s.values().mediaValue, 101);
         EXPECT_EQ(s.values().value10003, 13);
       }},
      {"medium 5: a media row but no mode row", [](JobDesc& d) { d.mediaCode = 5; }, kLoadResourceException, nullptr},
      {"1440 x 720: matrix cell 32", [](JobDesc& d) { d.outputResX = 1440; }, "",
       [](const PrintModeSettings& s) {
         EXPECT_EQ(s.values().resolutionCode, 4);
         EXPECT_EQ(s.values().value10003, 32);
       }},
      {"360 x 360: matrix default", [](JobDesc& d) { d.outputResX = d.outputResY = 360; }, "",
       [](const PrintModeSettings& s) { EXPECT_EQ(s.values().value10003, 30); }},
      {"600 dpi has no resolution row", [](JobDesc& d) { d.outputResX = d.outputResY = 600; },
       kLoadResourceException, nullptr},
      {"colour mode 0 asks for the missing 20520", [](JobDesc& d) { d.colourMode = 0; }, kLoadResourceException,
       nullptr},
      {"colour mode 5 without value 11031", [](JobDesc& d) { d.colourMode = 5; }, kIllegalParameterException,
       nullptr},
      {"colour mode 17", [](JobDesc& d) { d.colourMode = 17; }, kIllegalParameterException, nullptr},
      {"colour mode 16: ten inks", [](JobDesc& d) { d.colourMode = 16; }, "",
       [](const PrintModeSettings& s) { EXPECT_EQ(s.values().inkSet, 10); }},
      {"colour mode 2", [](JobDesc& d) { d.colourMode = 2; }, "",
       [](const PrintModeSettings& s) { EXPECT_EQ(s.values().inkSet, 3); }},
      {"flags1 bit 7: 20540", [](JobDesc& d) { d.flags1 = 1u << 7; }, "",
       [](const PrintModeSettings& s) {
         EXPECT_EQ(s.values().value11000, 7);
         EXPECT_EQ(s.values().modeWord1, 0x0834);
         // 0x0834 contains 0x0800, so bit 11 is set, unlike in the baseline word 0x1002.
         EXPECT_EQ(s.values().modeWord1Bit11, 1);
         EXPECT_EQ(s.values().blockHalf, 2);
       }},
      {"media type 279", [](JobDesc& d) { d.mediaType = 279; }, "",
       [](const PrintModeSettings& s) {
         EXPECT_EQ(s.values().is279, 1);
         // The media type itself becomes the selector; the baseline job gives 1.
         EXPECT_EQ(s.values().passSelector, 279);
       }},
      {"flags2 bit 16: margins and lead-in", [](JobDesc& d) { d.flags2 |= 1u << 16; d.imageResY = 720; }, "",
       [](const PrintModeSettings& s) {
         // Profile margins count in 1/360 units and are scaled to the image resolution of their
         // direction: 36 * 720 / 360 = 72 and 72 * 720 / 360 = 144. The horizontal resolution
         // stays at 360, so 18 remains 18.
         EXPECT_EQ(s.values().marginV1, 36 * 720 / 360);
         EXPECT_EQ(s.values().marginV2, 72 * 720 / 360);
         EXPECT_EQ(s.values().marginH1, 18 * 360 / 360);
         EXPECT_EQ(s.values().marginH2, 0);  // -5: no margin
         EXPECT_EQ(s.values().leadInLength, 720);
       }},
      {"flags2 bit 10: horizontal margins only", [](JobDesc& d) { d.flags2 |= 1u << 10; }, "",
       [](const PrintModeSettings& s) {
         EXPECT_EQ(s.values().marginH1, 18);
         // Bit 10 leaves the vertical margins and the lead-in at 0; those need bit 16, as the case
         // before shows.
         EXPECT_EQ(s.values().marginV1, 0);
         EXPECT_EQ(s.values().leadInLength, 0);
       }},
      {"flags2 bit 31 clear", [](JobDesc& d) { d.flags2 = 0; }, kIllegalParameterException, nullptr},
      {"flags2 bits 12 and 22", [](JobDesc& d) { d.flags2 |= (1u << 12) | (1u << 22); },
       kIllegalParameterException, nullptr},
      {"flags2 bits 21 and 24", [](JobDesc& d) { d.flags2 |= (1u << 21) | (1u << 24); },
       kIllegalParameterException, nullptr},
      {"flags2 bits 0 and 26", [](JobDesc& d) { d.flags2 |= (1u << 0) | (1u << 26); },
       kIllegalParameterException, nullptr},
      {"flags1 bit 5 without bit 4", [](JobDesc& d) { d.flags1 = 1u << 5; }, kIllegalParameterException, nullptr},
      {"flags1 bit 6 without bit 4", [](JobDesc& d) { d.flags1 = 1u << 6; }, kIllegalParameterException, nullptr},
      {"flags1 bits 4, 5, 6 together", [](JobDesc& d) { d.flags1 = 0x70; }, "", nullptr},
      {"flags1 bit 9 without bit 7", [](JobDesc& d) { d.flags1 = 1u << 9; }, kIllegalParameterException, nullptr},
      {"flag booleans", [](JobDesc& d) { d.flags1 = 0x7FF & ~0x260u; d.flags2 |= 0x0FFFFFFF & ~((1u << 22) | (1u << 24) | (1u << 26)); },
       "",
       [](const PrintModeSettings& s) {
         // The masks set as many flags as the constructor accepts together. flags1 becomes 0x59F,
         // bits 0 to 10 without 5, 6 and 9. In flags2, bits 22, 24 and 26 stay out because they
         // are refused beside bits 12, 21 and 0, and bit 31 is kept because a job without it is
         // refused.
         EXPECT_TRUE(s.Flag1(0));
         EXPECT_FALSE(s.Flag1(5));
         EXPECT_TRUE(s.Flag1(10));
         EXPECT_TRUE(s.Flag2(27));
         EXPECT_FALSE(s.Flag2(28));
         EXPECT_TRUE(s.Flag2(31));
       }},
      {"caller keys reach the key record",
       [&](JobDesc& d) {
         d.keyDesc = &keys;
         d.optDesc = &options;
       },
       "",
       [](const PrintModeSettings& s) {
         KeyRecord record;
         // A failing ASSERT inside a lambda leaves only the lambda, so RunCases goes on with its
         // next case.
         ASSERT_TRUE(s.BuildKeys(20000, record));
         // The caller's key bytes go to consecutive keys from 15 on. Two bytes were given, so 15
         // and 16 are filled and 17 reads as 0xFFFF.
         EXPECT_EQ(record.Get(15), 3);
         EXPECT_EQ(record.Get(16), 250);
         EXPECT_EQ(record.Get(17), 0xFFFF);
         // value5 arrives as key 14 and value7 as key 53. Without an option description those keys
         // read 0xFFFF and 0, as the next test shows.
         EXPECT_EQ(record.Get(14), 44);
         EXPECT_EQ(record.Get(53), 77);
         EXPECT_EQ(record.Get(54), 0);
       }},
  };
  RunCases(profile_.finder(), cases);
}

// One settings object yields a different key record for each start id. Later lists can select on
// results of earlier ones: 20500 sees the media value 100 under key 10000, and 21000 sees the
// resolution code 3 under key 10100.
TEST_F(StandardProfile, KeyRecordsByStartId) {
  JobDesc desc = StandardJob();
  desc.flags1 = (1u << 0) | (1u << 3) | (1u << 8) | (1u << 10);
  // Bits 12 and 21 are set without their refused partners 22 and 24, so the job still builds.
  desc.flags2 |= (1u << 4) | (1u << 16) | (1u << 12) | (1u << 21) | (1u << 18);
  desc.key12 = 12;
  desc.mediaType = 7;
  PrintModeSettings settings(desc, profile_.finder());
  // An expected 0xFFFF means that Get returns -1 as a 16-bit word. That covers both a key the
  // record lacks and a key set to -1, so these cases do not tell the two apart.
  struct Case {
    uint16_t startId;
    uint16_t key;
    uint16_t value;
  };
  const Case cases[] = {
      {20050, 1, 1},       {20050, 3, 720},      {20050, 5, 7},       {20050, 7, 1},      {20050, 8, 0},
      {20050, 10, 9},      {20050, 12, 12},      {20050, 13, 1},      {20050, 14, 0xFFFF}, {20050, 15, 0xFFFF},
      {20050, 47, 2},      {20050, 48, 1},       {20050, 49, 1},      {20050, 50, 1},     {20050, 51, 0},
      {20050, 52, 1},      {20050, 55, 1},       {20050, 56, 1},      {20050, 57, 1},     {20050, 53, 0},
      {20050, 10101, 0xFFFF}, {20000, 10101, 1},  {20500, 10000, 100}, {20500, 10102, 0},  {20500, 10101, 0xFFFF},
      {21000, 10100, 3},   {21000, 11000, 0},    {21000, 11018, 0},   {21000, 10000, 0xFFFF},
      {25020, 5, 7},       {25020, 0, 1},        {25020, 10100, 3},   {25020, 20004, 0xFFFF},  {26000, 10002, 12},
      {27500, 11020, 0xFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.startId << " key " << c.key);
    // A new record for each case keeps keys of the previous start id from hiding a missing one.
    KeyRecord keys;
    ASSERT_TRUE(settings.BuildKeys(c.startId, keys));
    EXPECT_EQ(keys.Get(c.key), c.value);
  }
  KeyRecord none;
  // Start ids are matched exactly: 20010 and 25001 are refused although they lie close to ids that
  // work.
  EXPECT_FALSE(settings.BuildKeys(20010, none));
  EXPECT_FALSE(settings.BuildKeys(25001, none));
}

TEST_F(StandardProfile, FeedTableMakesValue11018AKey) {
  JobDesc desc = StandardJob();
  desc.mediaCode = 2;
  PrintModeSettings without(desc, profile_.finder());
  // Only the address matters to this test, which shows the effect of a non-null feedTable.
  int table = 0;
  desc.feedTable = &table;
  PrintModeSettings with(desc, profile_.finder());
  KeyRecord keys;
  ASSERT_TRUE(without.BuildKeys(21000, keys));
  EXPECT_EQ(keys.Get(11018), 0);
  // With a feed table, key 11018 carries the looked-up profile value in place of the fixed 0. The
  // lookup finds nothing and gives -1, which reads as 0xFFFF.
  ASSERT_TRUE(with.BuildKeys(21000, keys));
  EXPECT_EQ(keys.Get(11018), 0xFFFF);  // the profile gives no value 11018
}

// Changes of one start id's chain, on top of the standard profile.
TEST(PrintModeSettingsData, BrokenOrRefusedLists) {
  using fixtures::Link;
  struct Case {
    const char* name;
    // Edits the profile after the standard content is in place, so a case replaces one list or
    // node and leaves the others as they were.
    std::function<void(fixtures::SelectionResources&)> change;
  };
  // Three bytes are one and a half 16-bit words, too short for a list node.
  const std::vector<uint8_t> truncated = {0x01, 0x00, 0x02};
  const Case cases[] = {
      {"12200 without 12201",
       [](auto& r) { r.Chain(21000, {{12000, 1}, {12001, 1}, {12002, 1}, {12003, 1}, {12200, 1}, {12300, 2}}); }},
      {"12200 last in the list",
       [](auto& r) { r.Chain(21000, {{12000, 1}, {12001, 1}, {12002, 1}, {12003, 1}, {12200, 1}}); }},
      {"12210 without 12211",
       [](auto& r) { r.Chain(21000, {{12000, 1}, {12001, 1}, {12002, 1}, {12003, 1}, {12210, 1}, {12212, 1}}); }},
      {"12240 without 12241",
       [](auto& r) { r.Chain(21000, {{12000, 1}, {12001, 1}, {12002, 1}, {12003, 1}, {12241, 1}, {12240, 1}}); }},
      {"12250 without 12251",
       [](auto& r) { r.Chain(21000, {{12000, 1}, {12001, 1}, {12002, 1}, {12003, 1}, {12250, 1}, {12201, 1}}); }},
      {"12500 without 12501",
       [](auto& r) { r.Chain(21000, {{12000, 1}, {12001, 1}, {12002, 1}, {12003, 1}, {12500, 1}}); }},
      {"negative 12102",
       [](auto& r) { r.Chain(21000, {{12000, 1}, {12001, 1}, {12002, 1}, {12003, 1}, {12102, -3}}); }},
      {"12003 missing", [](auto& r) { r.Chain(21000, {{12000, 1}, {12001, 1}, {12002, 1}}); }},
      {"20050 node cut short", [&](auto& r) { r.Raw(20050, truncated); }},
      {"20000 without 10000", [](auto& r) { r.Chain(20000, {{10001, 1}}); }},
      {"20500 with 11022 set and 11026 above 1",
       [](auto& r) {
         r.Chain(20500, {{11002, 1}, {11003, 0}, {11022, 1}, {11026, 2}});
       }},
      {"20500 with mode word 2 bit 14 and mode word 3 bit 12",
       [](auto& r) {
         // The first item of a pair is the high byte of its mode word. 0x40 and 0 give 0x4000,
         // which is bit 14, and 0x10 and 0 give 0x1000, which is bit 12. The other halves are
         // listed too, so that a missing half is not what causes the refusal.
         r.Chain(20500, {{11002, 1}, {11003, 0}, {11004, 0x40}, {11005, 0}, {11006, 0}, {11007, 0},
                         {11008, 0x10}, {11009, 0}});
       }},
      {"mode word 1 half missing", [](auto& r) { r.Chain(20500, {{11002, 0xFF}}); }},
      {"a hundred items",
       [](auto& r) {
         // Starts with four items that the other 21000 lists here also carry, then fills up to
         // 100, one more than a ValueList holds.
         std::vector<Link> links = {{12000, 1}, {12001, 1}, {12002, 1}, {12003, 1}};
         while (links.size() < 100) links.push_back({12101, 1});
         r.Chain(21000, links);
       }},
      {"list nodes in a ring",
       [](auto& r) {
         // Node 20000 adds an item and leads to 7001, which adds none and leads back, so the walk
         // has no natural end.
         r.Raw(20000, fixtures::ListNodeBytes(10000, 5, 7001));
         r.Raw(7001, fixtures::ListNodeBytes(0, 28999, 20000));  // the table is missing: no items
       }},
      {"mode word 3 bit 15 but 25000 missing",
       [](auto& r) {
         // 0x80 as the high byte gives 0x8000, bit 15, so list 25000 becomes necessary. Without
         // this change the standard job would not ask for it and emptying it would go unnoticed.
         r.Chain(20500, {{11002, 1}, {11003, 0}, {11004, 0}, {11005, 0}, {11006, 0}, {11007, 0}, {11008, 0x80},
                         {11009, 0}});
         r.Raw(25000, {});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProfileResources profile(fixtures::AddStandardProfile);
    c.change(profile.selection());
    // Install has to follow the change, since the settings below read through the finder.
    profile.Install();
    JobDesc desc = StandardJob();
    try {
      PrintModeSettings settings(desc, profile.finder());
      ADD_FAILURE() << "built";
    } catch (const TextException& e) {
      // Bad profile content gives this one text in each case, even where a value is present but
      // refused, such as the negative 12102.
      EXPECT_STREQ(e.text(), kLoadResourceException);
    }
  }
}

// Counterpart of the case with a hundred items: 99 fill the list exactly and are accepted.
TEST(PrintModeSettingsData, NinetyNineItemsAreEnough) {
  ProfileResources profile(fixtures::AddStandardProfile);
  std::vector<fixtures::Link> links = {{12000, 1}, {12001, 1}, {12002, 1}, {12003, 1}};
  while (links.size() < 99) links.push_back({12300, static_cast<int32_t>(links.size())});
  profile.selection().Chain(21000, links);
  profile.Install();
  PrintModeSettings settings(StandardJob(), profile.finder());
  EXPECT_EQ(settings.values().snCount, 16);  // the first 16 are kept
  // The first 12300 item gets value 4, the size of the list when it is pushed, so entry 15 holds 4
  // + 15 = 19.
  EXPECT_EQ(settings.values().sn[15].value, 19);
}

// Item 12220 announces how many of the following items are option bytes. The first count, 3, takes
// 12228, 12300 and 12222; 12301 is then an ordinary SN entry; the second count, 5, finds only
// 12221 before the list ends.
TEST(PrintModeSettingsData, OptionBytesConsumeTheirCount) {
  ProfileResources profile(fixtures::AddStandardProfile);
  profile.selection().Chain(21000, {{12000, 1}, {12001, 1}, {12002, 1}, {12003, 1}, {12220, 3}, {12228, 8},
                                    {12300, 1},  // consumed as an option item, not an SN entry
                                    {12222, 2}, {12301, 4}, {12220, 5}, {12221, 1}});
  profile.Install();
  PrintModeSettings settings(StandardJob(), profile.finder());
  const PrintModeValues& v = settings.values();
  EXPECT_EQ(v.optionByteCount, 5);  // the last count wins; the list ends early
  // The slot is the item id less 12221: 12228 goes to slot 7, 12222 to slot 1 and 12221 to slot 0.
  EXPECT_EQ(v.optionBytes[7], 8);
  EXPECT_EQ(v.optionBytes[1], 2);
  EXPECT_EQ(v.optionBytes[0], 1);
  ASSERT_EQ(v.snCount, 1);
  EXPECT_EQ(v.sn[0].type, 1);
}

#ifdef _WIN32
// The same profile from a real resource-only DLL, through the loader.
TEST(PrintModeSettingsModule, StandardProfileFromALoadedLibrary) {
  fixtures::ResourceLibraryBuilder library;
  fixtures::AddStandardProfile(library);
  std::wstring path = fixtures::TempFilePath(L".dll");
  std::string error;
  ASSERT_TRUE(library.WriteDll(path, &error)) << error;
  std::string narrow(path.begin(), path.end());
  {
    const char* names[] = {narrow.c_str()};
    // The inner scope ends the modules and the settings before the file is deleted, because
    // Windows refuses to delete a DLL that is still loaded.
    ResourceModules modules(names, 1);
    PrintModeSettings settings(StandardJob(), modules);
    // These three repeat baseline results that come from a matrix, a mode word and a list, so each
    // kind of data is read from the DLL.
    EXPECT_EQ(settings.values().value10003, 31);
    EXPECT_EQ(settings.values().modeWord1, 0x1002);
    EXPECT_EQ(settings.values().snCount, 3);
  }
  ::DeleteFileW(path.c_str());
}
#endif

}  // namespace
}  // namespace chromel
