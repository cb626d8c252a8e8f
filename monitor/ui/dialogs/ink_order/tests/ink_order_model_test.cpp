// The prompt's rules by tables: answers and titles by order type, what each
// ink meter shows for a level (read back from the meter control's own
// state), the model check, the ink data read from a printer and the sector
// graph's geometry.
#include "monitor/ui/dialogs/ink_order/ink_order_model.h"

#include <gtest/gtest.h>

#include "monitor/resources/resource_ids.h"
#include "testing/harness/pellark/ink_order_fakes.h"
#include "ui/controls/ink_meter/ink_meter_state.h"

namespace pellark {
namespace {

// Pins which buttons and which title go with each order type. The later reminder is offered for
// the three low-ink types but not for the menu or the empty-ink type. The unknown types 2, 8 and
// -1 get no answers and no title, shown by an id of 0.
TEST(InkOrderModel, AnswersAndTitlesByOrderType) {
  struct Row {
    int type;
    InkOrderAnswers answers;
    int title, fallback;
  } rows[] = {
      {kOrderTypeMenu, {true, false, true}, 0, 0},
      {kOrderTypeAuto20, {true, true, true}, IDS_INKORDER_TITLE_LOW, IDS_INKORDER_TITLE_LOW_FALLBACK},
      {kOrderTypeAuto10, {true, true, true}, IDS_INKORDER_TITLE_LOW, IDS_INKORDER_TITLE_LOW_FALLBACK},
      {kOrderTypeAuto05, {true, true, true}, IDS_INKORDER_TITLE_LOW, IDS_INKORDER_TITLE_LOW_FALLBACK},
      {kOrderTypeAuto00, {true, false, true}, IDS_INKORDER_TITLE_OUT, IDS_INKORDER_TITLE_OUT_FALLBACK},
      {2, {false, false, false}, 0, 0},
      {8, {false, false, false}, 0, 0},
      {-1, {false, false, false}, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    const InkOrderAnswers a = AnswersForOrderType(row.type);
    EXPECT_EQ(a.buy, row.answers.buy);
    EXPECT_EQ(a.remind, row.answers.remind);
    EXPECT_EQ(a.cancel, row.answers.cancel);
    EXPECT_EQ(TitleForOrderType(row.type).primary, row.title);
    EXPECT_EQ(TitleForOrderType(row.type).fallback, row.fallback);
  }
  EXPECT_STREQ(ShutOffName(1), L"ENABLE");
  EXPECT_STREQ(ShutOffName(0), L"DISABLE");
  EXPECT_STREQ(ShutOffName(2), L"UNKNOWN");
}

// Every slash becomes one line break, with nothing trimmed or merged: "/a//" keeps its leading
// break and both trailing ones, and an empty text stays empty.
TEST(InkOrderModel, SecondTextOnLinesOfItsOwn) {
  EXPECT_EQ(SecondTextLines(L"T1234"), L"T1234");
  EXPECT_EQ(SecondTextLines(L"T12/T34"), L"T12\r\nT34");
  EXPECT_EQ(SecondTextLines(L"/a//"), L"\r\na\r\n\r\n");
  EXPECT_EQ(SecondTextLines(L""), L"");
}

// What the ink meter control shows after the prompt's messages for one ink,
// applied to the control's own state as its window procedure does.
controls::InkMeterState MeterAfter(bool valid, int colour, int quantity) {
  // The state is made for 14 inks, and slot 3 is used so that the level's index differs from index
  // 0, where the colour goes.
  controls::InkMeterState state = controls::NewInkMeterState(14);
  const int slot = 3;
  // Does what SendMeter does in the dialog, but applies the block straight to the state, with no
  // window involved. If the layout of the block changes in one place, the other has to follow.
  auto apply = [&](InkOrderMeterKind kind, int q) {
    const InkMeterMessage m = MeterMessageFor(kind, colour, slot, q);
    controls::InkMeterBlock block;
    block.values[0] = m.colour;
    block.values[m.slot] = m.level;
    block.slot = m.slot;
    block.parameter1 = m.parameter1;
    block.parameter2 = m.parameter2;
    block.parameter3 = m.parameter3;
    controls::ApplyInkMeterKind(state, m.meterKind, &block);
  };
  apply(kOrderMeterSetup, 0);  // as the prompt sets the meters up
  apply(kOrderMeterLevel, 0);
  // Runs after the set-up messages, as SetInkLevels runs after SetUpInkMeters; the expected values
  // are therefore the end state of the whole sequence, not of a single message.
  for (InkOrderMeterKind kind : InkLevelKinds(valid, quantity)) apply(kind, quantity);
  return state;
}

// Fixes the borders between the cases. A level of 20 has no badge, 19 down to 1 has the warning
// and 0 the error. Quantities that stand for a state, and -1, show a full, hatched, grey meter.
// Invalid ink data does the same even with a quantity of 50, so validity outranks the number.
TEST(InkOrderModel, MetersShowLevelsInTheInksColourWithBadges) {
  const uint32_t cyan = controls::Rgb(0, 255, 255);
  const uint32_t grey = controls::Rgb(128, 128, 128);
  struct Row {
    const char* name;
    bool valid;
    int quantity;
    int32_t level;
    controls::InkBadge badge;
    uint32_t colour;
    bool hatched;  // a level not known: hatched to the top, never an empty tank
  } rows[] = {
      {"full", true, 100, 100, controls::InkBadge::kNone, cyan, false},
      {"at the low mark", true, 20, 20, controls::InkBadge::kNone, cyan, false},
      {"below it", true, 19, 19, controls::InkBadge::kWarning, cyan, false},
      {"one percent", true, 1, 1, controls::InkBadge::kWarning, cyan, false},
      {"empty", true, 0, 0, controls::InkBadge::kError, cyan, false},
      {"no cartridge", true, kInkQuantityNoCartridge, 100, controls::InkBadge::kNone, grey, true},
      {"error", true, kInkQuantityError, 100, controls::InkBadge::kError, grey, true},
      {"not available", true, kInkQuantityNotAvailable, 100, controls::InkBadge::kError, grey, true},
      {"no such ink", true, -1, 100, controls::InkBadge::kNone, grey, true},
      {"no ink data", false, 50, 100, controls::InkBadge::kNone, grey, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Colour code 2 is the one expected as cyan when the level is known; the grey rows show that
    // this colour is dropped when it is not.
    const controls::InkMeterState state = MeterAfter(row.valid, 2, row.quantity);
    EXPECT_EQ(controls::DisplayedLevel(state), row.level);
    EXPECT_EQ(controls::BadgeOf(state), row.badge);
    EXPECT_EQ(controls::InkColourOf(state), row.colour);
    EXPECT_EQ(controls::IsCheckered(state.kind), row.hatched);
  }
}

// Answers from plain fields that a test sets beforehand. It also counts the status reads, so a
// test can show that the printer's status was not asked for at all.
class FakePrinter : public InkOrderPrinter {
 public:
  bool loaded = true;
  std::wstring deviceId = L"MFG:House;MDL:Model 9;CMD:X;";
  bool statusRead = true;
  StatusBuff status{};
  int reads = 0;
  bool IsLibraryLoaded() override { return loaded; }
  std::wstring DeviceId(const std::wstring&) override { return deviceId; }
  bool ReadStatus(const std::wstring&, StatusBuff& out) override {
    ++reads;
    out = status;
    return statusRead;
  }
};

// The model must equal the whole MDL field, letter case aside: "Model 90" does not match "Model
// 9". An empty model is refused even when the field is empty too, and an empty printer name or an
// unloaded library fails although the device ID would match.
TEST(InkOrderModel, ModelCheck) {
  struct Row {
    const char* name;
    bool loaded;
    const wchar_t* deviceId;
    const wchar_t* printer;
    const wchar_t* model;
    int expected;
  } rows[] = {
      {"same model", true, L"MFG:House;MDL:Model 9;", L"P", L"Model 9", 1},
      {"case aside", true, L"MFG:House;MDL:MODEL 9;", L"P", L"model 9", 1},
      {"another model", true, L"MDL:Model 8;", L"P", L"Model 9", 0},
      {"a longer name", true, L"MDL:Model 90;", L"P", L"Model 9", 0},
      {"no model field", true, L"MFG:House;CMD:X;", L"P", L"Model 9", 0},
      {"no device ID", true, L"", L"P", L"Model 9", 0},
      {"library not loaded", false, L"MDL:Model 9;", L"P", L"Model 9", 0},
      {"no printer", true, L"MDL:Model 9;", L"", L"Model 9", 0},
      {"no model id", true, L"MDL:;", L"P", L"", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakePrinter printer;
    printer.loaded = row.loaded;
    printer.deviceId = row.deviceId;
    EXPECT_EQ(CheckModelId(printer, row.printer, row.model), row.expected);
  }
}

// All nine entries are filled whatever the count, which goes into byInkCount alone. A status of
// eight inks thus still carries a ninth code, and the test can tell a refusal by count from
// missing data.
StatusBuff Inks(int count) {
  StatusBuff s{};
  s.byInkCount = static_cast<uint8_t>(count);
  const uint16_t codes[9] = {7, 15, 11, 10, 6, 3, 4, 1, 5};
  const uint8_t remain[9] = {100, 80, 15, 0, 50, 0xFD, 60, 70, 19};
  for (int k = 0; k < 9; ++k) {
    s.wInkCode[k] = codes[k];
    s.byInkRemain[k] = remain[k];
  }
  return s;
}

// The members point at string literals, so the record can be returned by value and used for as
// long as the test runs.
InkOrderExpInfo MenuRecord() {
  InkOrderExpInfo r{};
  r.printerName = L"P";
  r.driverName = L"D";
  r.portName = L"USB001";
  r.modelId = L"Model 9";
  r.orderType = kOrderTypeMenu;
  r.inkRemain = L"";
  r.notifyCode = L"";
  r.inkCode = L"";
  return r;
}

// Follows the read through its three outcomes. Nine inks of the right model are accepted after one
// read, eight are read once but refused, and a different model is refused before any status is
// read.
TEST(InkOrderModel, InkDataFromThePrinter) {
  struct Row {
    const char* name;
    int inks;
    const wchar_t* deviceId;
    int expected;
    int reads;
  } rows[] = {
      {"nine inks", 9, L"MDL:Model 9;", 1, 1},
      {"eight inks", 8, L"MDL:Model 9;", 0, 1},
      {"another model", 9, L"MDL:Model 8;", 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeOrderSettings settings;
    FakeOrderResources resources;
    CInkOrderInfo info(settings);
    const InkOrderExpInfo record = MenuRecord();
    // The order data must be built before the printer's ink is read into it; ASSERT stops the test
    // here, since the checks below would mean nothing without it.
    ASSERT_EQ(info.ReBuildOrderInfo(&resources, &record), 1);
    FakePrinter printer;
    printer.deviceId = row.deviceId;
    printer.status = Inks(row.inks);
    EXPECT_EQ(ReadInkFromPrinter(printer, L"Model 9", info, &resources), row.expected);
    EXPECT_EQ(printer.reads, row.reads);
    // Nothing was read for this row, so there are no codes to compare.
    if (row.reads == 0) continue;
    // Ink codes and their colour codes come along whatever the count.
    EXPECT_EQ(info.InkCodes()[1], 15);
    // Ink code and colour code are different numbers: the first ink has code 7 and colour 6, while
    // the eighth has 1 for both.
    EXPECT_EQ(info.GetColorCode(0), 6);
    EXPECT_EQ(info.GetColorCode(7), 1);
    EXPECT_EQ(resources.codesSeen[8], 5);
    // Quantities are checked for the accepted row. The sixth ink's raw 0xFD is expected as the "no
    // cartridge" quantity; the other eight come through unchanged.
    if (row.expected != 1) continue;
    const int expected[9] = {100, 80, 15, 0, 50, kInkQuantityNoCartridge, 60, 70, 19};
    for (int k = 0; k < 9; ++k) EXPECT_EQ(info.GetInkQuantity(k, 0), expected[k]) << k;
  }
}

// Two digits for each ink, zero-padded: 07, 15, 11 and so on, nine inks in the same order as the
// codes in Inks().
TEST(InkOrderModel, DefaultInkCodes) { EXPECT_EQ(DefaultInkCodeText(), L"071511100603040105"); }

// The ends of the disc lie one horizontal radius from the centre, 50 - 35 = 15 and 50 + 35 = 85 in
// the first row. The needle's tip has the centre's height, so it lies flat to the left. An empty
// rectangle must give all zeros.
TEST(InkOrderModel, SectorGeometry) {
  struct Row {
    int left, top, right, bottom;
    SectorGeometry expected;
  } rows[] = {
      // 100 x 80: centre (50, 70), radii 35 and 64, needle 30 (29.75) left.
      {0, 0, 100, 80, {50, 70, 35, 64, 15, 85, 20, 70}},
      // 135 x 81: centre (67, 71), radii 47 (47.25) and 65 (64.8), needle 40 (39.95).
      {0, 0, 135, 81, {67, 71, 47, 65, 20, 114, 27, 71}},
      {0, 0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    // The right edge differs in each row, so it is enough to name the failing one.
    SCOPED_TRACE(row.right);
    const SectorGeometry g = ComputeSectorGeometry(row.left, row.top, row.right, row.bottom);
    EXPECT_EQ(g.centreX, row.expected.centreX);
    EXPECT_EQ(g.centreY, row.expected.centreY);
    EXPECT_EQ(g.radiusX, row.expected.radiusX);
    EXPECT_EQ(g.radiusY, row.expected.radiusY);
    EXPECT_EQ(g.leftX, row.expected.leftX);
    EXPECT_EQ(g.rightX, row.expected.rightX);
    EXPECT_EQ(g.needleX, row.expected.needleX);
    EXPECT_EQ(g.needleY, row.expected.needleY);
  }
}

}  // namespace
}  // namespace pellark
