// The platform-free decisions of the one-shot status read.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "monitor/core/status_read/status_read_rules.h"

namespace pellark {
namespace {

// Writes each entry in the layout that the scan reads: four bytes of channel and two of mode, low
// byte first, then two spare bytes. The pair {0x02000001, 0x0004} becomes 01 00 00 02 04 00 EE EE.
std::vector<uint8_t> ChannelList(std::initializer_list<std::pair<uint32_t, uint16_t>> entries) {
  std::vector<uint8_t> list;
  for (const auto& e : entries) {
    for (int i = 0; i < 4; ++i) list.push_back(static_cast<uint8_t>(e.first >> (8 * i)));
    list.push_back(static_cast<uint8_t>(e.second));
    list.push_back(static_cast<uint8_t>(e.second >> 8));
    list.push_back(0xEE);  // spare bytes are ignored
    list.push_back(0xEE);
  }
  return list;
}

struct ChannelRow {
  const char* name;
  std::vector<uint8_t> list;
  // The number of entries the library claims, kept apart from the list so that the two can
  // disagree.
  int32_t count;
  bool found;
  // 0 in the rows that find nothing, which is the default of ChannelChoice.
  uint32_t channel;
};

// The mode rows differ in bit 0x0004: 0x0003 lacks it and is passed over, 0x8007 has it and is
// chosen. In "count below the list" the usable channel is the second entry, which a count of 1
// hides.
TEST(StatusReadRulesTest, ChannelChoice) {
  const ChannelRow rows[] = {
      {"only the last candidate", ChannelList({{0x02000001, 0x0004}}), 1, true, 0x02000001},
      {"preference beats list order", ChannelList({{0x10000005, 0x0004}, {0x00000004, 0x0004}}), 2, true, 0x00000004},
      {"status bit missing", ChannelList({{0x00000004, 0x0003}}), 1, false, 0},
      {"other bits do not matter", ChannelList({{0x10010003, 0x8007}}), 1, true, 0x10010003},
      {"not a candidate", ChannelList({{0x00000005, 0x0004}}), 1, false, 0},
      {"count below the list", ChannelList({{0x00000001, 0x0004}, {0x00000004, 0x0004}}), 1, false, 0},
      // The library claims more entries than its buffer holds.
      {"count beyond the buffer", ChannelList({{0x10000003, 0x0004}}), 1000, true, 0x10000003},
      {"zero count", ChannelList({{0x00000004, 0x0004}}), 0, false, 0},
      {"negative count", ChannelList({{0x00000004, 0x0004}}), -3, false, 0},
  };
  for (const ChannelRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Exact-size heap copy: a read past it is caught by the sanitizer.
    std::vector<uint8_t> copy(row.list);
    // No observer is passed, so the scan also has to work with the empty default.
    ChannelChoice choice = ChooseStatusChannel(copy.data(), copy.size(), row.count);
    EXPECT_EQ(choice.found, row.found);
    EXPECT_EQ(choice.channel, row.channel);
  }
}

TEST(StatusReadRulesTest, PartialEntryAtTheEndIsNotRead) {
  std::vector<uint8_t> list = ChannelList({{0x00000001, 0x0004}, {0x00000004, 0x0004}});
  // An entry takes 8 bytes, so 12 bytes leave the second with its channel number complete but its
  // mode missing. The first entry's channel is not a candidate, so nothing may be found although
  // the count says 2.
  list.resize(12);  // the second entry is cut
  EXPECT_FALSE(ChooseStatusChannel(list.data(), list.size(), 2).found);
}

// A model needs its closing semicolon, the key must be in capitals, and the first "MDL:" wins, so
// the row with two of them gives "a b".
TEST(StatusReadRulesTest, ModelOfDeviceId) {
  const struct {
    const char* id;
    const char* model;
  } rows[] = {
      {"MFG:NAVIR;MDL:RKV-9000;CMD:KOLT;", "RKV-9000"},
      {"MDL:RKV-9000", ""},
      {"MFG:NAVIR;CMD:KOLT;", ""},
      {"MDL:;", ""},
      {"X:1;MDL:a b;MDL:c;", "a b"},
      {"mdl:RKV;", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    EXPECT_EQ(ModelFromDeviceId(row.id), row.model);
  }
}

TEST(StatusReadRulesTest, DeviceIdTextEndsAtItsZeroOrTheAnswer) {
  const struct {
    const char* name;
    std::vector<uint8_t> answer;
    std::string text;
  } rows[] = {
      {"ends at its zero", {'M', 'D', 'L', ':', 'A', ';', 0, 'X'}, "MDL:A;"},
      {"no zero: the whole answer", {'M', 'D', 'L', ':', 'B', ';'}, "MDL:B;"},
      {"zero first", {0, 'M'}, ""},
      {"empty", {}, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Exactly the answer's bytes, so that a read past them is caught.
    std::vector<uint8_t> exact(row.answer);
    // The empty row goes in as a null pointer with size 0.
    EXPECT_EQ(DeviceIdText(exact.empty() ? nullptr : exact.data(), exact.size()), row.text);
  }
  // The pointer is tested before the size is used, so a claimed length of 4 is not followed.
  EXPECT_EQ(DeviceIdText(nullptr, 4), "");
}

// The file name must come back in the letter case it was given, even where the comparison ignores
// case. With a generation of 0 the name decides; otherwise the generation does, and both ways need
// system code 6.
TEST(StatusReadRulesTest, LibraryFile) {
  const struct {
    const char* name;
    const wchar_t* value;
    int os;
    int32_t generation;
    const wchar_t* file;
    bool installFolder;
  } rows[] = {
      {"no value", L"", 6, 0, L"DUOAPI.DLL", false},
      {"generation 4 on 2000 and later", L"DUOAPI3.DLL", 6, 4, L"DUOAPI3.DLL", true},
      {"generation 7", L"X.DLL", 6, 7, L"X.DLL", true},
      {"generation 3", L"DUOAPI4.DLL", 6, 3, L"DUOAPI4.DLL", false},
      {"generation 4 on NT 4", L"DUOAPI4.DLL", 5, 4, L"DUOAPI4.DLL", false},
      {"no generation, fourth library", L"duoapi4.dll", 6, 0, L"duoapi4.dll", true},
      {"no generation, other library", L"DUOAPI2.DLL", 6, 0, L"DUOAPI2.DLL", false},
      {"no generation, NT 4", L"DUOAPI4.DLL", 5, 0, L"DUOAPI4.DLL", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    DuoapiFileChoice choice = ChooseDuoapiFile(row.value, row.os, row.generation);
    EXPECT_EQ(choice.fileName, row.file);
    EXPECT_EQ(choice.inInstallFolder, row.installFolder);
  }
}

TEST(StatusReadRulesTest, SystemCodes) {
  // The valid flag has to be set, because OsCodeFromVersion answers 0 without it, whatever the
  // numbers are.
  auto v = [](uint32_t platform, uint32_t major, uint32_t minor, uint32_t build) {
    OsVersion o;
    o.platformId = platform;
    o.major = major;
    o.minor = minor;
    o.build = build;
    o.valid = true;
    return o;
  };
  // The two builds lie on either side of the limit of 1000 that separates codes 1 and 2.
  EXPECT_EQ(OsCodeFromVersion(v(kPlatformWindows9x, 4, 0, 950)), 1);
  EXPECT_EQ(OsCodeFromVersion(v(kPlatformWindows9x, 4, 0, 1111)), 2);
  EXPECT_EQ(OsCodeFromVersion(v(kPlatformWindows9x, 4, 10, 1998)), 3);
  EXPECT_EQ(OsCodeFromVersion(v(kPlatformNt, 3, 51, 1057)), 4);
  // Code 4 needs a minor version above 50, so 3.50 falls through to 0.
  EXPECT_EQ(OsCodeFromVersion(v(kPlatformNt, 3, 50, 807)), 0);
  EXPECT_EQ(OsCodeFromVersion(v(kPlatformNt, 4, 0, 1381)), 5);
  // A major version above 4 is enough for code 6; the minor version and the build are not looked
  // at.
  EXPECT_EQ(OsCodeFromVersion(v(kPlatformNt, 10, 0, 19045)), 6);
  EXPECT_EQ(OsCodeFromVersion(v(kPlatformWin32s, 1, 0, 0)), 0);
  EXPECT_EQ(OsCodeFromVersion(OsVersion()), 0);
}

}  // namespace
}  // namespace pellark
