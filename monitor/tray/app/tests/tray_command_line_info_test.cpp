/*
 * Checks how command line and command file text becomes the fields of CTrayCommandLineInfo,
 * without reading a file or asking the spooler. Most cases go through Parsed, which runs
 * ParseTokens once over a text and hands back the filled object for inspection. One test feeds in
 * text produced by pellark::FormatLaunchParams, so writer and reader are held to the same
 * switches. The byte decoding of command files and the line prefix of the tray log are tested
 * apart from the parser.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "monitor/core/launch/launch_params.h"
#include "monitor/tray/app/tray_command_line_info.h"
#include "monitor/tray/log/tray_log.h"

namespace quillon {
namespace {

// Drops the result of ParseTokens, so a test that cares whether /FU was named has to call
// ParseTokens itself. The object starts with default fields, so whatever differs afterwards came
// from the text.
CTrayCommandLineInfo Parsed(const std::wstring& text) {
  CTrayCommandLineInfo info(text);
  info.ParseTokens();
  return info;
}

// The predicate sees the whole object, so a row can also demand that other fields stayed
// untouched. A failing row reports only its description, which therefore has to tell the rows
// apart.
struct SwitchRow {
  const char* what;
  std::wstring text;
  std::function<bool(const CTrayCommandLineInfo&)> check;
};

TEST(TrayCommandLineInfoTest, Switches) {
  // One character more than kMaxSwitchNameChars (79) allows, so ParseSwitch drops the name before
  // comparing it with the tables.
  const std::wstring long80(80, L'Z');
  const SwitchRow rows[] = {
      {"printer, driver, port, model", L"/P \"Pa\" /D \"Dv\" /O \"FILE:\" /M \"Md\"",
       [](const CTrayCommandLineInfo& i) {
         return i.m_szPrinterName == L"Pa" && i.m_szDriverName == L"Dv" && i.m_szPortName == L"FILE:" &&
                i.m_szModelID == L"Md";
       }},
      {"names without case", L"/p \"a\" /fu \"K_S1.tmp\" /eF \"hkcu\"",
       [](const CTrayCommandLineInfo& i) {
         return i.m_szPrinterName == L"a" && i.m_szCommandFile == L"K_S1.tmp" && i.m_IconFrom == kIconFromCurrentUser;
       }},
      {"/EF HKLM", L"/EF \"HKLM\"", [](const CTrayCommandLineInfo& i) { return i.m_IconFrom == kIconFromAllUsers; }},
      {"/EF other value leaves the origin", L"/EF \"HKLM\" /EF \"HKCR\"",
       [](const CTrayCommandLineInfo& i) { return i.m_IconFrom == kIconFromAllUsers; }},
      {"/EF without value", L"/EF", [](const CTrayCommandLineInfo& i) { return i.m_IconFrom == kIconFromNone; }},
      {"flags set whatever their value", L"/R \"0\" /I",
       [](const CTrayCommandLineInfo& i) { return i.m_fRemove == 1 && i.m_fIconInstall == 1; }},
      {"slash-R inside a quoted printer name sets no flag", L"/P \"a /R b\"",
       [](const CTrayCommandLineInfo& i) { return i.m_fRemove == 0 && i.m_szPrinterName == L"a /R b"; }},
      {"unlisted switch ignored, later ones read", L"/Z \"zz\" /M \"m\"",
       [](const CTrayCommandLineInfo& i) { return i.m_szModelID == L"m"; }},
      {"empty value stores an empty text", L"/P \"a\" /P \"\"",
       [](const CTrayCommandLineInfo& i) { return i.m_szPrinterName.empty(); }},
      {"/HWND decimal", L"/HWND \"  -42x\"", [](const CTrayCommandLineInfo& i) { return i.m_hWnd == -42; }},
      {"/HWND out of range clamps", L"/HWND \"99999999999\"",
       [](const CTrayCommandLineInfo& i) { return i.m_hWnd == INT32_MAX; }},
      {"kept switches", L"/S /U /C /E /SPL /DP /A /ASMRT /PPOP /BSR /TD /J \"j\" /NVM \"n\" /T \"t\" /L \"l\" "
                        L"/N \"nn\" /IC \"ic\" /CN \"cn\" /TC \"tc\" /X \"x\" /PS \"ps\" /RP \"rp\"",
       [](const CTrayCommandLineInfo& i) {
         // The last two conditions matter as much as the others: /RP and /PS begin with the
         // letters of /R and /P, and only a comparison of the whole name keeps them from setting
         // those fields.
         return i.m_fS && i.m_fU && i.m_fC && i.m_fE && i.m_fSPL && i.m_fDP && i.m_fA && i.m_fASMRT && i.m_fPPOP &&
                i.m_fBSR && i.m_fTD && i.m_szJob == L"j" && i.m_szNvm == L"n" && i.m_szT == L"t" && i.m_szL == L"l" &&
                i.m_szN == L"nn" && i.m_szIC == L"ic" && i.m_szCN == L"cn" && i.m_szTC == L"tc" && i.m_szX == L"x" &&
                i.m_szPS == L"ps" && i.m_szRP == L"rp" && !i.m_fRemove && i.m_szPrinterName.empty();
       }},
      {"a switch name of 80 characters is ignored, the next is read", L"/" + long80 + L" \"x\" /M \"m\"",
       [](const CTrayCommandLineInfo& i) { return i.m_szModelID == L"m"; }},
      {"a name of 80 characters that begins like a switch sets nothing", L"/P" + std::wstring(78, L'Q') + L" \"x\"",
       [](const CTrayCommandLineInfo& i) { return i.m_szPrinterName.empty(); }},
  };
  for (const SwitchRow& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_TRUE(row.check(Parsed(row.text)));
  }
}

TEST(TrayCommandLineInfoTest, ParseTokensTellsWhetherACommandFileWasNamed) {
  // The answer depends on the switch alone; no file of this name has to exist.
  CTrayCommandLineInfo with(L"/FU \"K_S12.tmp\"");
  EXPECT_TRUE(with.ParseTokens());
  CTrayCommandLineInfo without(L"/P \"a\"");
  EXPECT_FALSE(without.ParseTokens());
  // The name is FU followed by 78 more letters, 80 in all, so it must count neither as a switch
  // nor as a named command file.
  CTrayCommandLineInfo tooLong(L"/FU" + std::wstring(78, L'U') + L" \"x\"");
  EXPECT_FALSE(tooLong.ParseTokens());
}

TEST(TrayCommandLineInfoTest, ReadsWhatTheStatusLibraryWrites) {
  pellark::LaunchParams params;
  params.printer = L"Printer \"A\" / 2";
  params.port = L"\\\\server\\q";
  params.model = L"RKV-T100";
  params.r = 1;
  params.i = 1;
  params.job = L"j";
  std::wstring text;
  // Fatal on failure, because the checks below mean nothing without the written text.
  ASSERT_TRUE(pellark::FormatLaunchParams(params, text));
  const CTrayCommandLineInfo info = Parsed(text);
  // The port begins with two backslashes and holds another, so this also shows that backslashes
  // pass through writer and parser unchanged.
  EXPECT_EQ(info.m_szPortName, params.port);
  EXPECT_EQ(info.m_szModelID, params.model);
  EXPECT_EQ(info.m_fRemove, 1);
  EXPECT_EQ(info.m_fIconInstall, 1);
  EXPECT_EQ(info.m_szJob, L"j");
  // The writer quotes without lengths: a name with quotes inside does not
  // survive, and its remains must not set anything else.
  EXPECT_NE(info.m_szPrinterName, params.printer);
}

TEST(TrayCommandLineInfoTest, CommandFileText) {
  // Fifteen bytes: the units for /, R, 00E9, D83C and DF00, then a zero unit, X and a lone last
  // byte. The zero unit ends the text, which leaves five units; X and the odd byte must not
  // appear. The surrogate pair D83C DF00 stays two elements.
  const uint8_t bytes[] = {'/', 0, 'R', 0, 0xE9, 0x00, 0x3C, 0xD8, 0x00, 0xDF, 0, 0, 'X', 0, 'Y'};
  const std::wstring text = CommandFileText(bytes, sizeof bytes);
  // Fatal on failure, because the lines below index into the text.
  ASSERT_EQ(text.size(), 5u);
  EXPECT_EQ(text.substr(0, 2), L"/R");
  EXPECT_EQ(static_cast<uint32_t>(text[2]), 0xE9u);
  EXPECT_EQ(static_cast<uint32_t>(text[3]), 0xD83Cu);
  // Three bytes hold one whole unit and half of the next, and the half is dropped.
  EXPECT_EQ(CommandFileText(bytes, 3), L"/");
  // A null pointer gives an empty text even when the size is not zero.
  EXPECT_EQ(CommandFileText(nullptr, 4), L"");
}

// The process id is padded to four hex digits and grows when it needs more. The tick is
// milliseconds shown as minutes, seconds and thousandths: 61001 is 1:01.001, and the largest
// value, 4294967295, is 71582 minutes and 47.295 seconds.
TEST(TrayLogTest, LinePrefix) {
  struct Row {
    uint32_t pid;
    uint32_t tick;
    const char* expected;
  } rows[] = {
      {0x1c, 0, "001C;    0:00.000; "},
      {0x12345, 61001, "12345;    1:01.001; "},
      {0xffffffffu, 0xffffffffu, "FFFFFFFF;71582:47.295; "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expected);
    EXPECT_EQ(TrayLogLinePrefix(row.pid, row.tick), row.expected);
  }
}

}  // namespace
}  // namespace quillon
