// The information records filled from statuses, chip answers and profile
// values, by tables; the ink names by colour bits.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "monitor/core/info/info_records.h"
#include "monitor/core/info/ink_names.h"

namespace pellark {
namespace {

// A status of nine inks, each with the ink code of the ink table's slot,
// remain 50, no warnings.
StatusBuff NineInks() {
  // The nine slots hold valid, distinct data, so a test changes only the field it is about.
  StatusBuff s;
  ResetStatusBuff(s);
  s.byInkCount = 9;
  for (int k = 0; k < 9; ++k) {
    s.byInkRemain[k] = 50;
    s.wInkCode[k] = InkTable[k].inkCode;
    // A different value for each slot, 0x40 for slot 0 up to 0x48 for slot 8, so that a record
    // filled from the wrong slot is noticed.
    s.byInkExtra[k] = static_cast<uint8_t>(0x40 + k);
  }
  s.byWarningCount = 0;
  s.byError = 0;
  return s;
}

// Puts both arguments into the name, so that a comparison proves which code and which slot the
// filling code passed: code 7 in slot 0 gives "ink7@0".
std::wstring NameOf(uint16_t code, int slot) { return L"ink" + std::to_wstring(code) + L"@" + std::to_wstring(slot); }

TEST(InkNames, ColourBitsOfTheKeys) {
  struct Row {
    int32_t key;
    // Keys 0, 5 and 12 give 1 shifted left by the key. Keys 13 and 14 leave that pattern: 13 takes
    // the top bit and 14 takes 0x2000. A key outside the known ones, negative or too large, gives
    // no bit.
    uint32_t bit;
  } rows[] = {{0, 1}, {5, 0x20}, {12, 0x1000}, {13, 0x80000000u}, {14, 0x2000}, {99, 0}, {15, 0}, {-1, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    EXPECT_EQ(GetInkColorBit(r.key), r.bit);
  }
}

TEST(InkNames, NamesOfTheBitsJoined) {
  const std::map<int32_t, std::wstring> texts = {{34100, L"Black"}, {34105, L"Light Magenta"}, {34113, L"Cleaning"},
                                                 {34114, L"White"}};
  // Answers false for an id without a text. The row of code 0x2 relies on this: a bit whose string
  // can't be loaded adds neither a name nor a slash.
  const InkNameLoader load = [&](int32_t id, std::wstring& out) {
    auto it = texts.find(id);
    if (it == texts.end()) return false;
    out = it->second;
    return true;
  };
  struct Row {
    uint32_t code;
    const wchar_t* name;
  } rows[] = {
      {0x21, L"Black/Light Magenta"},
      {0x4000, L""},  // no row has that bit
      {0x80002001, L"Black/Cleaning/White"},
      {0x2, L""},  // the row's string is missing
      {0, L""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    EXPECT_EQ(JoinInkNames(r.code, load), r.name);
  }
}

TEST(InfoRecords, RkvSpecFromProfileValues) {
  RkvSpecValues v;
  // Longer than the field of 16 units: 15 characters stay and the last unit is the terminator.
  v.version = L"1.00-and-more-than-fifteen";
  v.driver = L"RKV Test Driver";
  // More than a byte holds: the record keeps the low byte, so 0x108 becomes 8.
  v.csicInkNum = 0x108;
  v.mainteTankNum = 3;
  RkvSpec spec;
  // Filled with a value other than zero first, so that a field or padding byte which FillRkvSpec
  // leaves alone shows up in the checks.
  std::memset(&spec, 0xCC, sizeof(spec));
  FillRkvSpec(spec, v);
  EXPECT_EQ(spec.dwTimeOut, 20u);
  EXPECT_EQ(RecordText(spec.szVersion, 16), L"1.00-and-more-t");
  EXPECT_EQ(spec.szVersion[15], u'\0');
  EXPECT_EQ(RecordText(spec.szDriverName, 260), L"RKV Test Driver");
  EXPECT_EQ(spec.byCsicSupport, 1);
  EXPECT_EQ(spec.byCsicInkNum, 8);
  EXPECT_EQ(spec.byMainteTankNum, 3);
  EXPECT_EQ(spec.pad559, 0);
  // The same record is filled again, so the support flag has to be written back to 0 and not
  // merely left unset.
  v.csicInkNum = 0;
  FillRkvSpec(spec, v);
  EXPECT_EQ(spec.byCsicSupport, 0);
}

TEST(InfoRecords, StaticInkInfoPerSlot) {
  StaticInkInfo out[kRecordSlots];
  // Slot 4 gets a name too long for its 20 units, of which 19 characters remain before the
  // terminator. The other slots get the name made of code and slot.
  FillStaticInkInfo(out, [](uint16_t code, int slot) {
    return slot == 4 ? std::wstring(L"a-name-longer-than-nineteen") : NameOf(code, slot);
  });
  for (int k = 0; k < kRecordSlots; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(out[k].dwColorCode, GetInkColorBit(InkTable[k].colourKey));
  }
  EXPECT_EQ(RecordText(out[0].szName, 20), L"ink7@0");
  EXPECT_EQ(RecordText(out[4].szName, 20), L"a-name-longer-than-");
}

// A slot that two rows name, which the ink table itself never does: both
// bits, both texts.
TEST(InfoRecords, StaticInkInfoOfASlotOfTwoInks) {
  // The first number is the slot, the second the colour key, the third the ink code. Keys 0 and 5
  // give the bits 0x01 and 0x20, together 0x21, and the names follow in row order. The last row,
  // with slot -1, names no record.
  const InkTableRow table[] = {{2, 0, 0x07, 0x05, 6}, {2, 5, 0x03, 0x01, 2}, {-1, -1, 255, 0xFFFF, 0}};
  StaticInkInfo out[kRecordSlots];
  FillStaticInkInfo(out, NameOf, table);
  EXPECT_EQ(out[2].dwColorCode, 0x21u);
  EXPECT_EQ(RecordText(out[2].szName, 20), L"ink7@2/ink3@2");
}

TEST(InfoRecords, IcStatusOverStatuses) {
  // A value other than 0 marks the slot as not genuine, here slots 1 and 8.
  const uint32_t logo[9] = {0, 1, 0, 0, 0, 0, 0, 0, 1};
  struct Row {
    const char* name;
    int slot;
    // Applied to a fresh status for each row, so no row sees the changes of another.
    void (*edit)(StatusBuff&);
    bool chip;
    uint8_t remain, condition, genuine;
    uint32_t colour;
    bool named;
  } rows[] = {
      {"plain", 0, [](StatusBuff&) {}, true, 50, 0, 0, 0x20, true},
      {"not genuine", 1, [](StatusBuff&) {}, true, 50, 0, 1, 0x1000, true},
      {"no chip data", 1, [](StatusBuff&) {}, false, 50, 0, 0xFF, 0x1000, true},
      {"marker FF", 2, [](StatusBuff& s) { s.byInkRemain[2] = 0xFF; }, true, 110, 3, 0, 0x100, true},
      {"marker FE", 3, [](StatusBuff& s) { s.byInkRemain[3] = 0xFE; }, true, 114, 4, 0, 0x80, true},
      {"marker FD", 4, [](StatusBuff& s) { s.byInkRemain[4] = 0xFD; }, true, 105, 5, 0, 0x10, true},
      {"empty", 5, [](StatusBuff& s) { s.byInkRemain[5] = 0; }, true, 0, 2, 0, 0x2, true},
      {"warning 0x10+slot", 6, [](StatusBuff& s) { s.byWarningCount = 1; s.byWarning[0] = 0x16; }, true, 50, 1, 0,
       0x4, true},
      {"warning 0x30+slot", 7, [](StatusBuff& s) { s.byWarningCount = 2; s.byWarning[1] = 0x37; }, true, 50, 1, 0, 0x1,
       true},
      {"warning beyond the count", 7, [](StatusBuff& s) { s.byWarningCount = 1; s.byWarning[1] = 0x37; }, true, 50, 0,
       0, 0x1, true},
      {"unknown ink code", 8, [](StatusBuff& s) { s.wInkCode[8] = 0x99; }, true, 50, 0, 1, 0, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    StatusBuff s = NineInks();
    r.edit(s);
    IcStatus out[kRecordSlots];
    // A null pointer stands for a chip that gave no data: byGenuine is then 0xFF, neither 0 nor 1.
    FillIcStatus(out, s, r.chip ? logo : nullptr, NameOf);
    const IcStatus& c = out[r.slot];
    EXPECT_EQ(c.byRemain, r.remain);
    // 0 is plain, 1 a warning for the slot, 2 empty, and 3 to 5 belong to the remain markers FF,
    // FE and FD, which also replace the level by 110, 114 and 105. A warning's low digit is the
    // slot: 0x16 means slot 6, 0x37 slot 7.
    EXPECT_EQ(c.byCondition, r.condition);
    EXPECT_EQ(c.byGenuine, r.genuine);
    EXPECT_EQ(c.byCapacity, 0x40 + r.slot);
    EXPECT_EQ(c.dwColorCode, r.colour);
    // NameOf would give a text even for the unknown code 0x99, "ink153@8". The empty name
    // therefore shows that a code outside the ink table is not named at all.
    EXPECT_EQ(RecordText(c.szName, 20), r.named ? NameOf(s.wInkCode[r.slot], r.slot) : L"");
  }
}

TEST(InfoRecords, TankPairsOfTheModel) {
  struct Row {
    const char* name;
    int32_t profileCount;
    uint32_t capacity;
    void (*edit)(StatusBuff&);
    // Pairs of level and state, one pair per tank; a level of 0xFF means that the status gave
    // none.
    std::vector<uint8_t> expected;
  } rows[] = {
      {"three tanks, no data", 3, 6, [](StatusBuff&) {}, {0xFF, 0, 0xFF, 0, 0xFF, 0}},
      {"three tanks, levels and tank 2's error", 3, 6,
       [](StatusBuff& s) {
         s.byTankCount = 3;
         s.byTankData[0] = 10, s.byTankData[1] = 20, s.byTankData[2] = 30;
         // Error 0x39 gives the second tank state 2, which wins over its own warning 0x22. Warning
         // 0x24 gives the third tank state 1.
         s.byError = 0x39;
         s.byWarningCount = 2, s.byWarning[0] = 0x24, s.byWarning[1] = 0x22;
       },
       {10, 0, 20, 2, 30, 1}},
      {"three tanks, two levels, tank 1's warning", 3, 6,
       [](StatusBuff& s) {
         // Only two levels count, so the third tank keeps 0xFF although the profile names three
         // tanks.
         s.byTankCount = 2;
         s.byTankData[0] = 1, s.byTankData[1] = 2;
         s.byWarningCount = 1, s.byWarning[0] = 0x20;
       },
       {1, 1, 2, 0, 0xFF, 0}},
      {"two tanks", 2, 4, [](StatusBuff& s) { s.byError = 0x10; }, {0xFF, 0, 0xFF, 0}},
      {"one tank, more room", 1, 40, [](StatusBuff&) {}, {0xFF, 0}},
      {"count outside 0..255", 300, 40, [](StatusBuff&) {}, {}},
      {"negative count", -2, 40, [](StatusBuff&) {}, {}},
      {"no tanks", 0, 6, [](StatusBuff&) {}, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    StatusBuff s = NineInks();
    r.edit(s);
    std::vector<uint8_t> buffer(r.capacity, 0xAB);
    // The profile's count goes through TankPairCount first. A count of 300 gives no pairs, where
    // cutting it to a byte would give 44.
    const uint32_t written = FillTankPairs(buffer.data(), r.capacity, TankPairCount(r.profileCount), s);
    // An assertion that ends the test, because the next line uses the count as the end of a range
    // in the buffer.
    ASSERT_EQ(written, r.expected.size());
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + written), r.expected);
    // The bytes after the last pair must still hold the fill value, even with room for more pairs.
    for (size_t i = written; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xAB) << i;
  }
}

TEST(InfoRecords, TankPairsNeverPastTheBuffer) {
  StatusBuff s = NineInks();
  // Room for one pair and a half: only the whole pair is written, and the third byte stays
  // untouched.
  std::vector<uint8_t> buffer(3, 0xAB);
  EXPECT_EQ(FillTankPairs(buffer.data(), 3, 3, s), 2u);
  EXPECT_EQ(buffer[2], 0xAB);
  EXPECT_EQ(FillTankPairs(nullptr, 6, 3, s), 0u);
}

TEST(InfoRecords, ReservedBytesOfTheStatus) {
  struct Row {
    // A count of 0 copies all ten bytes, as does a count above ten; 1 to 10 copy just that many.
    uint32_t count;
    size_t copied;
  } rows[] = {{0, 10}, {1, 1}, {9, 9}, {10, 10}, {20, 10}, {0xFFFFFFFFu, 10}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.count);
    StatusBuff s = NineInks();
    // Counts from 1, so that in the ten compared bytes a copied one never equals the fill value
    // 0xEE.
    for (size_t i = 0; i < kReservedBytes; ++i) s.byReserved[i] = static_cast<uint8_t>(i + 1);
    s.dwReservedCount = r.count;
    uint8_t out[kRequestReservedBytes];
    std::memset(out, 0xEE, sizeof(out));
    CopyRequestReserved(out, s);
    for (size_t i = 0; i < kRequestReservedBytes; ++i) EXPECT_EQ(out[i], i < r.copied ? i + 1 : 0xEE) << i;
  }
}

TEST(InfoRecords, IcStatusExFromChipAnswers) {
  uint32_t errors[9] = {0, 1, 0, 0, 0, 0, 0, 0, 0};
  CsicInfoRecord records[9];
  // Only the first record is filled; the others keep their defaults, which the check of slot 1's
  // year relies on.
  records[0].logo = L"LOGO-TEXT-THAT-IS-LONGER";
  records[0].pdy = 0x19;
  records[0].pdm = 0x07;
  uint16_t codes[kRecordSlots];
  for (int k = 0; k < kRecordSlots; ++k) codes[k] = InkTable[k].inkCode;
  // The cartridge name function would still answer "cart2" here, so the empty name and zero colour
  // below come from the failed table lookup.
  codes[2] = 0x77;  // not in the ink table
  ChipQueryAnswers answers;
  answers.logoErrors = errors;
  answers.records = records;
  answers.cartridgeName = [](int slot) { return L"cart" + std::to_wstring(slot); };
  IcStatusEx out[kRecordSlots];
  FillIcStatusEx(out, answers, codes);
  EXPECT_EQ(out[0].byGenuine, 0);
  EXPECT_EQ(out[1].byGenuine, 1);
  EXPECT_EQ(RecordText(out[0].Logo, 20), L"LOGO-TEXT-THAT-IS-L");
  EXPECT_EQ(out[0].byYear, 0x19);
  EXPECT_EQ(out[0].byMonth, 0x07);
  EXPECT_EQ(out[1].byYear, 0xFF);  // the chip gave none
  EXPECT_EQ(RecordText(out[0].szName, 20), L"cart0");
  EXPECT_EQ(out[0].dwColorCode, 0x20u);
  EXPECT_EQ(RecordText(out[2].szName, 20), L"");
  EXPECT_EQ(out[2].dwColorCode, 0u);
  EXPECT_EQ(out[0].pad1, 0);
  // Joined by OR, the four bytes give 0 only when each of them is 0.
  EXPECT_EQ(out[0].pad82[0] | out[0].pad82[1] | out[0].pad90[0] | out[0].pad90[1], 0);
}

}  // namespace
}  // namespace pellark
