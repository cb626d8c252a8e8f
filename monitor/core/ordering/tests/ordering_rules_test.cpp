// Order types, the addresses that may be opened, the host program's
// command line and the size protocol of an address, by tables.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "monitor/core/ordering/ordering_rules.h"

namespace pellark {
namespace {

// The whole text has to match, with case ignored. "AUTO15" has the right form but is no known
// mode, and a trailing space or a missing digit also gives 0, the value for no order type.
TEST(OrderingRules, OrderTypeOfTheModeText) {
  struct Row {
    const wchar_t* mode;
    int type;
  } rows[] = {{L"MENU", 3}, {L"menu", 3}, {L"AUTO20", 4}, {L"Auto10", 5}, {L"auto05", 6}, {L"AUTO00", 7},
              {L"AUTO15", 0}, {L"", 0},   {L"AUTO05 ", 0}, {L"AUTO5", 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(r.mode)));
    EXPECT_EQ(OrderTypeFromMode(r.mode), r.type);
  }
}

TEST(OrderingRules, OnlyWebAddressesOpen) {
  struct Row {
    const wchar_t* url;
    bool web;
  } rows[] = {
      {L"https://order.example/", true}, {L"HTTP://x", true},  {L"http://", false},
      {L"C:\\Windows\\notepad.exe", false}, {L"notepad", false}, {L"file:///C:/x.exe", false},
      {L"", false},                       {L" https://x", false}, {L"mailto:a@b", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(r.url)));
    EXPECT_EQ(IsWebAddress(r.url), r.web);
  }
}

TEST(OrderingRules, SameDriversCommandLine) {
  const SameDriversTarget target{L"MENU", L"Printer A", L"LPT1:", L"RKV Driver", L"RKV-T100"};
  std::wstring line;
  ASSERT_TRUE(BuildSameDriversCommandLine(L"C:\\Program Files\\Host\\host.exe", false, target, line));
  EXPECT_EQ(line,
            L"\"C:\\Program Files\\Host\\host.exe\" /A /T \"MENU\" /P \"Printer A\" /O\"LPT1:\" /D \"RKV Driver\" /M "
            L"\"RKV-T100\"");
  ASSERT_TRUE(BuildSameDriversCommandLine(L"C:\\host.exe", true, target, line));
  // 21 characters are the quoted program (13), a space, the switch /ASMRT (6) and a space. Only
  // the switch differs from the first line, which has /A.
  EXPECT_EQ(line.substr(0, 21), L"\"C:\\host.exe\" /ASMRT ");

  // A quote inside a value would end its quoted argument early and turn the rest into switches, as
  // /X in the first row. `line` still holds the last good command line here, so the emptiness
  // check shows that a refusal clears it.
  struct Row {
    const char* name;
    SameDriversTarget target;
    std::wstring program;
  } refused[] = {
      {"printer with a quote", {L"MENU", L"A\" /X \"", L"p", L"d", L"m"}, L"C:\\h.exe"},
      {"port with a quote", {L"MENU", L"A", L"p\"", L"d", L"m"}, L"C:\\h.exe"},
      {"program with a quote", target, L"C:\\h\".exe"},
      {"no program", target, L""},
  };
  for (const Row& r : refused) {
    SCOPED_TRACE(r.name);
    EXPECT_FALSE(BuildSameDriversCommandLine(r.program, false, r.target, line));
    EXPECT_TRUE(line.empty());
  }
}

TEST(OrderingRules, AddressSizeProtocol) {
  const std::wstring url = L"https://x";  // 9 characters: 20 bytes with the terminator
  struct Row {
    const char* name;
    int32_t size;
    bool buffer;
    int result;
  } rows[] = {
      {"exact", 20, true, 0}, {"more", 64, true, 0}, {"one less", 19, true, 2},
      {"zero", 0, true, 2},   {"negative", -5, true, 2}, {"null buffer claiming room", 64, false, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    wchar_t buffer[32];
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    int32_t size = r.size;
    EXPECT_EQ(CopyUrlToCaller(url, &size, r.buffer ? buffer : nullptr), r.result);
    // The size comes back as the bytes needed in every row, whether the room was exact, larger,
    // too small or negative.
    EXPECT_EQ(size, 20);
    if (r.result == 0) {
      EXPECT_EQ(std::wstring(buffer), url);
      // The 9 characters and the terminator fill indexes 0 to 9, so index 10 must keep its filler.
      EXPECT_EQ(buffer[10], L'#');
    } else {
      EXPECT_EQ(buffer[0], L'#');
    }
  }
  EXPECT_EQ(CopyUrlToCaller(url, nullptr, nullptr), 1);
  int32_t size = 0;
  // An empty address still needs 2 bytes for its terminator, so a size of 0 is too small rather
  // than no address.
  EXPECT_EQ(CopyUrlToCaller(L"", &size, nullptr), 2);
  EXPECT_EQ(size, 2);
}

}  // namespace
}  // namespace pellark
