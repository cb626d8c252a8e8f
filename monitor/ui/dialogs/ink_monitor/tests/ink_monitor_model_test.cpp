// The ink-monitor rules as tables: a slot's record through a series of
// statuses (new colour, refill, low twice, end after low, never a third),
// the monitors a status asks for, the launch file and the mutex name.
#include <gtest/gtest.h>

#include <vector>

#include "monitor/ui/dialogs/ink_monitor/ink_monitor_model.h"
#include "monitor/ui/dialogs/ink_monitor/tests/ink_statuses.h"

namespace pellark {
namespace {

// Checks the decisions behind the ink popups on plain values. A status becomes a list of requests,
// each a kind and a slot, and each slot keeps a record that says whether such a request may still
// start a monitor. The record is first updated with the slot's ink letters and remain, then asked
// for permission, and marked only once a monitor has started. The last tests cover the strings
// built from an allowed request: the launch text, the mutex name and the registry path. Table
// loops trace their row, so a failure shows which one broke.
TEST(InkMonitorRules, LettersOfTheInkCodes) {
  const struct {
    // The whole 16-bit code counts: 0x105 shares its low byte with 0x05 but must give null, not
    // "Y".
    uint16_t code;
    const wchar_t* letters;
  } rows[] = {{0x05, L"Y"}, {0x01, L"BK"}, {0x06, L"LC"}, {0x07, L"LM"}, {0x04, L"M"}, {0x03, L"C"},
              {0x00, nullptr}, {0x02, nullptr}, {0x08, nullptr}, {0x105, nullptr}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.code);
    const wchar_t* letters = InkLettersOf(row.code);
    if (!row.letters) {
      EXPECT_EQ(letters, nullptr);
    } else {
      ASSERT_NE(letters, nullptr);
      EXPECT_STREQ(letters, row.letters);
    }
  }
}

// Negative counts give 0 and 11 is the first value cut to 10, so the result can bound a loop over
// the ten slots.
TEST(InkMonitorRules, SlotCountIsClampedToTheRecord) {
  EXPECT_EQ(InkMonitorSlotCount(-1), 0u);
  EXPECT_EQ(InkMonitorSlotCount(0), 0u);
  EXPECT_EQ(InkMonitorSlotCount(4), 4u);
  EXPECT_EQ(InkMonitorSlotCount(10), 10u);
  EXPECT_EQ(InkMonitorSlotCount(11), 10u);
  EXPECT_EQ(InkMonitorSlotCount(1000), 10u);
}

// One slot through a run of statuses: each step's remain, what the record
// holds afterwards, and whether a low or an end monitor may then start.
TEST(InkMonitorRules, OneSlotThroughARunOfStatuses) {
  struct Step {
    const char* name;
    const wchar_t* letters;
    uint8_t remain;
    const wchar_t* started;  // the monitor that starts after the step, if allowed (null: none asked)
    InkSlotRecord after;
    bool startedNow;
  };
  // The rows form one history and cannot be reordered: each expected record builds on the one
  // before. The last three numbers of a record are the remain, the popup state (0 none, 1 low, 2
  // end) and the switch-off flag.
  const Step steps[] = {
      {"first sight: a fresh record", L"C", 40, nullptr, {L"C", 40, 0, 0}, false},
      {"low: the monitor starts", L"C", 10, kInkMonitorLow, {L"C", 10, 1, 0}, true},
      {"low again: not a second time", L"C", 10, kInkMonitorLow, {L"C", 10, 1, 0}, false},
      {"lower still, low: not again", L"C", 5, kInkMonitorLow, {L"C", 5, 1, 0}, false},
      {"end after low: starts again", L"C", 0, kInkMonitorEnd, {L"C", 0, 2, 0}, true},
      {"end again: never a third", L"C", 0, kInkMonitorEnd, {L"C", 0, 2, 0}, false},
      {"low after end: nothing", L"C", 0, kInkMonitorLow, {L"C", 0, 2, 0}, false},
      {"a marker keeps the remain", L"C", kRemainNotAvailable, nullptr, {L"C", 0, 2, 0}, false},
      {"refill to 80: shown is cleared", L"C", 80, nullptr, {L"C", 80, 0, 0}, false},
      {"low after the refill: starts", L"C", 10, kInkMonitorLow, {L"C", 10, 1, 0}, true},
      {"another colour: afresh, then its remain", L"LM", 60, nullptr, {L"LM", 60, 0, 0}, false},
  };
  // Declared outside the loop so that every step starts from the record the previous one left.
  InkSlotRecord record;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // The update comes before the permission check because it may clear the popup state: the rise
    // from 0 to 80 takes popup from 2 to 0, which lets the next low start a monitor.
    record = UpdateInkSlot(record, step.letters, step.remain);
    bool started = false;
    if (step.started && InkPopupAllowed(record, step.started)) {
      // Marked only after permission. Marking a refused low after an end would take popup from 2
      // back to 1, and the end monitor could start again.
      record.popup = InkPopupAfter(step.started);
      started = true;
    }
    EXPECT_EQ(started, step.startedNow);
    EXPECT_EQ(record.color, step.after.color);
    EXPECT_EQ(record.inkRemain, step.after.inkRemain);
    EXPECT_EQ(record.popup, step.after.popup);
    EXPECT_EQ(record.isPopup, step.after.isPopup);
  }
}

