// The version dialog's line rules: the bidirectional library's line over
// generations, library files, agent types and network add-ons (one table),
// the other lines' rules, and the version resource's pieces read within the
// lengths the system gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "monitor/ui/dialogs/version/version_model.h"

namespace pellark {
namespace {

TEST(VersionLines, BidiLibraryLine) {
  struct Row {
    const char* name;
    BidiVersionFacts facts;
    bool shown;
    std::wstring version;
  };
  // Both keys count as opened here; the rows that need one closed change their own copy.
  auto facts = [](int32_t g, const wchar_t* file, uint32_t agent, bool network) {
    BidiVersionFacts f;
    f.generation = g;
    f.libraryFile = file;
    f.driverKeyOpened = true;
    f.agentType = agent;
    f.networkAddOn = network;
    f.infoKeyOpened = true;
    f.baseVersion = L"3.20";
    f.version4 = L"4.10";
    f.version2 = L"2.05";
    return f;
  };
  // The part is cleared along with the base, so no version text is left for generation 4, yet the
  // line stays shown.
  BidiVersionFacts noBase = facts(4, L"DUOAPI.DLL", 0, false);
  noBase.baseVersion.clear();
  noBase.version4.clear();
  // The part 4.10 is still present, but with an agent and network the line also needs the base and
  // is hidden without it.
  BidiVersionFacts agentNoBase = facts(4, L"DUOAPI.DLL", 1, true);
  agentNoBase.baseVersion.clear();
  BidiVersionFacts noInfoKey = facts(1, L"DUOAPI.DLL", 0, false);
  noInfoKey.infoKeyOpened = false;
  // With the key open, agent type 1 without network would hide the line. It shows 4.10 here, so
  // the agent type has no effect while the driver key is closed.
  BidiVersionFacts closedDriverKey = facts(4, L"DUOAPI.DLL", 1, false);
  closedDriverKey.driverKeyOpened = false;
  // An empty part leaves "3.20" alone, with no slash in front of it.
  BidiVersionFacts emptyPart = facts(4, L"DUOAPI.DLL", 1, true);
  emptyPart.version4.clear();
  const Row rows[] = {
      {"G4, agent, network: part / base", facts(4, L"DUOAPI.DLL", 1, true), true, L"4.10 / 3.20"},
      {"G4, agent, no network: hidden", facts(4, L"DUOAPI.DLL", 1, false), false, L""},
      {"G4, no agent: the part alone", facts(4, L"DUOAPI.DLL", 0, false), true, L"4.10"},
      {"G5 counts as 4 or more", facts(5, L"DUOAPI.DLL", 0, false), true, L"4.10"},
      {"G4, driver key closed: shown", closedDriverKey, true, L"4.10"},
      {"G4, empty part with network: the base", emptyPart, true, L"3.20"},
      {"G3: hidden", facts(3, L"DUOAPI.DLL", 0, false), false, L""},
      {"G2: the second part", facts(2, L"DUOAPI.DLL", 0, false), true, L"2.05"},
      {"G2 with network: part / base", facts(2, L"DUOAPI.DLL", 0, true), true, L"2.05 / 3.20"},
      {"G1: the base", facts(1, L"DUOAPI.DLL", 1, true), true, L"3.20"},
      {"G0, DUOAPI3.DLL: hidden", facts(0, L"duoapi3.dll", 0, false), false, L""},
      {"G0, DUOAPI.DLL: the base", facts(0, L"DUOAPI.DLL", 0, false), true, L"3.20"},
      {"G0, DUOAPI2.DLL: the second part", facts(0, L"DUOAPI2.DLL", 0, false), true, L"2.05"},
      {"G0, DUOAPI4.DLL, no agent", facts(0, L"DUOAPI4.DLL", 0, false), true, L"4.10"},
      {"G0, DUOAPI4.DLL, agent, network", facts(0, L"Duoapi4.Dll", 1, true), true, L"4.10 / 3.20"},
      {"G0, DUOAPI4.DLL, agent, no network", facts(0, L"DUOAPI4.DLL", 1, false), false, L""},
      {"no information key: hidden", noInfoKey, false, L""},
      {"no base, line kept without a version", noBase, true, L""},
      {"no base, agent with network: hidden", agentNoBase, false, L""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const BidiVersionLine line = PlanBidiVersionLine(row.facts);
    EXPECT_EQ(line.shown, row.shown);
    // A hidden line's version is not compared, so the empty text in those rows is only a filler.
    if (row.shown) {
      EXPECT_EQ(line.version, row.version);
    }
  }
}

TEST(VersionLines, OtherLines) {
  EXPECT_EQ(VersionLineText(L"1.2.3"), L"Ver. 1.2.3");
  EXPECT_EQ(BidiLibraryFile(true, L""), L"DUOAPI.DLL");
  // With a false first argument the given name is ignored and the default library is used, just as
  // for an empty name.
  EXPECT_EQ(BidiLibraryFile(false, L"DUOAPI4.DLL"), L"DUOAPI.DLL");
  EXPECT_EQ(BidiLibraryFile(true, L"DUOAPI4.DLL"), L"DUOAPI4.DLL");
  EXPECT_FALSE(ShowsDriverProgramLine(L"duoapi3.DLL"));
  EXPECT_TRUE(ShowsDriverProgramLine(L"DUOAPI4.DLL"));
  // The pair needs the default library name in any letter case, a true second argument and a false
  // third. Each of the next three checks breaks one of these conditions.
  EXPECT_TRUE(ShowsLibraryPair(L"duoapi.dll", true, false));
  EXPECT_FALSE(ShowsLibraryPair(L"DUOAPI.DLL", true, true));
  EXPECT_FALSE(ShowsLibraryPair(L"DUOAPI.DLL", false, false));
  EXPECT_FALSE(ShowsLibraryPair(L"DUOAPI4.DLL", true, false));
}

TEST(VersionResource, PiecesReadWithinTheirLengths) {
  // Two 16-bit values, low byte first: 09 04 reads as 0x0409 and B0 04 as 0x04B0. The query then
  // joins them as eight hexadecimal digits, 040904B0.
  const uint8_t translation[] = {0x09, 0x04, 0xB0, 0x04};
  uint16_t language = 0, codePage = 0;
  // Three bytes are one short of the two values, so the block is refused rather than half read.
  EXPECT_FALSE(FirstTranslation(translation, 3, language, codePage));
  EXPECT_FALSE(FirstTranslation(nullptr, 4, language, codePage));
  // An assertion, because the checks below mean nothing if the values were not filled in.
  ASSERT_TRUE(FirstTranslation(translation, 4, language, codePage));
  EXPECT_EQ(language, 0x0409);
  EXPECT_EQ(codePage, 0x04B0);
  EXPECT_EQ(ProductVersionQuery(language, codePage), L"\\StringFileInfo\\040904B0\\ProductVersion");

  // Exactly as long as the length given: no terminator to run into.
  std::unique_ptr<wchar_t[]> exact(new wchar_t[3]{L'1', L'.', L'2'});
  // The array holds just these three characters, so the length alone has to stop the reader.
  EXPECT_EQ(VersionStringOf(exact.get(), 3), L"1.2");
  // The eight units are "1.2", a null and "junk"; the text ends at the null although the length
  // reaches further.
  EXPECT_EQ(VersionStringOf(L"1.2\0junk", 8), L"1.2");
  EXPECT_EQ(VersionStringOf(L"1.2", 0), L"");
  EXPECT_EQ(VersionStringOf(nullptr, 5), L"");
}

}  // namespace
}  // namespace pellark
