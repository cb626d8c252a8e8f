// Borders, the decision along a whole cycle of ink use, and the parameter
// file byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "monitor/core/ink_order/ink_order_rules.h"

namespace pellark {
namespace {

// Missing numbers repeat the last one given, a fifth is ignored, and a part that is no number
// counts as 0. Too large a number stops at 4294967295 instead of wrapping round. Blanks around a
// number do no harm.
TEST(InkOrderBorders, BorderLineCuts) {
  struct Row {
    const wchar_t* text;
    InkOrderBorders expected;
  } rows[] = {
      {L"20,10,5,0", {20, 10, 5, 0}},  {L"30,15", {30, 15, 15, 15}},  {L"20,10,5", {20, 10, 5, 5}},
      {L" 40, 30 ,x,7", {40, 30, 0, 7}}, {L"", {20, 10, 5, 0}},        {L"9", {9, 9, 9, 9}},
      {L"20,10,5,0,99", {20, 10, 5, 0}}, {L"99999999999,1", {4294967295u, 1, 1, 1}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(r.text)));
    // Parsing starts from the defaults because an empty line must leave them as they are.
    InkOrderBorders b = kDefaultInkOrderBorders;
    ParseBorderLine(r.text, b);
    EXPECT_EQ(b, r.expected);
  }
}

// The next border is the smallest of the first three lying above the minimum: 7 gives 10, and 10
// itself gives 20. The reset level is the largest border not above the minimum, else the fourth:
// 15 gives 10, and 3 gives 0.
TEST(InkOrderBorders, NextBorderResetLevelAndTypeName) {
  const InkOrderBorders d = kDefaultInkOrderBorders;
  const InkOrderBorders fourth3 = {20, 10, 5, 3};
  struct Row {
    InkOrderBorders b;
    // A `next` of 0 has two meanings: the empty border for a minimum of 0, and no border at all
    // for 20 or more. A caller has to tell them apart by the minimum.
    uint32_t m, next, reset;
  } rows[] = {
      {d, 15, 20, 10}, {d, 10, 20, 10}, {d, 7, 10, 5}, {d, 3, 5, 0},   {d, 0, 0, 0},
      {d, 25, 0, 20},  {d, 80, 0, 20},  {d, 20, 0, 20}, {d, 5, 10, 5},
      // A fourth border above 0: offered only for a minimum equal to it.
      {fourth3, 1, 5, 3}, {fourth3, 3, 3, 3}, {fourth3, 4, 5, 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "fourth border " << r.b[3] << ", minimum " << r.m);
    EXPECT_EQ(GetNextBorder(r.b, r.m), r.next);
    EXPECT_EQ(ResetLevelFor(r.b, r.m), r.reset);
  }
  // The names belong to the border's place, not to its value, so a line starting with 30 still
  // gives AUTO20 for 30. A level that matches no border gets an empty name.
  EXPECT_EQ(OrderTypeName(d, 20), L"AUTO20");
  EXPECT_EQ(OrderTypeName(d, 10), L"AUTO10");
  EXPECT_EQ(OrderTypeName(d, 5), L"AUTO05");
  EXPECT_EQ(OrderTypeName(d, 0), L"AUTO00");
  EXPECT_EQ(OrderTypeName(d, 7), L"");
  // Repeated borders: the last match wins.
  EXPECT_EQ(OrderTypeName({20, 10, 5, 5}, 5), L"AUTO00");
  // The match with the fourth border goes before the search upwards; otherwise a minimum of 5
  // would give 10.
  EXPECT_EQ(GetNextBorder({20, 10, 5, 5}, 5), 5u);
}

// The per-printer state as the registry would keep it, and the offers made.
class FakeState : public InkOrderState {
 public:
  InkOrderBorders borders = kDefaultInkOrderBorders;
  std::map<std::wstring, uint32_t> values;
  bool enable = true;
  int promptOpen = 0;
  std::vector<uint32_t> offers;

