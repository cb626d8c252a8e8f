// The tip list: counting, conditional tips, the current index through
// removals, and help ids.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "monitor/resources/resource_ids.h"
#include "monitor/ui/views/tip/tip_model.h"

namespace pellark {
namespace {

// Strings by id; every tip 2300 + k and help 2400 + k below `regular` loads.
TipTextLoader Library(const std::wstring& count, int regular, bool conditional = true) {
  std::map<int, std::wstring> strings{{IDS_TIP_COUNT, count}};
  for (int k = 0; k < regular; ++k) {
    strings[IDS_TIP_TEXT_BASE + k] = L"tip";
    strings[IDS_TIP_HELP_BASE + k] = std::to_wstring(100 + k);
  }
  if (conditional) {
    strings[IDS_TIP_LOW_INK_TEXT] = L"low";
    strings[IDS_TIP_LOW_INK_HELP] = L"1";
    strings[IDS_TIP_NON_GENUINE_TEXT] = L"unknown";
    strings[IDS_TIP_NON_GENUINE_HELP] = L"2";
  }
  return [strings](int id, std::wstring* out) {
    auto it = strings.find(id);
    if (it == strings.end()) return false;
    *out = it->second;
    return true;
  };
}

TEST(TipModelTest, CountsAndPairs) {
  struct Row {
    const char* name;
    std::wstring count;
    int regular;
    bool conditional;
    size_t listed;
    size_t withBoth;  // listed once both conditional tips are on
  } rows[] = {
      {"six with both conditional pairs: four regular", L"6", 10, true, 4, 6},
      // 2304/2404 are also the fifth regular pair: loading, they serve as the non-genuine tip.
      {"six without the low-ink pair: five regular", L"6", 10, false, 5, 6},
      {"six without any conditional pair loading", L"6", 4, false, 4, 4},
      {"a pair with a missing string is skipped", L"6", 3, true, 3, 5},
      // The count includes the conditional tips; both are kept even where they use it up.
      {"one with both conditional pairs: both kept, no regular", L"1", 10, true, 0, 2},
      {"two with both conditional pairs: no regular", L"2", 10, true, 0, 2},
      {"three with both conditional pairs: one regular", L"3", 10, true, 1, 3},
      // A library that counts no tips offers none, the conditional ones included.
      {"zero", L"0", 10, true, 0, 0},
      {"not a number", L"six", 10, true, 0, 0},
      {"an outside count is held to the limit", L"100000", 500, false, kMaxTips - 1, kMaxTips},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TipList list;
    list.Load(Library(row.count, row.regular, row.conditional));
    EXPECT_EQ(list.Pairs().size(), row.listed);
    EXPECT_EQ(list.Current(), -1);
    list.SetLowInk(true);
    list.SetNonGenuine(true);
    EXPECT_EQ(list.Pairs().size(), row.withBoth);
  }
}

TEST(TipModelTest, EmptyListHasNoCurrentTip) {
  TipList list;
  list.Load(Library(L"0", 0));
  list.Next();
  EXPECT_EQ(list.Current(), -1);
  EXPECT_EQ(list.CurrentPair(), nullptr);
}

TEST(TipModelTest, ConditionalTipsAndTheCurrentIndex) {
  TipList list;
  list.Load(Library(L"6", 10));
  list.Next();
  EXPECT_EQ(list.Current(), 0);
  list.SetLowInk(true);
  list.SetNonGenuine(true);
  ASSERT_EQ(list.Pairs().size(), 6u);
  EXPECT_EQ(list.Pairs().front().text, IDS_TIP_NON_GENUINE_TEXT);  // first
  EXPECT_EQ(list.Pairs().back().text, IDS_TIP_LOW_INK_TEXT);       // last
  EXPECT_EQ(list.CurrentPair()->text, IDS_TIP_TEXT_BASE);          // the same tip stays current
  // The last tip current, then removed: the first takes its place.
  for (int i = 0; i < 4; ++i) list.Next();
  EXPECT_EQ(list.CurrentPair()->text, IDS_TIP_LOW_INK_TEXT);
  list.SetLowInk(false);
  EXPECT_EQ(list.Current(), 0);
  EXPECT_FALSE(list.LowInkListed());
  // A tip before the current one removed: the current tip stays.
  list.Next();
  list.Next();
  const int shown = list.CurrentPair()->text;
  list.SetNonGenuine(false);
  EXPECT_EQ(list.CurrentPair()->text, shown);
  // Unchanged conditions change nothing.
  list.SetNonGenuine(false);
  EXPECT_EQ(list.Pairs().size(), 4u);
}

// The help button greys without a help file; the text and icon do not
// depend on one.
TEST(TipModelTest, ControlsEnabled) {
  struct Row {
    int id;
    bool viewEnabled, tipsShown, helpFile;
    bool enabled;
  } rows[] = {
      {IDC_TIP_HELP, true, true, true, true},     {IDC_TIP_HELP, true, true, false, false},
      {IDC_TIP_HELP, false, true, true, false},   {IDC_TIP_HELP, true, false, true, false},
      {IDC_TIP_TEXT, true, true, false, true},    {IDC_TIP_ICON, true, true, false, true},
      {IDC_TIP_TEXT, false, true, true, false},   {IDC_TIP_ICON, true, false, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.id << " view " << row.viewEnabled << " tips " << row.tipsShown
                                    << " help " << row.helpFile);
    EXPECT_EQ(TipControlEnabled(row.id, row.viewEnabled, row.tipsShown, row.helpFile), row.enabled);
  }
}

TEST(TipModelTest, HelpIds) {
  struct Row {
    const wchar_t* text;
    int32_t id;
  } rows[] = {{L"8000", 8000},    {L"0x1F40", 8000},      {L"0X1f41", 8001}, {L"0x", 0},
              {L"12a", 0},        {L"0x1G", 0},           {L"", 0},          {L"2147483647", 2147483647},
              {L"2147483648", 0}, {L"0xFFFFFFFFFFFF", 0}, {L"-5", 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
    EXPECT_EQ(ParseTipNumber(row.text), row.id);
  }
}

}  // namespace
}  // namespace pellark