TEST(InkMonitorRules, ANewCartridgeOfAnotherColourResetsTheSlot) {
  const InkSlotRecord before{L"Y", 3, kInkPopupEnd, 1};
  // The marker is not a level, so the reset record keeps a remain of 100 instead of storing it.
  // The change from Y to M also clears the switch-off flag.
  const InkSlotRecord marker = UpdateInkSlot(before, L"M", kRemainNoCartridge);
  EXPECT_EQ(marker.color, L"M");
  EXPECT_EQ(marker.inkRemain, 100u);
  EXPECT_EQ(marker.popup, kInkPopupNone);
  EXPECT_EQ(marker.isPopup, 0u);
  // The same colour at the same level keeps what was shown and switched off.
  const InkSlotRecord same = UpdateInkSlot(before, L"Y", 3);
  EXPECT_EQ(same.popup, kInkPopupEnd);
  EXPECT_EQ(same.isPopup, 1u);
}

TEST(InkMonitorRules, PopupCheck) {
  struct Row {
    InkSlotRecord record;
    const wchar_t* kind;
    bool allowed;
  };
  // Low needs popup 0, while end is still allowed at 1 and refused at 2. Any nonzero switch-off
  // flag refuses, 7 as well as 1. An empty kind passes even at popup 2, and an unknown kind is
  // refused even on a fresh record.
  const Row rows[] = {
      {{L"C", 10, 0, 0}, kInkMonitorLow, true},  {{L"C", 10, 1, 0}, kInkMonitorLow, false},
      {{L"C", 10, 2, 0}, kInkMonitorLow, false}, {{L"C", 0, 0, 0}, kInkMonitorEnd, true},
      {{L"C", 0, 1, 0}, kInkMonitorEnd, true},   {{L"C", 0, 2, 0}, kInkMonitorEnd, false},
      {{L"C", 0, 0, 1}, kInkMonitorEnd, false},  {{L"C", 0, 0, 7}, kInkMonitorLow, false},
      {{L"C", 0, 2, 0}, L"", true},              {{L"C", 0, 0, 0}, L"X", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "popup " << row.record.popup << " off " << row.record.isPopup << " kind "
                                    << (row.kind[0] ? static_cast<char>(row.kind[0]) : '-'));
    EXPECT_EQ(InkPopupAllowed(row.record, row.kind), row.allowed);
  }
  EXPECT_EQ(InkPopupAfter(kInkMonitorLow), kInkPopupLow);
  EXPECT_EQ(InkPopupAfter(kInkMonitorEnd), kInkPopupEnd);
}