  bool IsEnablePopup() override { return enable; }
  uint32_t GetInkOrderLast(const std::wstring& name) override {
    auto it = values.find(name);
    // An ink never seen counts as full, so a first reading of 90 is a fall and not a refill.
    return it == values.end() ? 100 : it->second;
  }
  void SetInkOrderLast(const std::wstring& name, uint32_t level) override { values[name] = level; }
  // The stored level is the lowest of the eight values. Absent ones count as 0xFFFFFFFF, so a
  // record without levels lies above every border instead of reading as 0.
  uint32_t GetInkOrderLevel() override {
    uint32_t m = 0xFFFFFFFF;
    for (size_t i = 0; i < kInkOrderStoredInks; ++i) {
      auto it = values.find(InkOrderLevelName(i));
      m = std::min(m, it == values.end() ? 0xFFFFFFFFu : it->second);
    }
    return m;
  }
  int ResetInkOrderLevel(uint32_t minimum) override {
    // One level goes to all eight inks, whatever they held before, so a lower value left from a
    // reminder cannot survive a refill.
    for (size_t i = 0; i < kInkOrderStoredInks; ++i) values[InkOrderLevelName(i)] = ResetLevelFor(borders, minimum);
    return 1;
  }
  int IsInkOrderDisable() override { return static_cast<int>(values[L"InkOrderDisable"]); }
  int CheckPopupState() override { return promptOpen; }
  // The qualifier is needed: the member of the same name hides the free function, and its single
  // parameter would not accept this call.
  uint32_t GetNextBorder(uint32_t minimum) override { return pellark::GetNextBorder(borders, minimum); }
  int CallInkOrder(const StatusBuff&, uint32_t level) override {
    offers.push_back(level);
    return 1;
  }
  void StoreAll(uint32_t level) {
    for (size_t i = 0; i < kInkOrderStoredInks; ++i) values[InkOrderLevelName(i)] = level;
  }
};

// The count keeps the full size of the list while the copy stops at the slots. The record is
// zeroed first, so slots without a level hold 0.
StatusBuff Status(std::vector<uint8_t> remain) {
  StatusBuff s;
  std::memset(&s, 0, sizeof s);
  s.byInkCount = static_cast<uint8_t>(remain.size());
  for (size_t i = 0; i < remain.size() && i < kInkSlots; ++i) s.byInkRemain[i] = remain[i];
  return s;
}

// One printer's life with the default borders, step by step: what the
// prompt (remind-me-later, cancel, the status window's reset) does between
// decisions, and the offer each decision makes.
TEST(InkOrderDecisionTest, AlongTheCycle) {
  FakeState state;
  state.StoreAll(20);  // the window opened
  enum Before { kNothing, kRemind, kCancel, kClearDisable, kPromptOpen, kPromptClosed };
  struct Step {
    const char* name;
    Before before;
    std::vector<uint8_t> remain;
    int offer;  // -1 none, else the border offered
    // The lowest stored level after the decision. An offer alone does not move it: 18 is offered
    // at 20 and the level stays 20 until the prompt is answered.
    uint32_t storedAfter;
  } steps[] = {
      {"full inks", kNothing, {90, 80, 60}, -1, 20},
      {"minimum exactly at the first border", kNothing, {90, 20, 60}, -1, 20},
      {"below the first border", kNothing, {90, 18, 60}, 20, 20},
      {"still offered until the answer", kNothing, {90, 17, 60}, 20, 20},
      {"remind me later stores the next border", kRemind, {90, 15, 60}, -1, 10},
      {"exactly at the second border", kNothing, {90, 10, 60}, -1, 10},
      {"below the second border", kNothing, {90, 9, 60}, 10, 10},
      {"remind again", kRemind, {90, 6, 60}, -1, 5},
      {"below the third border", kNothing, {90, 4, 60}, 5, 5},
      {"remind stores the last border", kRemind, {90, 1, 60}, -1, 0},
      {"empty: offered", kNothing, {90, 0, 60}, 0, 0},
      {"empty: offered each time", kNothing, {90, 0, 60}, 0, 0},
      {"cancel disables", kCancel, {90, 0, 60}, -1, 0},
      {"the window clears the flag", kClearDisable, {90, 0, 60}, 0, 0},
      {"a prompt is still open", kPromptOpen, {90, 0, 60}, -1, 0},
      {"prompt closed", kPromptClosed, {90, 0, 60}, 0, 0},
      {"a refill into a special state resets", kNothing, {90, 0xFD, 60}, -1, 20},
      {"falls again", kNothing, {90, 15, 60}, 20, 20},
      {"remind after the refill", kRemind, {90, 14, 60}, -1, 10},
      {"refill to 100 resets to the first border", kNothing, {90, 100, 60}, -1, 20},
      {"a refill with another ink low stores its border", kNothing, {95, 100, 12}, -1, 10},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    switch (s.before) {
      // Stores the border that follows the last offer: 20 leads to 10, 10 to 5, and 5 to 0. back()
      // needs an earlier offer, so a reminder step may only stand after a step that made one.
      case kRemind: state.StoreAll(state.offers.back() == 20 ? 10 : state.offers.back() == 10 ? 5 : 0); break;
      case kCancel: state.values[L"InkOrderDisable"] = 1; break;
      case kClearDisable: state.values[L"InkOrderDisable"] = 0; break;
      case kPromptOpen: state.promptOpen = 1; break;
      case kPromptClosed: state.promptOpen = 0; break;
      case kNothing: break;
    }
    // The count is taken after the step's preparation and right before the decision, so the
    // difference shows exactly what this one decision offered.
    const size_t offersBefore = state.offers.size();
    const InkOrderDecision d = DecideInkOrder(state, Status(s.remain));
    if (s.offer < 0) {
      EXPECT_EQ(state.offers.size(), offersBefore);
      EXPECT_FALSE(d.offered);
    } else {
      ASSERT_EQ(state.offers.size(), offersBefore + 1);
      EXPECT_EQ(state.offers.back(), static_cast<uint32_t>(s.offer));
    }
    EXPECT_EQ(state.GetInkOrderLevel(), s.storedAfter);
    // The last levels are stored in steps without an offer as well, including those stopped by the
    // disable flag or an open prompt. A refill during that time would otherwise be measured
    // against an outdated reading.
    for (size_t i = 0; i < s.remain.size(); ++i) EXPECT_EQ(state.values[InkOrderLastName(i)], s.remain[i]);
  }
}

// Two empty inks at a stored level of 20 would be offered at once; with the switch off the
// decision ends before it touches the state.
TEST(InkOrderDecisionTest, OffersOffNothingIsReadOrWritten) {
  FakeState state;
  state.enable = false;
  state.StoreAll(20);
  const InkOrderDecision d = DecideInkOrder(state, Status({0, 0}));
  EXPECT_FALSE(d.enabled);
  EXPECT_TRUE(state.offers.empty());
  // count() is used because operator[] would create the entry whose absence is being checked.
  EXPECT_EQ(state.values.count(InkOrderLastName(0)), 0u);
}

TEST(InkOrderDecisionTest, InkCountsBeyondTheSlotsAndTheStoredInks) {
  FakeState state;
  state.StoreAll(20);
  // Ten inks with the tenth low: the minimum sees all ten, lasts only eight.
  StatusBuff s = Status({90, 90, 90, 90, 90, 90, 90, 90, 90, 9});
  // The tenth ink's 9 sets the minimum, while last levels are kept for InkOrderLast_1 to
  // InkOrderLast_8 only.
  EXPECT_EQ(DecideInkOrder(state, s).minimum, 9u);
  EXPECT_EQ(state.values.count(InkOrderLastName(7)), 1u);
  EXPECT_EQ(state.values.count(InkOrderLastName(8)), 0u);
  // A count past the record's slots reads no byte beyond them.
  s.byInkCount = 200;
  EXPECT_EQ(DecideInkOrder(state, s).minimum, 9u);
  // Nine inks, the ninth in a special state above any last level: no
  // refill, since only the first eight inks keep one.
  FakeState nine;
  nine.StoreAll(10);
  // Were the ninth ink compared with the default last level of 100, its 253 would count as a rise,
  // and the minimum of 90 would reset the stored 10 to 20.
  EXPECT_FALSE(DecideInkOrder(nine, Status({90, 90, 90, 90, 90, 90, 90, 90, 0xFD})).refill);
  EXPECT_EQ(nine.GetInkOrderLevel(), 10u);
}

// Levels never stored lie above every border: a full ink is not offered
// the empty prompt.
TEST(InkOrderDecisionTest, NoBorderAboveTheMinimumMakesNoOffer) {
  FakeState state;
  // 25 lies below the absent level 0xFFFFFFFF, but no border lies above 25, and the 0 returned for
  // that must not be taken as the empty border. With 15 the next border is 20 and the offer is
  // made.
  EXPECT_FALSE(DecideInkOrder(state, Status({25, 60})).offered);
  EXPECT_TRUE(DecideInkOrder(state, Status({15, 60})).offered);
  EXPECT_EQ(state.offers.back(), 20u);
}

// Ten inks go in and nine come out: the tenth level, 5, and its code 0x63 are dropped. Levels are
// written in hexadecimal, 0x64 as "64", but ink codes in decimal, 0x0F as "15". The /N line holds
// the colour code belonging to each ink code, such as 06 for 7 and 12 for 15.
TEST(InkOrderFileTest, NineLinesByteForByte) {
  StatusBuff s = Status({0x64, 0x0A, 0x00, 0xFD, 0x32, 1, 2, 3, 4, 5});
  const uint16_t codes[10] = {0x07, 0x0F, 0x0B, 0x0A, 0x06, 0x03, 0x04, 0x01, 0x05, 0x63};
  for (size_t i = 0; i < 10; ++i) s.wInkCode[i] = codes[i];
  const std::wstring text =
      InkOrderFileText({L"Printer A", L"Driver B", L"RKV-T100", L"USB001"}, kDefaultInkOrderBorders, 10, s);
  // The blank before the first six lines, its absence before the last three, and the bare line
  // feeds are part of the expected text.
  EXPECT_EQ(text,
            L" /A\n /T \"AUTO10\"\n /P \"Printer A\"\n /D \"Driver B\"\n /M \"RKV-T100\"\n /O \"USB001\"\n"
            L"/L \"640A00FD3201020304\"\n/N \"061201080502030104\"\n/IC \"071511100603040105\"\n");
  const std::vector<uint8_t> bytes = InkOrderFileBytes(L" /A\n");
  // Characters go out as two bytes, low byte first, without a byte order mark, and a zero
  // character ends the file.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{' ', 0, '/', 0, 'A', 0, '\n', 0, 0, 0}));
  // A level that is no border leaves the type empty; no inks, empty lists.
  EXPECT_EQ(InkOrderFileText({}, kDefaultInkOrderBorders, 7, Status({})),
            L" /A\n /T \"\"\n /P \"\"\n /D \"\"\n /M \"\"\n /O \"\"\n/L \"\"\n/N \"\"\n/IC \"\"\n");
}

}  // namespace
}  // namespace pellark
