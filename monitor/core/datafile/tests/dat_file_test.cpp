// The status data file parser, case by case: each row is a whole file and
// the lookups it must answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/core/datafile/dat_file.h"
#include "monitor/core/datafile/dat_text.h"

namespace pellark {
namespace {

// Lookups leave out the hive, while the REGPATH lines below must spell out HKEY_LOCAL_MACHINE in
// front of the same path.
const wchar_t kDriverKey[] = L"Software\\NAVIR\\RKV3\\Driver\\Test Driver";

// Version 5.1 lies above 5.0, so both WIN2000 and WIN2KLATER fit it, while WINNT40 does not.
OsVersion WindowsXp() {
  OsVersion v;
  v.platformId = kPlatformNt;
  v.major = 5;
  v.minor = 1;
  v.valid = true;
  return v;
}

// Neither directory ends in a backslash, so the quoted text after a plus has to bring its own:
// DRIVERDIR+"\x.dll" gives C:\drv\3\x.dll.
DatEnvironment Env() {
  DatEnvironment env;
  env.driverDirectory = L"C:\\drv\\3";
  env.systemDirectory = L"C:\\windows\\system32";
  env.os = WindowsXp();
  return env;
}

// Drops the result of Parse, so a rejected file shows up only as failed lookups; SectionsAndLines
// checks the result itself.
DatFile ParseText(const std::string& text, const DatEnvironment& env = Env()) {
  DatFile file;
  file.Parse(reinterpret_cast<const uint8_t*>(text.data()), text.size(), env);
  return file;
}

// A file with the usual header and one REGENTER line under test.
std::string WithEntry(const std::string& regenter) {
  // The Anchor entry keeps the file acceptable when the line under test is dropped. Without it
  // such a file would have no entry left and be rejected as a whole, and the row would no longer
  // test the single line. Tests that count entries must count Anchor too.
  return "[Install]\r\n"
         "REGPATH=1,\"HKEY_LOCAL_MACHINE\\Software\\NAVIR\\RKV3\\Driver\\Test Driver\"\r\n"
         "REGENTER=1,\"Anchor\",1\r\n" +
         regenter + "\r\n";
}

// A row holds one answer for each lookup. A stored -1 looks the same as a missing number, so the
// "minus one" row cannot tell the two apart.
struct Lookup {
  const char* name;
  std::string file;
  const wchar_t* value;
  bool isText;             // expected type of the answer
  std::wstring text;       // expected GetPrivateRegString answer ("" = missing)
  int32_t number;          // expected GetPrivateRegDword answer (-1 = missing)
};

TEST(DatFileTest, ValuesAsTheDriverKeyAnswersThem) {
  // The fields of a REGENTER line are the number tying it to a REGPATH, the quoted value name, the
  // data and then optional system tags. In 1,"V",7,WINNT40,WIN2KLATER the 7 is kept because the
  // second tag fits XP. In the semicolon row the data is cut to "a, which is not quoted; read as a
  // number it stops at the quote and gives 0.
  const Lookup rows[] = {
      {"quoted text", WithEntry("REGENTER=1,\"ModelID\",\"RKV-9000\""), L"ModelID", true, L"RKV-9000", -1},
      {"value name without quotes is ignored", WithEntry("REGENTER=1,ModelID,\"RKV-9000\""), L"ModelID", false, L"", -1},
      {"DRIVERDIR alone", WithEntry("REGENTER=1,\"InstallPath\",DRIVERDIR"), L"InstallPath", true, L"C:\\drv\\3", -1},
      {"driverdir in small letters alone", WithEntry("REGENTER=1,\"InstallPath\",driverdir"), L"InstallPath", true,
       L"C:\\drv\\3", -1},
      {"DRIVERDIR plus quoted file", WithEntry("REGENTER=1,\"DUOAPI32\",DRIVERDIR+\"\\DUOAPI4.DLL\""), L"DUOAPI32", true,
       L"C:\\drv\\3\\DUOAPI4.DLL", -1},
      {"blank before plus", WithEntry("REGENTER=1,\"DUOAPI32\",DRIVERDIR +\"\\x.dll\""), L"DUOAPI32", false, L"", -1},
      {"blank after plus", WithEntry("REGENTER=1,\"DUOAPI32\",DRIVERDIR+ \"\\x.dll\""), L"DUOAPI32", false, L"", -1},
      {"small placeholder combined", WithEntry("REGENTER=1,\"DUOAPI32\",driverdir+\"\\x.dll\""), L"DUOAPI32", false,
       L"", -1},
      {"SYSTEMDIR plus text", WithEntry("REGENTER=1,\"Helper\",SYSTEMDIR+\"\\helper.exe\""), L"Helper", true,
       L"C:\\windows\\system32\\helper.exe", -1},
      {"SYSTEMDIR alone", WithEntry("REGENTER=1,\"Sys\",SystemDir"), L"Sys", true, L"C:\\windows\\system32", -1},
      {"text before the placeholder is ignored", WithEntry("REGENTER=1,\"P\",xyDRIVERDIR+\"\\a\""), L"P", true,
       L"C:\\drv\\3\\a", -1},
      {"hexadecimal", WithEntry("REGENTER=1,\"Timer\",0x1E"), L"Timer", false, L"", 30},
      {"hexadecimal with a capital X", WithEntry("REGENTER=1,\"Timer\",0X1E"), L"Timer", false, L"", 30},
      {"leading zero is decimal", WithEntry("REGENTER=1,\"Timer\",010"), L"Timer", false, L"", 10},
      {"minus one", WithEntry("REGENTER=1,\"Timer\",-1"), L"Timer", false, L"", -1},
      {"digits stop at a letter", WithEntry("REGENTER=1,\"Timer\",12ab"), L"Timer", false, L"", 12},
      {"too large saturates", WithEntry("REGENTER=1,\"Timer\",99999999999"), L"Timer", false, L"", 2147483647},
      {"too small saturates", WithEntry("REGENTER=1,\"Timer\",-0x80000001"), L"Timer", false, L"", -2147483647 - 1},
      {"WIN2000 fits XP", WithEntry("REGENTER=1,\"V\",7,WIN2000"), L"V", false, L"", 7},
      {"WINNT40 does not fit XP", WithEntry("REGENTER=1,\"V\",7,WINNT40"), L"V", false, L"", -1},
      {"WIN9X does not fit XP", WithEntry("REGENTER=1,\"V\",7,WIN9X"), L"V", false, L"", -1},
      {"BUILD64 never fits", WithEntry("REGENTER=1,\"V\",7,BUILD64"), L"V", false, L"", -1},
      {"BUILD32 always fits", WithEntry("REGENTER=1,\"V\",7,build32"), L"V", false, L"", 7},
      {"one of two tags fits", WithEntry("REGENTER=1,\"V\",7,WINNT40,WIN2KLATER"), L"V", false, L"", 7},
      {"unknown tag never fits", WithEntry("REGENTER=1,\"V\",7,WIN11"), L"V", false, L"", -1},
      {"tags stop at the first empty field", WithEntry("REGENTER=1,\"V\",7,,BUILD64"), L"V", false, L"", 7},
      // The cut leaves the quote open: the data is no longer text but a number.
      {"semicolon inside quotes cuts the line", WithEntry("REGENTER=1,\"Name\",\"a;b\""), L"Name", false, L"", 0},
      {"the first of two comments starts the cut", WithEntry("REGENTER=1,\"Name\",\"abc\" ; one ; two"), L"Name",
       true, L"abc", -1},
      {"quoted field may hold commas", WithEntry("REGENTER=1,\"Name\",\"a,b\",ALL"), L"Name", true, L"a,b", -1},
      {"doubled quotes stand for one", WithEntry("REGENTER=1,\"Name\",\"say \"\"hi\"\"\""), L"Name", true,
       L"say \"hi\"", -1},
      {"value name compared without case", WithEntry("REGENTER=1,\"ModelID\",\"M\""), L"modelid", true, L"M", -1},
      {"string asked as number", WithEntry("REGENTER=1,\"S\",\"text\""), L"S", true, L"text", -1},
      {"tag of another key", WithEntry("REGENTER=2,\"S\",\"text\""), L"S", false, L"", -1},
  };
  for (const Lookup& row : rows) {
    SCOPED_TRACE(row.name);
    DatFile file = ParseText(row.file);
    // Made anew for each row, so text from an earlier row cannot pass for this row's answer.
    std::wstring text;
    // A number must make FindString return false just as a missing value does, so isText is false
    // for both kinds of row.
    EXPECT_EQ(file.FindString(kDriverKey, row.value, text), row.isText && !row.text.empty());
    EXPECT_EQ(text, row.text);
    // Asked of text rows as well: a text match has to give -1, not the digits it might begin with.
    EXPECT_EQ(file.FindNumber(kDriverKey, row.value), row.number);
  }
}

TEST(DatFileTest, AdjacentEntryForSomeSystemsReplacesTheOneBeforeIt) {
  // The second V directly follows the first and fits XP through WIN2000, so 2 takes the place of
  // 1.
  DatFile adjacent = ParseText(WithEntry("REGENTER=1,\"V\",1\r\nREGENTER=1,\"V\",2,WIN2000"));
  EXPECT_EQ(adjacent.FindNumber(kDriverKey, L"V"), 2);
  DatFile apart = ParseText(WithEntry("REGENTER=1,\"V\",1\r\nREGENTER=1,\"W\",5\r\nREGENTER=1,\"V\",2,WIN2000"));
  // With W in between both V entries stay, and the lookup takes the first one in file order.
  EXPECT_EQ(apart.FindNumber(kDriverKey, L"V"), 1);
  // The replacement compares names with case: another spelling stays.
  DatFile other = ParseText(WithEntry("REGENTER=1,\"V\",1\r\nREGENTER=1,\"v\",2"));
  // The three are Anchor, V and v. The lookup, unlike the replacement, ignores case, so both V and
  // v match and the earlier one answers with 1.
  EXPECT_EQ(other.regEnters().size(), 3u);
  EXPECT_EQ(other.FindNumber(kDriverKey, L"V"), 1);
}

TEST(DatFileTest, KeyPathMatchesWithoutCase) {
  DatFile file = ParseText(WithEntry("REGENTER=1,\"ModelID\",\"M\""));
  std::wstring text;
  // The path asked for differs from the one in the file by letter case alone.
  EXPECT_TRUE(file.FindString(L"SOFTWARE\\navir\\RKV3\\DRIVER\\test driver", L"ModelID", text));
  EXPECT_EQ(text, L"M");
}

// The result is 1 when at least one key path and one entry were kept, otherwise 0. The number is
// -1 whenever the lookup finds nothing.
struct WholeFile {
  const char* name;
  std::string file;
  int result;
  int32_t number;  // lookup of "V" under the driver key
};

TEST(DatFileTest, SectionsAndLines) {
  // Lines here end in a bare line feed, where WithEntry uses CR LF; both must parse alike, since a
  // CR at the end of a line is trimmed as a space.
  const std::string path = "REGPATH=1,\"HKEY_LOCAL_MACHINE\\Software\\NAVIR\\RKV3\\Driver\\Test Driver\"\n";
  // Rows with result 0 lack a usable REGPATH or a usable REGENTER inside the first Install
  // section. In the last row the field "V,3 runs to the end of its line without a closing quote,
  // so that entry is dropped and the next one answers with 4.
  const WholeFile rows[] = {
      {"plain", "[Install]\n" + path + "REGENTER=1,\"V\",3\n", 1, 3},
      {"section name without case and blank lines", "\n\n[iNsTaLl]\n\n" + path + "\n REGENTER = 1,\"V\",3 \n", 1, 3},
      {"last line without line feed", "[Install]\n" + path + "REGENTER=1,\"V\",3", 1, 3},
      {"comment line and trailing comment", "; head\n[Install] ; c\n" + path + "REGENTER=1,\"V\",3 ; c\n", 1, 3},
      {"blank inside brackets is another section", "[ Install ]\n" + path + "REGENTER=1,\"V\",3\n", 0, -1},
      {"entries after the section are not read", "[Install]\n" + path + "[Other]\nREGENTER=1,\"V\",3\n", 0, -1},
      {"only the first Install counts",
       "[Install]\n" + path + "REGENTER=1,\"V\",3\n[Other]\n[Install]\nREGENTER=1,\"V\",4\nREGENTER=1,\"W\",4\n", 1,
       3},
      {"no REGPATH", "[Install]\nREGENTER=1,\"V\",3\n", 0, -1},
      {"no REGENTER", "[Install]\n" + path, 0, -1},
      {"key path without quotes", "[Install]\nREGPATH=1,HKEY_LOCAL_MACHINE\\Software\\X\nREGENTER=1,\"V\",3\n", 0, -1},
      {"key path without the hive", "[Install]\nREGPATH=1,\"Software\\X\"\nREGENTER=1,\"V\",3\n", 0, -1},
      {"hive in other case", "[Install]\nREGPATH=1,\"hkey_local_machine\\Software\\X\"\nREGENTER=1,\"V\",3\n", 0, -1},
      {"empty key side", "[Install]\n=x\n" + path + "REGENTER=1,\"V\",3\n", 1, 3},
      {"line without equals", "[Install]\nREGPATH\n" + path + "REGENTER=1,\"V\",3\n", 1, 3},
      {"empty file", "", 0, -1},
      {"quote never closed", "[Install]\n" + path + "REGENTER=1,\"V,3\nREGENTER=1,\"V\",4\n", 1, 4},
  };
  for (const WholeFile& row : rows) {
    SCOPED_TRACE(row.name);
    DatFile file;
    const std::string& text = row.file;
    EXPECT_EQ(file.Parse(reinterpret_cast<const uint8_t*>(text.data()), text.size(), Env()), row.result);
    EXPECT_EQ(file.FindNumber(kDriverKey, L"V"), row.number);
    // A rejected file must not leave half of itself behind: the "no REGENTER" row has a good
    // REGPATH, yet both lists have to be empty.
    if (row.result == 0) {
      EXPECT_TRUE(file.regPaths().empty());
      EXPECT_TRUE(file.regEnters().empty());
    }
  }
}

TEST(DatFileTest, NoDriverDirectoryMeansNoValues) {
  DatEnvironment env = Env();
  // The entry is a plain number with no placeholder in it, so this shows that the missing
  // directory empties the whole file and not just the values that would need it.
  env.driverDirectory.clear();
  DatFile file = ParseText(WithEntry("REGENTER=1,\"V\",3"), env);
  EXPECT_EQ(file.FindNumber(kDriverKey, L"V"), -1);
  EXPECT_TRUE(file.regPaths().empty());
}

TEST(DatFileTest, ParserNeverReadsPastTheGivenLength) {
  // The bytes after the length would complete a valid entry.
  std::string text = WithEntry("REGENTER=1,\"V\",3");
  // The cut falls right before the V line, which leaves Anchor as the last entry the parser may
  // see.
  std::string cut = text.substr(0, text.find("REGENTER=1,\"V\""));
  std::vector<uint8_t> exact(cut.begin(), cut.end());
  std::string tail = "REGENTER=1,\"V\",3\n";
  DatFile file;
  // Heap block of exactly the cut size: ASan reports any read beyond.
  auto* block = new uint8_t[exact.size()];
  std::copy(exact.begin(), exact.end(), block);
  file.Parse(block, exact.size(), Env());
  // The lookups below run after the block is gone, so DatFile has to hold its own copies and must
  // not point into the bytes it parsed.
  delete[] block;
  EXPECT_EQ(file.FindNumber(kDriverKey, L"V"), -1);
  // Finding Anchor proves that the part before the cut was parsed, so the missing V does not
  // merely come from a rejected file.
  EXPECT_EQ(file.FindNumber(kDriverKey, L"Anchor"), 1);
}

// The expected text keeps its outer quotes, because DatField only cuts, collapses and trims;
// stripping them is left to UnquoteDat.
struct FieldRow {
  const char* name;
  std::string value;
  size_t index;
  std::string expected;
};

TEST(DatTextTest, Fields) {
  // In the row with a leading blank, field 0 does not start with a quote, so it ends at the comma
  // after x and field 1 is y". In "x"y,z the closing quote is at position 2 and the next comma at
  // 4, so field 0 is all of "x"y.
  const FieldRow rows[] = {
      {"first", "a,b,c", 0, "a"},
      {"last", "a,b,c", 2, "c"},
      {"beyond the last", "a,b,c", 3, ""},
      {"trimmed", " a , b ", 1, "b"},
      {"quoted with comma", "\"x,y\",z", 0, "\"x,y\""},
      {"after quoted", "\"x,y\",z", 1, "z"},
      {"quote not first before trimming", " \"x,y\",z", 1, "y\""},
      {"comma after text behind the quote", "\"x\"y,z", 0, "\"x\"y"},
      {"empty middle", "a,,c", 1, ""},
      {"trailing comma", "a,", 1, ""},
      {"unclosed quote runs to the end", "\"x,y", 0, "\"x,y"},
      {"doubled quote", "\"a\"\"b\"", 0, "\"a\"b\""},
  };
  for (const FieldRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(DatField(row.value, row.index), row.expected);
  }
}

TEST(DatTextTest, Unquote) {
  EXPECT_EQ(UnquoteDat("\"abc\""), "abc");
  // A quoted empty text gives the same answer as a field that is not quoted; only IsQuotedDat can
  // tell them apart.
  EXPECT_EQ(UnquoteDat("\"\""), "");
  EXPECT_EQ(UnquoteDat("\""), "");
  EXPECT_EQ(UnquoteDat("abc"), "");
  EXPECT_EQ(UnquoteDat("\"abc"), "");
}

TEST(DatTextTest, OsTags) {
  OsVersion nt4;
  nt4.platformId = kPlatformNt;
  nt4.major = 4;
  nt4.valid = true;
  // Copying nt4 carries over the platform and the valid flag. The minor version stays 0, so this
  // is exactly 5.0, the one case here that separates WIN2000, which fits, from WIN2KLATER, which
  // does not.
  OsVersion w2k = nt4;
  w2k.major = 5;
  OsVersion vista = nt4;
  vista.major = 6;
  // The major version is 4 as for nt4, so WINNT40 must look at the platform as well to leave this
  // system out.
  OsVersion me;
  me.platformId = kPlatformWindows9x;
  me.major = 4;
  me.minor = 90;
  me.valid = true;
  // The columns follow the order of the checks below. Tags are compared without case, and one that
  // is not known, such as XP, fits no system.
  struct Row {
    const char* tag;
    bool nt4, w2k, xp, vista, me;
  } rows[] = {
      {"ALL", true, true, true, true, true},          {"WIN9X", false, false, false, false, true},
      {"WINNT", true, true, true, true, false},       {"WINNT40", true, false, false, false, false},
      {"WIN2000", false, true, true, true, false},    {"WIN2KLATER", false, false, true, true, false},
      {"BUILD32", true, true, true, true, true},      {"BUILD64", false, false, false, false, false},
      {"win2klater", false, false, true, true, false}, {"XP", false, false, false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tag);
    EXPECT_EQ(OsTagFits(row.tag, nt4), row.nt4);
    EXPECT_EQ(OsTagFits(row.tag, w2k), row.w2k);
    EXPECT_EQ(OsTagFits(row.tag, WindowsXp()), row.xp);
    EXPECT_EQ(OsTagFits(row.tag, vista), row.vista);
    EXPECT_EQ(OsTagFits(row.tag, me), row.me);
  }
}

}  // namespace
}  // namespace pellark