TEST(InkMonitorRules, RequestsOfAStatus) {
  using R = std::vector<InkMonitorRequest>;
  struct Row {
    const char* name;
    StatusBuff status;
    // Remains not listed in a row are zero in the status, so this count alone keeps slots 4 to 9
    // from being requested as empty.
    size_t slots;
    R expected;
  };
  // A low warning carries its slot as an offset from 0x10: 0x12 is slot 2. 0x0F lies just below
  // that range, and 0x14 means slot 4, which a four-slot model lacks.
  const Row rows[] = {
      {"nothing to say", InkStatus(0, {50, 50, 50, 50}, {}), 4, {}},
      {"ink end: every empty slot", InkStatus(0x05, {0, 50, 0, 50}, {}), 4, {{L"E", 0}, {L"E", 2}}},
      {"empty slots without the ink-end error", InkStatus(0x04, {0, 50, 0, 50}, {}), 4, {}},
      {"warnings in their order", InkStatus(0, {5, 50, 5, 50}, {0x12, 0x10}), 4, {{L"L", 2}, {L"L", 0}}},
      {"end first, then the lows", InkStatus(0x05, {0, 5, 50, 50}, {0x11}), 4, {{L"E", 0}, {L"L", 1}}},
      {"other warnings are no ink", InkStatus(0, {50, 50, 50, 50}, {0x04, 0x20, 0x0F}), 4, {}},
      {"a slot beyond the model's count", InkStatus(0x05, {50, 50, 50, 50, 0}, {0x14}), 4, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Vector equality also checks the order of the requests.
    EXPECT_EQ(PlanInkMonitorRequests(row.status, row.slots), row.expected);
  }
}

TEST(InkMonitorRules, ARecordWithMoreWarningsOrSlotsThanItHoldsIsReadWithinIt) {
  StatusBuff s = InkStatus(0x05, {}, {});
  // Set by hand to claim more warnings than the array holds; the reader must stop at the array's
  // end.
  s.byWarningCount = 255;
  for (auto& w : s.byWarning) w = 0x11;
  const std::vector<InkMonitorRequest> requests = PlanInkMonitorRequests(s, 400);
  // Ten empty slots, then one low per warning the record holds.
  ASSERT_EQ(requests.size(), kInkSlots + kWarnings);
  // Ends fill indexes 0 to 9, so the last of them is slot 9. The repeated 0x11 warnings are not
  // merged: each adds its own low request for slot 1.
  EXPECT_EQ(requests[kInkSlots - 1], (InkMonitorRequest{L"E", 9}));
  EXPECT_EQ(requests.back(), (InkMonitorRequest{L"L", 1}));
}

TEST(InkMonitorRules, LaunchFileText) {
  const InkMonitorNames names{L"\\\\server\\Wide one", L"RKV Driver", L"USB001:", L"RKV-T100"};
  std::wstring text, missing;
  ASSERT_TRUE(InkMonitorLaunchText(names, kInkMonitorLow, 3, text, missing));
  EXPECT_EQ(text,
            L"/PPOP\n /p\"\\\\server\\Wide one\"\n /d\"RKV Driver\"\n /o\"USB001:\"\n /m\"RKV-T100\"\n"
            L" /PS \"L\"\n /X \"03\"\n");
  EXPECT_TRUE(missing.empty());
}

TEST(InkMonitorRules, LaunchFileRefusals) {
  struct Row {
    const char* name;
    InkMonitorNames names;
    const wchar_t* kind;
    const wchar_t* missing;
  };
  // Names are checked in the order printer, driver, port, model. A quote is refused with no
  // missing name reported, since it would close the quoted value early and the rest would read as
  // further options, here a second /X line.
  const Row rows[] = {
      {"no printer", {L"", L"D", L"O", L"M"}, L"E", L"Printer Name don't find"},
      {"no driver", {L"P", L"", L"O", L"M"}, L"E", L"Driver Name don't find"},
      {"no port", {L"P", L"D", L"", L"M"}, L"E", L"Port Name don't find"},
      {"no model", {L"P", L"D", L"O", L""}, L"E", L"ModelID Name don't find"},
      {"the first missing is named", {L"", L"", L"", L""}, L"E", L"Printer Name don't find"},
      {"a quote in a name", {L"P\"\n /X \"07", L"D", L"O", L"M"}, L"E", L""},
      {"a quote in the kind", {L"P", L"D", L"O", L"M"}, L"E\"", L""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Starts non-empty to prove that a refusal clears the text.
    std::wstring text = L"x", missing;
    EXPECT_FALSE(InkMonitorLaunchText(row.names, row.kind, 0, text, missing));
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(missing, row.missing);
  }
}

TEST(InkMonitorRules, NamesOfTheMutexAndTheSlotKey) {
  // Backslashes become slashes because Windows reserves the backslash in mutex names for the
  // namespace prefix. The slot follows as two digits, so 2 becomes "02".
  EXPECT_EQ(InkMonitorMutexName(L"\\\\server\\printer", 2), L"//server/printer02");
  EXPECT_EQ(InkMonitorMutexName(L"Local", 9), L"Local09");
  EXPECT_EQ(InkSlotKeyPath(L"Software\\NAVIR\\RKV3\\Printer\\P1", 4),
            L"Software\\NAVIR\\RKV3\\Printer\\P1\\IC_JP\\PopupInk04");
}

}  // namespace
}  // namespace pellark
