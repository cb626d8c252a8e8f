// The prompt's main message over order type, shut-off state and message
// style; the list of low inks; custom messages and templates that do not
// fit their values.
#include <gtest/gtest.h>

#include <sstream>

#include "testing/harness/pellark/ink_order_fakes.h"

namespace pellark {
namespace {

constexpr wchar_t kList[] = L"\r\nC2\r\nC3\r\n";  // the inks at 9 and 0

// Members are built in declaration order, so `settings` has to stand before `info`, which is
// constructed with it. `flags` says per ink whether the list shows its second text; zeros show the
// first text alone.
struct Prompt {
  FakeOrderSettings settings;
  FakeOrderResources resources;
  CInkOrderInfo info{settings};
  std::array<int, kMaxOrderInks> flags = {};

  // The default levels are 100, 9, 0, 50, four times 80, and 90. ASSERT_EQ needs a function
  // returning void, and its failure leaves only Build, not the calling test.
  void Build(int type, int shutOff, const wchar_t* remain = L"64090032505050505A") {
    const InkOrderExpInfo record{L"Printer A", L"Driver B", L"USB001", L"RKV-T100", type, remain,
                                 L"",          L"T1",       L"",       nullptr};
    ASSERT_EQ(info.ReBuildOrderInfo(&resources, &record), 1);
    info.SetShutOff(shutOff);
  }
};

// A template made of the placeholders the values' kinds ask for, and the
// text it gives.
void TemplateFor(const std::string& args, const std::wstring& list, std::wstring& templ, std::wstring& expected) {
  std::istringstream in(args);
  std::string a;
  while (in >> a) {
    std::wstring value;
    bool number = false;
    if (a == "B1") value = L"Buy";
    if (a == "B2") value = L"Later";
    if (a == "P") value = L"Printer A";
    if (a == "L") value = list;
    // The comma makes both assignments hang on the one `if`. The numbers are the first three
    // default borders, since these tests set no BorderLine.
    if (a == "b1") number = true, value = L"20";
    if (a == "b2") number = true, value = L"10";
    if (a == "b3") number = true, value = L"5";
    templ += number ? L"<%d>" : L"<%s>";
    expected += L"<" + value + L">";
  }
}

// The string numbers rise with the type from 3: 31065 onward while printing goes on, 31250 onward
// after a shut-off. Style 1 names the printer in the first group and style 3 does not. Shut-off
// texts carry neither the printer nor a border.
TEST(InkOrderMessageTest, TypeShutOffAndStyle) {
  struct Row {
    int type, shutOff, style, stringId;
    const char* args;
  } rows[] = {
      // Levels 100, 9, 0, 50, 80, 80, 80, 80, 90 against the type's border.
      {3, 0, 1, 31065, "B1 P"},            {3, 0, 3, 31065, "B1"},
      {3, 1, 1, 31250, "B1 L"},            {3, 1, 3, 31250, "B1 L"},
      {4, 0, 1, 31066, "L b1 B1 P B2 b2"}, {4, 0, 3, 31066, "L b1 B1 B2 b2"},
      {4, 1, 1, 31251, "B1 L B2"},         {4, 1, 3, 31251, "L B1 B2"},
      {5, 0, 1, 31067, "L b2 B1 P B2 b3"}, {5, 0, 3, 31067, "L b2 B1 B2 b3"},
      {5, 1, 1, 31252, "B1 L B2"},         {5, 1, 3, 31252, "L B1 B2"},
      {6, 0, 1, 31068, "L b3 B1 P"},       {6, 0, 3, 31068, "L b3 B1 B2"},
      {6, 1, 1, 31253, "B1 L B2"},         {6, 1, 3, 31253, "L B1 B2"},
      {7, 0, 1, 31069, "L B1 P"},          {7, 0, 3, 31069, "L B1"},
      {7, 1, 1, 31254, "B1 L"},            {7, 1, 3, 31254, "L B1"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "type " << r.type << " shut-off " << r.shutOff << " style " << r.style);
    Prompt p;
    p.resources.strings = {{31101, std::to_wstring(r.style)}, {31081, L"Buy"}, {31082, L"Later"}};
    // The menu's border is 100; the fourth border lists only the empty ink.
    const std::wstring list = r.type == 3   ? L"\r\nC2\r\nC3\r\nC4\r\nC5\r\nC6\r\nC7\r\nC8\r\nC9\r\n"
                              : r.type >= 6 ? L"\r\nC3\r\n"
                                            : kList;
    std::wstring templ, expected;
    TemplateFor(r.args, list, templ, expected);
    p.resources.strings[r.stringId] = templ;
    p.Build(r.type, r.shutOff);
    std::wstring out;
    EXPECT_EQ(p.info.GetMainMessage(&p.resources, p.flags, out), 1);
    EXPECT_EQ(out, expected);
  }
}

// A missing or unknown style and an unknown type answer 0. A shut-off state that is neither 0 nor
// 1 is no refusal: the answer is 1 with an empty text, although string 31066 is there.
TEST(InkOrderMessageTest, RefusalsAndEmptyResults) {
  struct Row {
    const char* name;
    const wchar_t* style;  // null: missing
    int type, shutOff, result;
  } rows[] = {
      {"no style", nullptr, 4, 0, 0}, {"style 2", L"2", 4, 0, 0},  {"style not a number", L"x", 4, 0, 0},
      {"other type", L"1", 9, 0, 0},  {"shut-off unset", L"1", 4, 2, 1}, {"style with blanks", L" 3", 4, 2, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Prompt p;
    if (r.style) p.resources.strings[31101] = r.style;
    p.resources.strings[31066] = L"text";
    p.Build(r.type, r.shutOff);
    // The old content shows that the output is cleared on the refusing paths too.
    std::wstring out = L"stale";
    EXPECT_EQ(p.info.GetMainMessage(&p.resources, p.flags, out), r.result);
    EXPECT_EQ(out, L"");
  }
}

// The values for type 4 in style 1 are list, 20, first button, printer, second button, 10. A
// template may use fewer of them but must match their kinds in order. A custom text that does not
// fit yields to the resource, and a resource that does not fit is returned unformatted.
TEST(InkOrderMessageTest, CustomMessagesAndTemplatesThatDoNotFit) {
  struct Row {
    const char* name;
    const wchar_t* custom;    // Custom_Msg20, null: absent
    const wchar_t* resource;  // 31066
    const wchar_t* expected;
  } rows[] = {
      {"custom replaces the resource", L"%s|%d|%s|%s", L"R %s", L"\r\nC2\r\nC3\r\n|20|Buy|Printer A"},
      {"custom uses fewer values", L"Order now", L"R", L"Order now"},
      {"custom \"%d\" for a text gives way", L"Order %d now", L"R%.0s %d", L"R 20"},
      {"custom with too many gives way", L"%s%d%s%s%s%d%s", L"R%.0s", L"R"},
      {"resource that does not fit stays as it is", nullptr, L"%d %d %n", L"%d %d %n"},
      {"both refused: the resource as it is", L"%d", L"%s %s %s %s %s %s %s", L"%s %s %s %s %s %s %s"},
      {"missing resource", nullptr, nullptr, L""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Prompt p;
    p.resources.strings = {{31101, L"1"}, {31081, L"Buy"}};
    if (r.custom) p.settings.url[L"Custom_Msg20"] = r.custom;
    if (r.resource) p.resources.strings[31066] = r.resource;
    p.Build(4, 0);
    std::wstring out;
    // Even a missing resource counts as success; the caller then gets 1 and an empty message.
    EXPECT_EQ(p.info.GetMainMessage(&p.resources, p.flags, out), 1);
    EXPECT_EQ(out, r.expected);
  }
}

TEST(InkOrderMessageTest, InkListSecondLinesAndCustomButtons) {
  Prompt p;
  p.resources.strings = {{31101, L"1"}, {31069, L"%s"}};
  // Ink 3 is flagged below but has an empty second text, so its line must be "C3" without a
  // trailing blank.
  p.resources.second[2] = L"";
  // Ink 9's cartridge numbers stacked for its meter: one line in the list.
  p.resources.second[8] = L"s9\r\ns9X\r\ns9L";
  p.settings.url[L"Custom_BtnWhereToBuy"] = L"Shop";
  p.flags = {0, 1, 1, 0, 0, 0, 0, 0, 1};
  // Ink 9 at 0 through missing data: listed too, with its second text.
  p.Build(7, 0, L"6400000A0BFDFEFF");
  std::wstring out;
  ASSERT_EQ(p.info.GetMainMessage(&p.resources, p.flags, out), 1);
  EXPECT_EQ(out, L"\r\nC2 s2\r\nC3\r\nC9 s9/s9X/s9L\r\n");
  // "%.0s" consumes the list and prints nothing of it, which exposes the next value, the button.
  // It is the driver's custom text, with no button string in the resources.
  p.resources.strings[31069] = L"%.0s%s";
  ASSERT_EQ(p.info.GetMainMessage(&p.resources, p.flags, out), 1);
  EXPECT_EQ(out, L"Shop");
}

}  // namespace
}  // namespace pellark
