// Known cartridges of the profile: decoding of an entry and the walk over
// the numbered keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/core/cartridge/csic_profile.h"
#include "monitor/core/cartridge/tests/cartridge_fakes.h"
#include "monitor/resources/resource_ids.h"

namespace pellark {
namespace {

using cartridge_test::FakeFiles;
using cartridge_test::FakeTexts;

using cartridge_test::Hex;

// Checks how hex-coded profile values become cartridge entries and how an entry is found by its
// two numbers. DecodeCsicEntry splits one value, GetInfoFileCSICData reads and decodes one key,
// and FindCsicEntry walks the numbered keys of one kind. GetCartridgeName searches both kinds for
// a chip record. The fakes stand for profile and text resources, so each test fills them before
// the call.
TEST(CsicEntry, DecodesTable) {
  struct Case {
    const char* name;
    std::wstring value;
    uint16_t ic1, ic2;
    std::wstring entryName;
  };
  // Two hex digits make one character: 31 2c 32 2c 4e reads "1,2,N". Only the first two commas
  // separate fields, so "7,8,a,b" keeps "a,b" as its name. The pair "G1" ends decoding and the Z
  // behind it is lost. Numbers must fit 0 to 65535; 65536 and -2 both give 0.
  const std::vector<Case> cases = {
      {"three fields", Hex("4660,22,Black Ink 110"), 4660, 22, L"Black Ink 110"},
      {"'@' becomes the text", Hex("1,2,Ink @ 350 ml"), 1, 2, L"Ink (c) 350 ml"},
      {"lower-case digits", L"31" L"2c" L"32" L"2c" L"4e", 1, 2, L"N"},
      {"commas in the name stay", Hex("7,8,a,b"), 7, 8, L"a,b"},
      {"decoding stops at a bad pair", Hex("3,4,XY") + L"G1" + Hex("Z"), 3, 4, L"XY"},
      {"odd digit count drops the last", Hex("3,4,Q") + L"4", 3, 4, L"Q"},
      {"number beyond 16 bits gives 0", Hex("65536,65535,n"), 0, 65535, L"n"},
      {"not a number gives 0", Hex("x1,-2,n"), 0, 0, L"n"},
      {"one field only", Hex("12"), 12, 0, L""},
      {"two fields only", Hex("12,13"), 12, 13, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CsicFileEntry e = DecodeCsicEntry(c.value, L"(c)");
    EXPECT_EQ(e.ic1, c.ic1);
    EXPECT_EQ(e.ic2, c.ic2);
    EXPECT_EQ(e.name, c.entryName);
  }
}

TEST(CsicEntry, ReadsTheProfileValue) {
  FakeFiles files;
  FakeTexts texts;
  // The text that replaces '@' comes from a string resource, not from the profile.
  texts.texts[IDS_CSIC_AT_SIGN] = L"[at]";
  files.values[{L"p.ini", L"CSIC", L"BLACK00"}] = Hex("5,6,@home");
  CsicFileEntry entry;
  EXPECT_TRUE(GetInfoFileCSICData(files, texts, L"p.ini", L"BLACK00", entry));
  EXPECT_EQ(entry.name, L"[at]home");
  // The entry still holds 5, 6 and a name from the call before; a missing key must clear it, or a
  // caller would see the previous cartridge.
  EXPECT_FALSE(GetInfoFileCSICData(files, texts, L"p.ini", L"BLACK01", entry));
  EXPECT_EQ(entry.ic1, 0);
  EXPECT_TRUE(entry.name.empty());
  // Without the text the '@' stays.
  FakeTexts none;
  EXPECT_TRUE(GetInfoFileCSICData(files, none, L"p.ini", L"BLACK00", entry));
  EXPECT_EQ(entry.name, L"@home");
}

TEST(CsicEntry, WalkEndsAtTheFirstGap) {
  FakeFiles files;
  FakeTexts texts;
  for (int n : {0, 1, 2, 4}) {
    wchar_t key[16];
    swprintf(key, 16, L"BLACK%02d", n);
    files.values[{L"p.ini", L"CSIC", key}] = Hex(std::to_string(100 + n) + ",1,black " + std::to_string(n));
  }
  // Same numbers as BLACK02, so only the kind asked for decides which entry is found.
  files.values[{L"p.ini", L"CSIC", L"COLOR00"}] = Hex("102,1,colour 0");
  int number = -1;
  CsicFileEntry entry;
  EXPECT_TRUE(FindCsicEntry(files, texts, L"p.ini", CsicEntryKind::kBlack, 102, 1, number, entry));
  EXPECT_EQ(number, 2);
  EXPECT_EQ(entry.name, L"black 2");
  EXPECT_TRUE(FindCsicEntry(files, texts, L"p.ini", CsicEntryKind::kColour, 102, 1, number, entry));
  EXPECT_EQ(number, 0);
  EXPECT_EQ(entry.name, L"colour 0");

  // Entry 3 is missing: entry 4 is never read.
  files.reads = 0;
  EXPECT_FALSE(FindCsicEntry(files, texts, L"p.ini", CsicEntryKind::kBlack, 104, 1, number, entry));
  // BLACK00 to BLACK02 are read without a match and BLACK03 comes back empty: four reads.
  EXPECT_EQ(files.reads, 4);
  EXPECT_EQ(files.lastKey, L"BLACK03");
}

TEST(CsicEntry, WalkStopsAfterTwoDigitNumbers) {
  // A profile that answers every key must not make the walk endless.
  class EveryKey : public ProfileReader {
   public:
    mutable int reads = 0;
    std::wstring ReadString(const std::wstring&, const std::wstring&, const std::wstring&, size_t) const override {
      ++reads;
      return L"312C312C41";  // "1,1,A"
    }
  } files;
  FakeTexts texts;
  int number = -1;
  CsicFileEntry entry;
  EXPECT_FALSE(FindCsicEntry(files, texts, L"p.ini", CsicEntryKind::kColour, 2, 2, number, entry));
  // Two digits allow keys 00 to 99. Each answers "1,1,A", which never matches 2,2, so the walk
  // gives up after 100 reads.
  EXPECT_EQ(files.reads, 100);
}

}  // namespace
}  // namespace pellark

namespace pellark {
namespace {

// The pair 2,2 stands under both kinds and the black name wins. The pair 3,3 is found only after
// the black walk has failed.
TEST(CsicEntry, CartridgeNamePrefersBlackEntries) {
  FakeFiles files;
  FakeTexts texts;
  files.values[{L"p.ini", L"CSIC", L"BLACK00"}] = Hex("1,1,black one");
  files.values[{L"p.ini", L"CSIC", L"BLACK01"}] = Hex("2,2,black two");
  files.values[{L"p.ini", L"CSIC", L"COLOR00"}] = Hex("2,2,colour two");
  files.values[{L"p.ini", L"CSIC", L"COLOR01"}] = Hex("3,3,colour three");
  CsicInfoRecord record;
  record.ic1 = 2;
  record.ic2 = 2;
  EXPECT_EQ(GetCartridgeName(files, texts, L"p.ini", record), L"black two");
  record.ic1 = record.ic2 = 3;
  EXPECT_EQ(GetCartridgeName(files, texts, L"p.ini", record), L"colour three");
  // ic2 is still 3, so the pair sought is 4,3, which no entry has; the name is then empty.
  record.ic1 = 4;
  EXPECT_EQ(GetCartridgeName(files, texts, L"p.ini", record), L"");
}

}  // namespace
}  // namespace pellark
