// The prompt's information: the record's texts parsed, the ink choices with
// their refusals, the cartridge texts and their overrides, and the answers'
// registry effects.
#include <gtest/gtest.h>

#include "testing/harness/pellark/ink_order_fakes.h"

namespace pellark {
namespace {

// `notify` carries the colour codes and `codes` the ink codes, both as two-digit decimal pairs,
// whereas `remain` is hexadecimal: "64" is a level of 100. Leaving `codes` out passes null, which
// selects the default ink codes.
InkOrderExpInfo Record(const wchar_t* remain, const wchar_t* notify = L"", const wchar_t* codes = nullptr,
                       int type = kOrderTypeAuto20) {
  return InkOrderExpInfo{L"Printer A", L"Driver B", L"USB001", L"RKV-T100", type, remain, L"http://x", L"T1",
                         notify, codes};
}

// Levels are read two characters at a time. NA, CI and RE or WE, in either case, stand for 255,
// 253 and 254. "G1" gives 0 but "1G" gives 16: a bad first digit voids the pair, while a bad
// second one leaves the first digit's value. Ten pairs yield nine levels.
TEST(InkOrderInfoTest, InkRemainPairs) {
  struct Row {
    const wchar_t* text;
    std::vector<int> quantities;
    // Tells whether the text held anything at all: "6" yields no level and still sets it, and the
    // empty text leaves it 0.
    int flag;
  } rows[] = {
      {L"64NACIRE32", {100, 255, 253, 254, 50}, 1},
      {L"64na", {100, 255}, 1},
      {L"weWE", {254, 254}, 1},
      {L"6", {}, 1},  // the odd last character is ignored
      {L"6432F", {100, 50}, 1},
      {L"G1", {0}, 1},
      {L"1G", {16}, 1},
      {L"ff0a", {255, 10}, 1},
      {L"0102030405060708090A", {1, 2, 3, 4, 5, 6, 7, 8, 9}, 1},
      {L"", {}, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(r.text)));
    FakeOrderSettings settings;
    FakeOrderResources resources;
    CInkOrderInfo info(settings);
    const InkOrderExpInfo record = Record(r.text);
    ASSERT_EQ(info.ReBuildOrderInfo(&resources, &record), 1);
    EXPECT_EQ(info.QuantityCount(), static_cast<int>(r.quantities.size()));
    EXPECT_EQ(info.InkDataFlag(), r.flag);
    // Positions past the parsed count must read 0 and not -1, which is kept for indices outside
    // the nine inks. "64na" therefore reads 100, 255 and then seven zeros.
    for (int k = 0; k < kMaxOrderInks; ++k) {
      const int expected = k < static_cast<int>(r.quantities.size()) ? r.quantities[static_cast<size_t>(k)] : 0;
      EXPECT_EQ(info.GetInkQuantity(k, 0), expected) << k;
    }
  }
}

TEST(InkOrderInfoTest, MissingPartsAndNullTexts) {
  FakeOrderSettings settings;
  FakeOrderResources resources;
  CInkOrderInfo info(settings);
  const InkOrderExpInfo record = Record(L"64");
  // Without resources or without a record the call answers 0; the same object must still accept a
  // later, complete call.
  EXPECT_EQ(info.ReBuildOrderInfo(nullptr, &record), 0);
  EXPECT_EQ(info.ReBuildOrderInfo(&resources, nullptr), 0);
  // Every text null: read as empty, nothing crashes.
  const InkOrderExpInfo empty{nullptr, nullptr, nullptr, nullptr, 3, nullptr, nullptr, nullptr, nullptr, nullptr};
  EXPECT_EQ(info.ReBuildOrderInfo(&resources, &empty), 1);
  EXPECT_EQ(info.GetPrinterName(), L"");
  EXPECT_EQ(info.QuantityCount(), 0);
}

// Kind 0 addresses an ink by its position, kinds 1 and 2 by its rank among the inks of that kind.
// With kind 1 at positions 0, 3 and 6, rank 1 is position 3, and rank 3 finds nothing.
TEST(InkOrderInfoTest, CodesColoursAndKinds) {
  FakeOrderSettings settings;
  FakeOrderResources resources;
  CInkOrderInfo info(settings);
  // Colour codes: 1 and 12 and 8 are of kind 1, the others of kind 2.
  const InkOrderExpInfo record = Record(L"0A141E28323C46505A", L"010206120305080709", L"071511100603040105");
  ASSERT_EQ(info.ReBuildOrderInfo(&resources, &record), 1);
  // The pairs are decimal: "15" is code 15 and not 0x15, unlike the level pairs of the same
  // record.
  EXPECT_EQ(info.InkCodes(), (std::array<uint16_t, 9>{7, 15, 11, 10, 6, 3, 4, 1, 5}));
  EXPECT_EQ(resources.codesSeen, info.InkCodes());  // all known: kept
  struct Row {
    // `n` is the rank within the kind, counted from 0; `position` is the resulting place among the
    // nine inks, or -1.
    int kind, n, position;
  } rows[] = {
      {1, 0, 0}, {1, 1, 3}, {1, 2, 6}, {1, 3, -1}, {2, 0, 1}, {2, 5, 8}, {2, 6, -1},
      {1, -1, -1}, {2, 9, -1}, {3, 0, -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.kind << "/" << r.n);
    EXPECT_EQ(info.FindInkByKind(r.kind, r.n), r.position);
    std::wstring text;
    // GetInkText takes the kind first and the index second, while GetInkQuantity takes them the
    // other way round. Both are plain integers, so a swap compiles without complaint.
    EXPECT_EQ(info.GetInkText(r.kind, r.n, text, 1), r.position < 0 ? 0 : 1);
    if (r.position >= 0) {
      EXPECT_EQ(text, L"C" + std::to_wstring(r.position + 1));
      // The levels run 0x0A, 0x14 up to 0x5A, so position p holds (p + 1) * 10: kind 1, rank 1 is
      // position 3 and reads 40.
      EXPECT_EQ(info.GetInkQuantity(r.n, r.kind), (r.position + 1) * 10);
    } else {
      EXPECT_EQ(info.GetInkQuantity(r.n, r.kind), -1);
    }
  }
  // Indices outside the nine inks are refused on both sides.
  std::wstring text;
  for (int index : {-1, -100, 9, 1000}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(info.GetInkText(0, index, text, 1), 0);
    EXPECT_EQ(info.GetInkQuantity(index, 0), -1);
    EXPECT_EQ(info.GetColorCode(index), -1);
  }
  // The fourth pair is "12", read as decimal 12; as hexadecimal it would be 18.
  EXPECT_EQ(info.GetColorCode(3), 12);
  // The last argument picks the text: 1 the first, 2 the second. Another number, such as the 3
  // below, is refused with 0.
  EXPECT_EQ(info.GetInkText(0, 2, text, 2), 1);
  EXPECT_EQ(text, L"s3");
  EXPECT_EQ(info.GetInkText(0, 2, text, 3), 0);
}

// One unknown code discards the whole set. Only five codes are given and the fourth is 99, yet the
// last four positions are filled too, which shows that the defaults replace the list and do not
// merely patch the bad entry.
TEST(InkOrderInfoTest, UnknownInkCodesGiveTheDefaultCodes) {
  FakeOrderSettings settings;
  FakeOrderResources resources;
  CInkOrderInfo info(settings);
  const InkOrderExpInfo record = Record(L"", L"", L"0715119906");
  ASSERT_EQ(info.ReBuildOrderInfo(&resources, &record), 1);
  EXPECT_EQ(info.InkCodes(), (std::array<uint16_t, 9>{0x07, 0x0F, 0x0B, 0x0A, 0x06, 0x03, 0x04, 0x01, 0x05}));
}

// An eight-ink printer's record gives eight codes: they are kept, and the
// ninth position stays without a code (the model has no ink there), so the
// model's texts are never asked for a ninth ink by its default code. A
// record without any code still gets the default codes.
TEST(InkOrderInfoTest, AnEightInkRecordKeepsItsCodes) {
  FakeOrderSettings settings;
  FakeOrderResources resources;
  CInkOrderInfo info(settings);
  const InkOrderExpInfo record = Record(L"64500F0032CI3C46", L"0612010805020301", L"0715111006030401");
  ASSERT_EQ(info.ReBuildOrderInfo(&resources, &record), 1);
  // The ninth code is 0, not the default 5. A short list of known codes must not be topped up from
  // the defaults.
  EXPECT_EQ(info.InkCodes(), (std::array<uint16_t, 9>{7, 15, 11, 10, 6, 3, 4, 1, 0}));
  EXPECT_EQ(resources.codesSeen, info.InkCodes());
  CInkOrderInfo none(settings);
  const InkOrderExpInfo noCodes = Record(L"", L"", L"");
  ASSERT_EQ(none.ReBuildOrderInfo(&resources, &noCodes), 1);
  EXPECT_EQ(none.InkCodes(), (std::array<uint16_t, 9>{7, 15, 11, 10, 6, 3, 4, 1, 5}));
}

// A value name ends in the ink's number counted from 1, and its first digit picks the text: 011
// and 111 are the two texts of ink 1. The first text decides whether the override applies.
TEST(InkOrderInfoTest, CartridgeTextsAndOverrides) {
  FakeOrderSettings settings;
  // 112 stays unused because ink 2 has no 012 beside it, the empty 015 counts as absent, and 019
  // is never taken since overrides end at ink 8.
  settings.url = {{L"011", L"First one"}, {L"111", L"second one"}, {L"013", L"Third"}, {L"112", L"unused"},
                  {L"019", L"no ninth override"}, {L"015", L""}};
  FakeOrderResources resources;
  resources.first[7] = L"-";  // the model has no eighth ink: the list stops there
  CInkOrderInfo info(settings);
  const InkOrderExpInfo record = Record(L"");
  ASSERT_EQ(info.ReBuildOrderInfo(&resources, &record), 1);
  struct Row {
    int k;
    const wchar_t* first;
    // An override replaces both texts together: ink 3 has 013 but no 113, so its second text is
    // empty and not the model's own "s3".
    const wchar_t* second;
  } rows[] = {
      {0, L"First one", L"second one"}, {1, L"C2", L"s2"}, {2, L"Third", L""}, {4, L"C5", L"s5"},
      {6, L"C7", L"s7"}, {7, L"", L""}, {8, L"", L""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.k);
    EXPECT_EQ(info.Ink(r.k).first, r.first);
    EXPECT_EQ(info.Ink(r.k).second, r.second);
  }
  std::wstring a, b;
  // Asked for directly, the ninth ink still has its text. The stop at "-" belongs to the building
  // of the list, which left Ink(8) empty above.
  EXPECT_EQ(info.GetCartridgeNumber(&resources, 8, a, b), 1);
  EXPECT_EQ(a, L"C9");  // the ninth ink has no override values
  EXPECT_EQ(info.GetCartridgeNumber(&resources, -1, a, b), 0);
  EXPECT_EQ(info.GetCartridgeNumber(nullptr, 0, a, b), 0);
}

// A border line of two numbers repeats its last one, so "30,15" becomes 30, 15, 15, 15. Button
// texts come from the driver's values, and one of 200 characters is dropped whole, not cut.
TEST(InkOrderInfoTest, BordersCustomTextsAndTheirLimits) {
  FakeOrderSettings settings;
  settings.url = {{L"BorderLine", L"30,15"}, {L"Custom_BtnWhereToBuy", L"Buy"},
                  {L"Custom_BtnCancel", std::wstring(200, L'x')}};
  FakeOrderResources resources;
  CInkOrderInfo info(settings);
  const InkOrderExpInfo record = Record(L"");
  ASSERT_EQ(info.ReBuildOrderInfo(&resources, &record), 1);
  EXPECT_EQ(info.Borders(), (InkOrderBorders{30, 15, 15, 15}));
  EXPECT_EQ(info.GetBtnWhereToBuy(), L"Buy");
  EXPECT_EQ(info.GetBtnRemindMeLater(), L"");
  EXPECT_EQ(info.GetBtnCancel(), L"");  // longer than the value may be
  // Types 4 to 7 map to borders one to four. Type 3 has no border of its own and answers 100,
  // above the levels of inks that are not full.
  EXPECT_EQ(info.GetBorderByType(4), 30);
  EXPECT_EQ(info.GetBorderByType(7), 15);
  EXPECT_EQ(info.GetBorderByType(3), 100);
}

// Remind-me-later stores the border after the one that was offered: type 4 was offered at 20 and
// stores 10, type 5 stores 5, type 6 stores 0. Types 7 and 3 have no following border, so nothing
// is written and the result is 0.
TEST(InkOrderInfoTest, AnswersWriteThePrintersRecord) {
  struct Row {
    int type;
    int result;
    uint32_t level;  // written into all eight levels when the result is 1
  } rows[] = {{4, 1, 10}, {5, 1, 5}, {6, 1, 0}, {7, 0, 0}, {3, 0, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    FakeOrderSettings settings;
    FakeOrderResources resources;
    CInkOrderInfo info(settings);
    const InkOrderExpInfo record = Record(L"", L"", nullptr, r.type);
    ASSERT_EQ(info.ReBuildOrderInfo(&resources, &record), 1);
    EXPECT_EQ(info.SetRemindLevel(), r.result);
    EXPECT_EQ(settings.record.size(), r.result ? 8u : 0u);
    // The name helper counts from 0 while the stored names count from 1, so index 7 is
    // InkOrderLevel_8.
    for (size_t i = 0; r.result && i < 8; ++i) EXPECT_EQ(settings.record[InkOrderLevelName(i)], r.level);
  }
  FakeOrderSettings settings;
  FakeOrderResources resources;
  CInkOrderInfo info(settings);
  const InkOrderExpInfo record = Record(L"");
  ASSERT_EQ(info.ReBuildOrderInfo(&resources, &record), 1);
  // The line changes after the record was built. The stored level must then be 25, the second
  // border of the new line, and not the 10 that the borders held at build time would give.
  settings.url[L"BorderLine"] = L"40,25,12,3";  // re-read at the answer
  EXPECT_EQ(info.SetRemindLevel(), 1);
  EXPECT_EQ(settings.record[L"InkOrderLevel_8"], 25u);
  info.DisableInkOrder();
  EXPECT_EQ(settings.record[L"InkOrderDisable"], 1u);
  info.SetEnablePopup(0);
  EXPECT_EQ(settings.record[L"IoEnablePopup"], 0u);
  // With no record for the printer the writes fail: SetRemindLevel reports it as 0, while
  // DisableInkOrder returns nothing and simply leaves no value behind.
  settings.recordFound = false;
  settings.record.clear();
  EXPECT_EQ(info.SetRemindLevel(), 0);
  info.DisableInkOrder();
  EXPECT_TRUE(settings.record.empty());
}

}  // namespace
}  // namespace pellark
