/*
 * Checks the window's decision rules as plain function calls, with no window created. Most tests
 * are tables: a row holds inputs and expected results, and a loop feeds it to one function under a
 * trace naming the failing row. The dialog type numbers link them: 0 closes, 1 is the popup, 2
 * detail, 3 progress and 4 hidden progress. DecideDialogType picks such a type, and other
 * functions take one to derive follow-up actions, buttons, titles, position or view setup. Only
 * the sound rule carries state between calls, so its checks depend on their order.
 */
#include "monitor/ui/window/window_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "monitor/core/api/pellark_api.h"

namespace {

using namespace pellark;

// Builds the base input that tests then modify. The flags map onto the expected state word: the
// high part is 0x100 when neither place holds a job, 0x400 when just the meter does, and 0x200
// when both do. The low byte is 1 for normal and 2 for error. Input(2, false, false, true)
// therefore gives 0x401.
DialogConditionInput Input(int type, bool error, bool copyJob, bool meterJob) {
  DialogConditionInput in;
  in.currentType = type;
  in.errorStatus = error;
  in.copyHoldsJob = copyJob;
  in.meterHoldsJob = meterJob;
  // The two numbers differ on purpose, so an error counts as new unless a test makes them equal. A
  // hidden window pops up for a new error but stays hidden for a repeated one.
  in.statusNo = 100;
  in.previousStatusNo = 101;
  return in;
}

TEST(WindowModel, ConditionTableRows) {
  struct Row {
    const char* name;
    DialogConditionInput in;
    uint32_t state;
    int row;
    int type;
  };
  // The modifiers take the input by value and return the changed copy, so they can be nested, as
  // in help(dismissed(...)), without touching another row's input.
  auto dismissed = [](DialogConditionInput in) {
    in.dismissed = true;
    return in;
  };
  auto same = [](DialogConditionInput in) {
    in.previousStatusNo = in.statusNo;
    return in;
  };
  auto help = [](DialogConditionInput in) {
    in.helpWindow = true;
    return in;
  };
  // Order matters in the table under test, since an input can fit several rows and the first fit
  // decides. A hidden window with a waiting error stops at row 3 (type 4) if the number is
  // unchanged, and goes on to row 4 (type 1) if it is new. With the help window open but nothing
  // dismissed, a ready printer passes rows 6 and 7 and ends at row 8.
  const std::vector<Row> rows = {
      {"detail, normal, waiting, dismissed hides", dismissed(Input(2, false, false, true)), 0x401, 0, 4},
      {"progress, normal, waiting, dismissed hides", dismissed(Input(3, false, false, true)), 0x401, 1, 4},
      {"hidden stays hidden while waiting", Input(4, false, false, true), 0x401, 2, 4},
      {"hidden, same error number stays hidden", same(Input(4, true, false, true)), 0x402, 3, 4},
      {"hidden, new error number pops up", Input(4, true, false, true), 0x402, 4, 1},
      {"popup keeps its waiting error", Input(1, true, false, true), 0x402, 5, 1},
      {"ready, dismissed, help open: hidden", help(dismissed(Input(2, false, false, false))), 0x101, 6, 4},
      {"ready and dismissed closes", dismissed(Input(2, false, false, false)), 0x101, 7, 0},
      {"ready keeps detail", Input(2, false, false, false), 0x101, 8, 2},
      {"ready error shows detail", Input(3, true, false, false), 0x102, 9, 2},
      {"cleared while printing: progress", Input(1, false, true, true), 0x201, 10, 3},
      {"error while printing: popup", Input(1, true, true, true), 0x202, 11, 1},
      {"detail, waiting, not dismissed", Input(2, false, false, true), 0x401, 12, 2},
      {"detail, waiting error", Input(2, true, false, true), 0x402, 13, 2},
      {"help window alone does not match row 7", help(Input(2, false, false, false)), 0x101, 8, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    DialogCondition c = DecideDialogType(r.in);
    EXPECT_EQ(c.stateWord, r.state);
    // The row is checked as well as the type because different rows give the same type: rows 0 to
    // 3 and row 6 each give 4. A reordered table could otherwise pass unnoticed.
    EXPECT_EQ(c.rowReached, r.row);
    EXPECT_EQ(c.newType, r.type);
    EXPECT_FALSE(c.popupOverride);
  }
}

TEST(WindowModel, TypeRowsApplyOnlyToTheirType) {
  // A type no row names falls through to the rows for any type.
  DialogConditionInput in = Input(7, false, false, true);
  in.dismissed = true;
  DialogCondition c = DecideDialogType(in);
  EXPECT_EQ(c.stateWord, 0x401u);
  EXPECT_EQ(c.newType, 2);  // row 13 is for any type
  // The same input is reused, so dismissed is still set here. With type 4 and an unchanged error
  // number, the row for hidden windows applies again and the window stays hidden.
  in.currentType = 4;
  in.errorStatus = true;
  in.previousStatusNo = in.statusNo;
  EXPECT_EQ(DecideDialogType(in).newType, 4);
}

// The wait reason together with status 85, 86 or 87 overrides the table. The input says no error
// and holds a job in both places, which otherwise gives 0x201 and progress, yet the result is an
// error state and a popup from each of the four types.
TEST(WindowModel, PaperNearEndWaitAlwaysPopsUp) {
  for (int32_t number : {85, 86, 87}) {
    for (int type : {1, 2, 3, 4}) {
      // Packs both loop variables into one trace number: status 86 with type 3 shows as 863.
      SCOPED_TRACE(number * 10 + type);
      DialogConditionInput in = Input(type, false, true, true);
      in.statusNo = number;
      in.waitReason = kWaitRemainPaper;
      DialogCondition c = DecideDialogType(in);
      EXPECT_TRUE(c.popupOverride);
      // Only the low byte is compared, the normal or error part. The job part above it is left
      // open here.
      EXPECT_EQ(c.stateWord & 0xFF, kStateError);
      EXPECT_EQ(c.newType, RKV_DLGTYPE_POPUP);
    }
  }
  // 84 lies just below the range, so the wait reason alone does not force a popup. The table then
  // decides as usual: no job and no error keeps the detail window.
  DialogConditionInput other = Input(2, false, false, false);
  other.statusNo = 84;
  other.waitReason = kWaitRemainPaper;
  EXPECT_FALSE(DecideDialogType(other).popupOverride);
  EXPECT_EQ(DecideDialogType(other).newType, 2);
}

TEST(WindowModel, WaitWhilePrintingInPopup) {
  struct Row {
    const char* name;
    int type;
    bool meterJob;
    uint32_t state;
    int newType;
  };
  // Here the copy holds the job and wait reason 0x4 is set. In type 1 the meter decides: empty
  // means ready (0x101), which leads to detail, while a held job turns the usual 0x201 into 0x202
  // and keeps the popup. In type 2 the state stays 0x201 and progress follows.
  const std::vector<Row> rows = {
      {"meter empty: the job is over", 1, false, 0x101, 2},
      {"meter holds the job: an error to show", 1, true, 0x202, 1},
      {"only in type 1: detail stays printing", 2, true, 0x201, 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    DialogConditionInput in = Input(r.type, false, true, r.meterJob);
    in.waitReason = 0x4;
    DialogCondition c = DecideDialogType(in);
    EXPECT_EQ(c.stateWord, r.state);
    EXPECT_EQ(c.newType, r.newType);
  }
}

TEST(WindowModel, WhatFollowsADecision) {
  struct Row {
    const char* name;
    ConditionFollowInput in;
    // The expected flags stand in this order at the end of each row, so a new flag has to be added
    // in the same place in every row.
    bool waitError, postWait, close, change, showFirst, stopGrace;
  };
  auto in = [](int current, int next, bool waitDialog, bool error, uint32_t wait, bool hidden, int32_t number) {
    ConditionFollowInput i;
    i.currentType = current;
    i.newType = next;
    i.waitDialog = waitDialog;
    i.errorStatus = error;
    i.waitReason = wait;
    i.windowHidden = hidden;
    i.statusNo = number;
    return i;
  };
  // Each row isolates one condition. An error is sent to the wait dialog only if there is one;
  // hold 4 is asked again once the error is gone. A new type of 0 closes and does not count as a
  // type change. Changing to popup or progress stops the grace timer, changing to detail does not.
  // Showing the window first depends on the status number too: 20 does it, 34 with otherwise equal
  // inputs does not.
  const std::vector<Row> rows = {
      {"same type, nothing else", in(2, 2, false, false, 0, false, 1), false, false, false, false, false, false},
      {"error with a wait dialog", in(1, 1, true, true, 4, false, 34), true, false, false, false, false, false},
      {"hold 4 asked again once the error clears", in(3, 3, false, false, 4, false, 1), false, true, false, false,
       false, false},
      {"hold 4 still in error", in(1, 1, false, true, 4, false, 34), false, false, false, false, false, false},
      {"other holds are not asked again", in(3, 3, false, false, 2, false, 1), false, false, false, false, false,
       false},
      {"close", in(2, 0, false, false, 0, false, 1), false, false, true, false, false, false},
      {"to detail keeps the grace timer", in(4, 2, false, false, 0, false, 1), false, false, false, true, false,
       false},
      {"to progress stops it", in(2, 3, false, false, 0, false, 1), false, false, false, true, false, true},
      {"popup over a hidden wait dialog's window", in(4, 1, true, false, 0, true, 20), false, false, false, true,
       true, true},
      {"only for 20 and 32", in(4, 1, true, false, 0, true, 34), false, false, false, true, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const ConditionFollow f = FollowCondition(r.in);
    EXPECT_EQ(f.sendWaitDialogError, r.waitError);
    EXPECT_EQ(f.postProgressWait, r.postWait);
    EXPECT_EQ(f.close, r.close);
    EXPECT_EQ(f.changeType, r.change);
    EXPECT_EQ(f.showFirst, r.showFirst);
    EXPECT_EQ(f.stopGrace, r.stopGrace);
  }
}

TEST(WindowModel, SecondWindowReachesTheFirst) {
  const uint8_t job[] = {12, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  // The first four bytes are the block's own size, lowest byte first. The job block says 12 and is
  // 12 bytes long; this one claims 65535 but has 8, so the copy must be bounded by the size passed
  // in, or it would read past the array.
  const uint8_t lying[] = {0xFF, 0xFF, 0, 0, 1, 2, 3, 4};
  SecondWindowAction popup = ReachFirstWindow(1, nullptr, 0);
  EXPECT_TRUE(popup.sendPopup);
  EXPECT_FALSE(popup.postDetail || popup.copyData);
  // Type 2 gets the same job data as type 3 below, but only a post to the first window results.
  // The data is copied for progress alone.
  SecondWindowAction detail = ReachFirstWindow(2, job, sizeof job);
  EXPECT_TRUE(detail.postDetail);
  EXPECT_FALSE(detail.sendPopup || detail.copyData);
  SecondWindowAction progress = ReachFirstWindow(3, job, sizeof job);
  EXPECT_TRUE(progress.copyData);
  EXPECT_EQ(progress.copyDataBytes, 12u);
  SecondWindowAction bounded = ReachFirstWindow(3, lying, sizeof lying);
  EXPECT_TRUE(bounded.copyData);
  EXPECT_EQ(bounded.copyDataBytes, sizeof lying) << "never more than the caller gave";
  EXPECT_FALSE(ReachFirstWindow(3, job, 3).copyData) << "job data of 3 bytes or less is not kept";
  EXPECT_FALSE(ReachFirstWindow(3, nullptr, 0).copyData);
}

TEST(WindowModel, MenuAfterSizeAndStaticBrushes) {
  const SizeMenu minimized = MenuAfterSize(true, 3);
  EXPECT_TRUE(minimized.restoreEnabled);
  EXPECT_TRUE(minimized.minimizeGrayed);
  EXPECT_FALSE(minimized.renewTitle);
  // A window that is not minimized can be minimized only in type 3; types 4 and 1 below keep the
  // item grayed. The title is renewed here because a minimized progress window may carry a
  // percentage that has to go.
  const SizeMenu progress = MenuAfterSize(false, 3);
  EXPECT_FALSE(progress.restoreEnabled);
  EXPECT_FALSE(progress.minimizeGrayed);
  EXPECT_TRUE(progress.renewTitle);
  EXPECT_TRUE(MenuAfterSize(false, 4).minimizeGrayed);
  EXPECT_TRUE(MenuAfterSize(false, 1).minimizeGrayed);

  EXPECT_EQ(BrushForStatic(388), StaticBrush::kYellow);
  for (int white : {384, 359, 367, 30601, 30602, 1900, 1908, 317}) {
    SCOPED_TRACE(white);
    EXPECT_EQ(BrushForStatic(white), StaticBrush::kWhite);
  }
  // The ids are matched one by one, not by range: 1904 and 1907 lie between the white 1900 and
  // 1908, and 358 is next to the white 359, yet they get the views' brush. An unknown id such as 0
  // does too.
  for (int views : {358, 368, 1904, 1907, 389, 0}) {
    SCOPED_TRACE(views);
    EXPECT_EQ(BrushForStatic(views), StaticBrush::kViews);
  }
}

TEST(WindowModel, CommunicationErrorNumbers) {
  struct Row {
    int reason;
    int32_t value;
    bool offline;
    bool enableErr;
    bool grace;
    int32_t number;
    // Goes together with number 1000 in these rows; the error numbers 16, 21, 22 and 72 leave it
    // false.
    bool channelZero;
  };
  // For reasons 2 and 3 the values -2, -3 and -4 fix the number (16, 22, 72) whatever the flags in
  // these rows. Value -1 leaves it to the flags: offline gives 72, else enableErr gives 22, else
  // 21. Grace replaces only that last 21 with 1000, so an error with a known cause still shows at
  // once. For reason 4 the flags decide even for -3, -4 and -5.
  const std::vector<Row> rows = {
      {1, 0, false, false, false, 1000, true},  // the printing side is still searching
      {2, -2, false, false, false, 16, false},  {3, -2, true, true, true, 16, false},
      {2, -3, false, false, false, 22, false},  {3, -4, false, false, false, 72, false},
      {3, -1, false, false, false, 21, false},  {3, -1, false, true, false, 22, false},
      {3, -1, true, true, false, 72, false},    {1, -1, false, false, false, 21, false},
      {1, 1, false, false, false, 21, false},   {2, -1, false, false, true, 1000, true},
      {3, -1, false, true, true, 22, false},    {3, -4, false, false, true, 72, false},
      {4, -1, false, false, false, 21, false},  {4, -3, false, false, false, 21, false},
      {4, -4, false, true, false, 22, false},   {4, -5, true, false, false, 72, false},
      {4, -1, false, false, true, 1000, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "reason " << r.reason << " value " << r.value << " offline " << r.offline
                                    << " err " << r.enableErr << " grace " << r.grace);
    FallbackStatus s = CommErrorStatus(r.reason, r.value, r.offline, r.enableErr, r.grace);
    EXPECT_EQ(s.number, r.number);
    EXPECT_EQ(s.channelZero, r.channelZero);
  }
}

TEST(WindowModel, PaperNearEndAndErrorStatus) {
  // 82, 83 and 84 each move up by 3, to the numbers that force a popup in the paper near-end test.
  // Anything else gives 0, including 85, so the result must not be mapped a second time.
  const int32_t numbers[][2] = {{82, 85}, {83, 86}, {84, 87}, {81, 0}, {85, 0}, {0, 0}, {-1, 0}};
  for (const auto& n : numbers) {
    SCOPED_TRACE(n[0]);
    EXPECT_EQ(PaperNearEndNumber(n[0]), n[1]);
  }
  // Both flags must be true for a number to count as an error, and the numbers in the loop below
  // are exempt even then.
  EXPECT_TRUE(IsErrorStatusRule(true, true, 34));
  EXPECT_FALSE(IsErrorStatusRule(false, true, 34));
  EXPECT_FALSE(IsErrorStatusRule(true, false, 34));
  for (int32_t quiet : {20, 21, 32}) {
    SCOPED_TRACE(quiet);
    EXPECT_FALSE(IsErrorStatusRule(true, true, quiet));
  }
}

TEST(WindowModel, ButtonSetsPerType) {
  struct Row {
    int type;
    int32_t buttons;
    int32_t extra;
    bool reset;
    bool shown;
    int32_t outButtons;
    int32_t outExtra;
  };
  // Type 1 passes its buttons through unchanged. Type 2 reduces several sets to 1600: 1612 and
  // 1601 do so directly, 1606 only when a reset is offered, while 1603 stays. The extra button is
  // judged separately: 1605 and 1608 survive in type 2, 1616 is dropped.
  const std::vector<Row> rows = {
      {1, 1612, 0, false, true, 1612, 0},   {2, 1612, 0, false, true, 1600, 0},
      {1, 1601, 1605, false, true, 1601, 1605}, {2, 1601, 1605, false, true, 1600, 1605},
      {2, 1606, 0, false, true, 1606, 0},   {2, 1606, 0, true, true, 1600, 0},
      {1, 1606, 0, true, true, 1606, 0},    {1, 1600, 1616, false, true, 1600, 1616},
      {2, 1600, 1616, false, true, 1600, 0}, {2, 1603, 1608, false, true, 1603, 1608},
      {3, 1612, 0, false, false, 0, 0},     {4, 1612, 0, false, false, 0, 0},
      {0, 1612, 0, false, false, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "type " << r.type << " set " << r.buttons << " extra " << r.extra);
    ShownButtons out;
    // Cleared before the call, so the zeros expected for types 3, 4 and 0 hold whether the
    // function writes them or leaves the output alone.
    out.buttons = 0;
    out.extra = 0;
    EXPECT_EQ(ButtonsForType(r.type, r.buttons, r.extra, r.reset, &out), r.shown);
    EXPECT_EQ(out.buttons, r.outButtons);
    EXPECT_EQ(out.extra, r.outExtra);
  }
}

TEST(WindowModel, EscapeAndTheFocusOfLastResort) {
  // Escape works the button only when it means plain close and is open. For the cancel and stop
  // sets it does nothing, so a key press cannot end a job by accident.
  const struct {
    int32_t buttons;
    bool closeOpen;
    bool presses;
  } escapes[] = {{IDS_CLOSE_ONLY, true, true},  {IDS_CLOSE_ONLY, false, false}, {IDS_INK_CANCEL, true, false},
                 {IDS_STOP, true, false},       {IDS_INK_STOPRESET, true, false}};
  for (const auto& r : escapes) {
    EXPECT_EQ(EscapePressesClose(r.buttons, r.closeOpen), r.presses) << r.buttons << " open " << r.closeOpen;
  }
  // These are the Win32 bits WS_TABSTOP, WS_CHILD and WS_VISIBLE. A control needs the tab stop and
  // must be both visible and enabled; each later row lacks exactly one of the three.
  constexpr uint32_t kTabStop = 0x00010000, kChild = 0x40000000, kVisible = 0x10000000;
  const struct {
    uint32_t style;
    bool visible, enabled, takes;
  } controls[] = {{kChild | kVisible | kTabStop, true, true, true},
                  {kChild | kVisible, true, true, false},  // a label, a group box, an ink meter
                  {kChild | kTabStop, false, true, false},
                  {kChild | kVisible | kTabStop, true, false, false}};
  for (const auto& c : controls) {
    EXPECT_EQ(TakesFocus(c.style, c.visible, c.enabled), c.takes) << std::hex << c.style << " " << c.visible << c.enabled;
  }
}

TEST(WindowModel, Titles) {
  // Only type 3 joins document and port; the rest, hidden type 4 included, use the status form. An
  // empty name falls back to the port, without a leftover separator.
  EXPECT_EQ(MakeTitle(3, L"Plotter", L"USB001", L"Status"), L"Plotter - USB001");
  EXPECT_EQ(MakeTitle(3, L"", L"USB001", L"Status"), L"USB001");
  EXPECT_EQ(MakeTitle(1, L"Plotter", L"USB001", L"Status"), L"Status : Plotter");
  EXPECT_EQ(MakeTitle(2, L"", L"USB001", L"Status"), L"Status : USB001");
  EXPECT_EQ(MakeTitle(4, L"Plotter", L"USB001", L"Status"), L"Status : Plotter");
}

TEST(WindowModel, ProgressCaptionPrefix) {
  struct Row {
    uint32_t done, total;
    const wchar_t* text;
  };
  // The percentage is done x 100 / total: 3 of 12 gives 25. A total of 0 gives no prefix, which
  // also avoids dividing by zero, and 9 of 5 would be 180 without the cap. 50000000 x 100 is
  // 5000000000, more than a 32-bit value holds, so the product needs 64 bits. The trailing space
  // lets the caption follow directly.
  const std::vector<Row> rows = {
      {3, 12, L"(25%) "},          {0, 5, L"(0%) "},    {5, 5, L"(100%) "},
      {7, 0, L""},                 {9, 5, L"(100%) "},  // more done than counted stays at 100
      {50000000, 100000000, L"(50%) "},                 // done x 100 passes 32 bits
      {0xFFFFFFFFu, 0xFFFFFFFFu, L"(100%) "},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.done << " of " << r.total);
    EXPECT_EQ(ProgressCaptionPrefix(r.done, r.total), r.text);
  }
}

TEST(WindowModel, RememberedPosition) {
  const ScreenMetrics screen{1024, 740, 20};  // area 1024 x 760
  struct Row {
    const char* name;
    // Unsigned like the stored values, so a negative coordinate arrives as its two's complement
    // and has to be read back as signed.
    uint32_t x, y;
    int type;
    int32_t outX, outY;
  };
  // The window is 300 x 200. Its default place is the bottom right for types 3 and 4, at 1024 -
  // 300 = 724 and 760 - 200 = 560, and the centre otherwise, at 724 / 2 = 362 and 560 / 2 = 280. A
  // stored x is kept from -300 to 1024 and a y from -200 to 760, ends included. The axes are
  // corrected separately: x 1025 becomes 724 while y stays 20.
  const std::vector<Row> rows = {
      {"absent, progress: bottom right", kAbsentPosition, kAbsentPosition, 3, 1024 - 300, 760 - 200},
      {"absent, hidden progress: bottom right", kAbsentPosition, kAbsentPosition, 4, 724, 560},
      {"absent, popup: centre", kAbsentPosition, kAbsentPosition, 1, 362, 280},
      {"stored inside stays", 10, 20, 3, 10, 20},
      {"edges stay", 1024, 760, 2, 1024, 760},
      {"negative within the window size stays", static_cast<uint32_t>(-300), static_cast<uint32_t>(-200), 2,
       -300, -200},
      {"past the right edge", 1025, 20, 3, 724, 20},
      {"past the bottom", 10, 761, 3, 10, 560},
      {"far left", static_cast<uint32_t>(-301), 20, 2, 362, 20},
      {"far up", 10, static_cast<uint32_t>(-201), 2, 10, 280},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    WindowPosition p = RememberedPosition(r.x, r.y, r.type, 300, 200, screen);
    EXPECT_EQ(p.x, r.outX);
    EXPECT_EQ(p.y, r.outY);
  }
}

TEST(WindowModel, SoundOncePerSimpleNumber) {
  // One object serves the whole test, so each call depends on the number left by the one before.
  // Moving or removing a line changes the later results.
  SoundRule rule;
  EXPECT_TRUE(rule.Decide(true, true, true, 5));
  EXPECT_FALSE(rule.Decide(true, true, true, 5)) << "equal simple numbers sound once";
  EXPECT_FALSE(rule.Decide(true, true, false, 6)) << "no sound flag";
  EXPECT_EQ(rule.Last(), 6) << "remembered even without a sound";
  EXPECT_TRUE(rule.Decide(true, true, true, 5)) << "another number in between lets it sound again";
  EXPECT_FALSE(rule.Decide(false, true, true, 7)) << "not printing";
  // When nothing prints, the number is forgotten, not just silenced. That is why 5, the last
  // number that sounded, sounds again in the next call.
  EXPECT_EQ(rule.Last(), -1);
  EXPECT_TRUE(rule.Decide(true, true, true, 5));
  EXPECT_FALSE(rule.Decide(true, false, true, 5)) << "no player";
  EXPECT_TRUE(rule.Decide(true, true, true, 5)) << "a missing player forgets the number";
}

TEST(WindowModel, HostNameComparison) {
  uint8_t host[32] = {};
  std::memcpy(host, "HOSTA", 5);
  char job[32] = {};
  std::memcpy(job, "HOSTA", 5);
  char fullJob[32];
  std::memset(fullJob, 'H', sizeof fullJob);  // no terminator in its field
  uint8_t fullHost[32];
  std::memset(fullHost, 'H', sizeof fullHost);
  struct Row {
    const char* name;
    uint8_t mode;
    uint32_t length;
    const uint8_t* host;
    const char* job;
    bool match;
  };
  // Mode 1 compares exactly the given number of bytes: with 4, HOST is enough. A length above the
  // 32 bytes of a field is a mismatch, so nothing is read beyond it. Modes 0 and 2 compare texts
  // that end at a zero byte or, failing that, at the end of the field.
  const std::vector<Row> rows = {
      {"mode 1, first bytes equal", 1, 5, host, job, true},
      {"mode 1, prefix only", 1, 4, host, job, true},
      {"mode 1, the whole field", 1, 32, host, job, true},
      {"mode 1, longer than the fields", 1, 33, host, job, false},
      {"mode 1, a huge length from outside", 1, 0xFFFFFFFFu, host, job, false},
      {"mode 1, full fields without terminator", 1, 32, fullHost, fullJob, true},
      {"mode 1, differs", 1, 5, fullHost, job, false},
      {"texts equal", 0, 0, host, job, true},
      {"texts differ", 0, 0, host, fullJob, false},
      {"texts filling their fields", 2, 0, fullHost, fullJob, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(HostNameMatches(r.mode, r.length, r.host, 32, r.job, 32), r.match);
  }
}

TEST(WindowModel, JobDataBytesStayWithinTheBlock) {
  struct Row {
    std::vector<uint8_t> block;
    uint32_t bytes;
  };
  // The result is the smaller of the size in the first four bytes, lowest byte first, and the
  // bytes given. {0, 1, 0, 0} says 256 but 8 are there, so 8; a size of 6 in an 8-byte block gives
  // 6.
  const std::vector<Row> rows = {
      {{8, 0, 0, 0, 1, 2, 3, 4}, 8},
      {{6, 0, 0, 0, 1, 2, 3, 4}, 6},
      {{0, 1, 0, 0, 1, 2, 3, 4}, 8},           // says 256: at most what was given
      {{0xFF, 0xFF, 0xFF, 0xFF, 9, 9}, 6},
      {{4, 0, 0}, 0},                          // too small for the word
      {{}, 0},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    // data() of an empty vector may be null, so the last row also requires that the size is
    // checked before the pointer is read.
    EXPECT_EQ(JobDataBytes(rows[i].block.data(), rows[i].block.size()), rows[i].bytes);
  }
}

TEST(WindowModel, TypeSetups) {
  const TypeSetup popup = SetupForType(RKV_DLGTYPE_POPUP);
  EXPECT_FALSE(popup.views[kProgressView].show);
  EXPECT_TRUE(popup.views[kButtonView].show);
  EXPECT_TRUE(popup.minimizeGrayed);
  const TypeSetup hidden = SetupForType(RKV_DLGTYPE_HIDEPROGRESS);
  // Hidden progress still marks its progress view as shown but disabled, so its controls cannot be
  // worked while the window is hidden.
  EXPECT_TRUE(hidden.views[kProgressView].show);
  EXPECT_FALSE(hidden.views[kProgressView].enable);
  EXPECT_EQ(hidden.views[kSupportView].typeSetting, 4);
  EXPECT_TRUE(hidden.minimizeBox);
  const TypeSetup progress = SetupForType(RKV_DLGTYPE_PROGRESS);
  EXPECT_TRUE(progress.inkTankBySupport);
  EXPECT_TRUE(progress.closeGrayedAlways);
  // Types without a setup of their own fall back to the one for detail, and the log name does the
  // same. NONE and CLOSE therefore appear as detail in a log.
  for (int other : {RKV_DLGTYPE_NONE, RKV_DLGTYPE_CLOSE, RKV_DLGTYPE_DETAIL}) {
    SCOPED_TRACE(other);
    const TypeSetup d = SetupForType(other);
    EXPECT_EQ(d.views[kStatusView].typeSetting, 2);
    EXPECT_TRUE(d.views[kMaintenanceView].show);
    EXPECT_FALSE(d.views[kTipView].show);
    EXPECT_STREQ(DialogTypeLogName(other), L"RKV_DLGTYPE_DETAIL");
  }
}

// The window kinds a caller of PrStartView names are the window types the
// window opens with; the interface and the window's rules share one
// namespace, so their names must not clash.
TEST(WindowModel, StartViewKindsAreWindowTypes) {
  EXPECT_EQ(static_cast<int>(kViewPopup), RKV_DLGTYPE_POPUP);
  EXPECT_EQ(static_cast<int>(kViewDetail), RKV_DLGTYPE_DETAIL);
  EXPECT_EQ(static_cast<int>(kViewProgress), RKV_DLGTYPE_PROGRESS);
  // An index into TypeSetup::views, not a window type. kViewProgress above is a type with another
  // value, so swapping the two similar names would still compile in places but select the wrong
  // entry.
  EXPECT_EQ(kProgressView, 1);  // the container's second view
}

}  // namespace
