/*
 * Checks the two steps that lead to a launch file: FormatLaunchParams turns the set switches into
 * lines of text, and LaunchFileBytes turns that text into bytes. The switches are set one at a
 * time first, then all together against a stored file, so that a misspelled switch is reported by
 * its row name and a wrong order by the byte comparison. The remaining tests cover the longest
 * line and the byte order.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "monitor/core/launch/launch_params.h"

namespace pellark {
namespace {

struct SwitchRow {
  const char* name;
  std::function<void(LaunchParams&)> set;
  std::wstring text;  // "" when nothing is written
};

// The number switches do not share one rule. /S, /E and /SPL are written here for -3, 2 and 5,
// while /DP, /A and /PPOP are left out for 2, -1 and 3. A caller that passes another non-zero
// value for "on" would lose the latter.
TEST(LaunchParamsTest, EachSwitchAlone) {
  const SwitchRow rows[] = {
      {"printer", [](LaunchParams& p) { p.printer = L"Pr A"; }, L"/P \"Pr A\"\n"},
      {"driver", [](LaunchParams& p) { p.driver = L"D"; }, L"/D \"D\"\n"},
      {"port", [](LaunchParams& p) { p.port = L"LPT1:"; }, L"/O \"LPT1:\"\n"},
      {"model", [](LaunchParams& p) { p.model = L"M"; }, L"/M \"M\"\n"},
      {"job", [](LaunchParams& p) { p.job = L"J"; }, L"/J \"J\"\n"},
      {"/S on any non-zero", [](LaunchParams& p) { p.s = -3; }, L"/S\n"},
      {"/R", [](LaunchParams& p) { p.r = 1; }, L"/R\n"},
      {"/E", [](LaunchParams& p) { p.e = 2; }, L"/E\n"},
      {"/U", [](LaunchParams& p) { p.u = 1; }, L"/U\n"},
      {"/C", [](LaunchParams& p) { p.c = 1; }, L"/C\n"},
      {"/NVM", [](LaunchParams& p) { p.nvm = L"v"; }, L"/NVM \"v\"\n"},
      {"/I", [](LaunchParams& p) { p.i = 1; }, L"/I\n"},
      {"/HWND", [](LaunchParams& p) { p.hwnd = L"0x10"; }, L"/HWND \"0x10\"\n"},
      {"/SPL", [](LaunchParams& p) { p.spl = 5; }, L"/SPL\n"},
      {"/DP only when 1", [](LaunchParams& p) { p.dp = 1; }, L"/DP\n"},
      {"/DP not for 2", [](LaunchParams& p) { p.dp = 2; }, L""},
      {"/A", [](LaunchParams& p) { p.a = 1; }, L"/A\n"},
      {"/A not for -1", [](LaunchParams& p) { p.a = -1; }, L""},
      {"/T", [](LaunchParams& p) { p.t = L"t"; }, L"/T \"t\"\n"},
      {"/L", [](LaunchParams& p) { p.l = L"l"; }, L"/L \"l\"\n"},
      {"/N", [](LaunchParams& p) { p.n = L"n"; }, L"/N \"n\"\n"},
      {"/IC", [](LaunchParams& p) { p.ic = L"i"; }, L"/IC \"i\"\n"},
      {"/CN", [](LaunchParams& p) { p.cn = L"c"; }, L"/CN \"c\"\n"},
      {"/ASMRT", [](LaunchParams& p) { p.asmrt = 1; }, L"/ASMRT\n"},
      {"/TC", [](LaunchParams& p) { p.tc = L"c"; }, L"/TC \"c\"\n"},
      {"/PPOP", [](LaunchParams& p) { p.ppop = 1; }, L"/PPOP\n"},
      {"/PPOP not for 3", [](LaunchParams& p) { p.ppop = 3; }, L""},
      {"/X", [](LaunchParams& p) { p.x = L"x"; }, L"/X \"x\"\n"},
      {"/PS", [](LaunchParams& p) { p.ps = L"p"; }, L"/PS \"p\"\n"},
      {"/BSR", [](LaunchParams& p) { p.bsr = 1; }, L"/BSR\n"},
      {"/RP", [](LaunchParams& p) { p.rp = L"r"; }, L"/RP \"r\"\n"},
      {"/TD", [](LaunchParams& p) { p.td = 1; }, L"/TD\n"},
      {"nothing set", [](LaunchParams&) {}, L""},
  };
  for (const SwitchRow& row : rows) {
    SCOPED_TRACE(row.name);
    LaunchParams p;
    row.set(p);
    // Starts filled, so that the rows expecting an empty text prove that old text is replaced and
    // not appended to.
    std::wstring text = L"stale";
    EXPECT_TRUE(FormatLaunchParams(p, text));
    EXPECT_EQ(text, row.text);
  }
}

// No two text values are equal, so a value written behind the wrong switch changes the bytes.
LaunchParams AllSwitches() {
  LaunchParams p;
  p.printer = L"Test Printer A";
  p.driver = L"RKV Test Driver";
  p.port = L"FILE:";
  p.model = L"RKV-T100";
  p.job = L"Job 17";
  p.s = p.r = p.e = p.u = p.c = p.i = p.spl = 1;
  p.nvm = L"nvm text";
  p.hwnd = L"0x1234";
  p.dp = p.a = p.asmrt = p.ppop = p.bsr = p.td = 1;
  p.t = L"t";
  p.l = L"l";
  p.n = L"n";
  p.ic = L"ic";
  p.cn = L"cn";
  p.tc = L"tc";
  p.x = L"x";
  p.ps = L"ps";
  p.rp = L"rp";
  return p;
}

TEST(LaunchParamsTest, EverySwitchInOrderMatchesTheFixtureBytes) {
  // Binary mode keeps the stream from translating line ends, which would alter UTF-16 bytes.
  std::ifstream in(std::string(PELLARK_LAUNCH_FIXTURES) + "/all_switches.param", std::ios::binary);
  ASSERT_TRUE(in.good());
  const std::vector<uint8_t> expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::wstring text;
  ASSERT_TRUE(FormatLaunchParams(AllSwitches(), text));
  EXPECT_EQ(LaunchFileBytes(text), expected);
}

TEST(LaunchParamsTest, LinesUpToTheirLimit) {
  LaunchParams p;
  p.printer = std::wstring(270, L'p');  // /P "..." = 275 characters
  std::wstring text;
  // The limit counts a line without its newline: 4 characters up to the opening quote, 270 of the
  // name and the closing quote make 275, and the newline brings the text to 276.
  EXPECT_TRUE(FormatLaunchParams(p, text));
  EXPECT_EQ(text.size(), 276u);
  // A line of 276 characters is refused, and the text of the successful call before it is cleared.
  p.printer.push_back(L'p');
  EXPECT_FALSE(FormatLaunchParams(p, text));
  EXPECT_EQ(text, L"");
  p = LaunchParams();
  p.rp = std::wstring(280, L'r');  // the last line spoils the whole file
  // This line would pass alone; the /RP line needs 5 + 280 + 1 = 286 characters.
  p.printer = L"ok";
  EXPECT_FALSE(FormatLaunchParams(p, text));
}

TEST(LaunchParamsTest, FileBytesAreLittleEndianWithoutMark) {
  EXPECT_EQ(LaunchFileBytes(L"/P\n"), (std::vector<uint8_t>{'/', 0, 'P', 0, '\n', 0}));
  // The two bytes of 0x05D0 differ and neither is zero, so a swapped order or a dropped high byte
  // shows.
  EXPECT_EQ(LaunchFileBytes(std::wstring(1, static_cast<wchar_t>(0x05D0))), (std::vector<uint8_t>{0xD0, 0x05}));
  EXPECT_TRUE(LaunchFileBytes(L"").empty());
}

}  // namespace
}  // namespace pellark
