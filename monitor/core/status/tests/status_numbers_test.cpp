/*
 * Checks how a parsed status record becomes a status number, and that the fixed tables agree with
 * one another. The records are built by hand instead of parsed, so they hold the values found
 * after parsing, such as 0xFF for a missing cartridge. The number comes from the status and error
 * bytes, one chosen warning code, the paper unit and a mask of ink states, and the first row that
 * fits decides. The table tests use row positions and end rows, so they depend on the order of the
 * tables as well as on their contents.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "monitor/core/status/status_numbers.h"
#include "monitor/core/status/status_tables.h"

namespace pellark {
namespace {

struct Record {
  StatusBuff s;
  Record() { ResetStatusBuff(s); }
  // Each setter returns the record itself, so calls can be chained on a temporary. The case list
  // copies the result before that temporary is gone.
  Record& Status(uint8_t v) { s.byStatus = v; return *this; }
  Record& Error(uint8_t v) { s.byError = v; return *this; }
  Record& Warnings(std::initializer_list<uint8_t> codes) {
    // Starting the count again makes a second call replace the list instead of adding to it. The
    // codes given must fit into the record's array, since the count is not checked against its
    // size.
    s.byWarningCount = 0;
    for (uint8_t c : codes) s.byWarning[s.byWarningCount++] = c;
    return *this;
  }
  // The value goes in as the record stores it, so 0xFF, 0xFE and 0xFD are markers here and not
  // levels. AllInk has to come first in a chain, because it overwrites every slot.
  Record& Ink(int slot, uint8_t remain) { s.byInkRemain[slot] = remain; return *this; }
  Record& AllInk(uint8_t remain) {
    for (uint8_t& r : s.byInkRemain) r = remain;
    return *this;
  }
  Record& Paper(uint8_t unit) {
    // The unit counts only while this flag is set. Warning 0x00 on status 0x04 gives 83 with unit
    // 1, but stays at 1 when the paper field is not valid.
    s.byPaperRemainValid = 1;
    s.byPaperRemainUnit = unit;
    return *this;
  }
};

struct NumberCase {
  const char* name;
  Record record;
  int inkCount;
  int expected;
};

TEST(StatusNumbers, TheCasesOfTheStatusCodeTable) {
  // Most cases put two conditions against each other to fix which one wins. With warnings 0x31,
  // 0x24 and 0x10 the code whose high digit is 2 is chosen, wherever it stands in the list, so
  // 0x24 leads to 101. The ink count limits which slots are looked at: a marker in slot 6 gives 25
  // with eight inks and 9 with four.
  const std::vector<NumberCase> cases = {
      {"ready without error field or warnings is a communication error", Record().Status(0x00), 4, 21},
      {"error 0x01", Record().Status(0x00).Error(0x01).AllInk(50), 4, 18},
      {"error 0x00", Record().Status(0x00).Error(0x00).AllInk(50), 4, 14},
      {"error field absent but a warning present: row 37", Record().Status(0x00).Warnings({0x10}), 4, 9},
      {"missing cartridge wins over empty slot (row order)",
       Record().Status(0x00).Error(0x05).AllInk(50).Ink(2, 0xFF).Ink(0, 0), 4, 25},
      {"marker 0xFE wins over an empty slot", Record().Status(0x00).Error(0x05).AllInk(50).Ink(1, 0xFE).Ink(0, 0), 4, 76},
      {"an empty slot wins over 0xFD", Record().Status(0x00).Error(0x05).AllInk(50).Ink(3, 0xFD).Ink(0, 0), 4, 2},
      {"0xFD alone", Record().Status(0x00).Error(0x05).AllInk(50).Ink(3, 0xFD), 4, 77},
      {"error 0x05 without a marked slot falls through to 9", Record().Status(0x00).Error(0x05).AllInk(50), 4, 9},
      {"four inks ignore a marker in slot 6", Record().Status(0x00).Error(0x05).AllInk(50).Ink(6, 0xFF), 4, 9},
      {"eight inks see a marker in slot 6", Record().Status(0x00).Error(0x05).AllInk(50).Ink(6, 0xFF), 8, 25},
      {"nine inks see slot 8", Record().Status(0x00).Error(0x05).AllInk(50).Ink(8, 0), 9, 2},
      {"error 0x3F", Record().Status(0x00).Error(0x3F), 4, 98},
      {"an unlisted error", Record().Status(0x00).Error(0x50), 4, 9},
      {"status 0x04 with warning 0x10: warnings before status-only rows", Record().Status(0x04).Warnings({0x10}), 4, 20},
      {"status 0x04 with warning 0x30", Record().Status(0x04).Warnings({0x30}), 4, 1},
      {"warning nibble 2 ranks before 3 and 1", Record().Status(0x04).Warnings({0x31, 0x24, 0x10}), 4, 101},
      {"warning nibble 0 ranks first", Record().Status(0x04).Warnings({0x24, 0x00}).Paper(1), 4, 83},
      {"paper unit 1 with warning 0x00", Record().Status(0x04).Warnings({0x00}).Paper(1), 4, 83},
      {"paper unit 0 with warning 0x00", Record().Status(0x04).Warnings({0x00}).Paper(0), 4, 82},
      {"paper unit 2 with warning 0x00", Record().Status(0x04).Warnings({0x00}).Paper(2), 4, 84},
      {"paper unit without warning 0x00", Record().Status(0x04).Paper(1), 4, 1},
      {"warning 0x00 with the paper field not valid", Record().Status(0x04).Warnings({0x00}), 4, 1},
      {"status 0x0F", Record().Status(0x0F), 4, 102},
      {"an unlisted status byte ends in the last row", Record().Status(0x08), 4, 21},
      {"no status field at all", Record(), 4, 21},
      {"status 0x05", Record().Status(0x05).Warnings({0x21}), 4, 50},
      {"status 0x06", Record().Status(0x06), 4, 45},
      {"status 0x0B and 0x0C", Record().Status(0x0C), 4, 47},
      {"status 0x02", Record().Status(0x02), 4, 11},
      {"status 0x03 (printing)", Record().Status(0x03), 4, 11},
      {"status 0x07", Record().Status(0x07), 4, 10},
      {"warning 0x21 on a printing printer", Record().Status(0x03).Warnings({0x21}), 4, 64},
      {"warning 0x18", Record().Status(0x03).Warnings({0x18}), 4, 20},
      {"warning 0x19 is not an ink warning", Record().Status(0x03).Warnings({0x19}), 4, 11},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GetStatusNo(c.record.s, c.inkCount), c.expected);
  }
}

TEST(StatusNumbers, AWarningCountBeyondTheListReadsOnlyTheList) {
  Record r;
  r.Status(0x04);
  r.s.byWarningCount = 255;  // more than the record holds
  // With 0x31 in every place, the chosen code must be 0x31 however many entries are read within
  // the list. No warning rule names it, so status 0x04 ends at 1.
  std::memset(r.s.byWarning, 0x31, sizeof(r.s.byWarning));
  EXPECT_EQ(ChooseWarningCode(r.s), 0x31);
  EXPECT_EQ(GetStatusNo(r.s, 4), 1);
}

TEST(StatusNumbers, InkStateMaskBits) {
  Record r;
  // Each slot owns four bits of the mask, one for each state: empty is 1, 0xFE is 2, 0xFF is 4 and
  // 0xFD is 8. Slot 0 adds 0x1, slot 1 adds 0x20, slot 2 adds 0x400 and slot 3 adds 0x8000, which
  // makes 0x8421. Slots at level 50 add nothing.
  r.AllInk(50).Ink(0, 0).Ink(1, 0xFE).Ink(2, 0xFF).Ink(3, 0xFD).Ink(8, 0).Ink(9, 0);
  EXPECT_EQ(GetInkStateMask(r.s, 4), 0x8421u);
  // Slot 8 begins at bit 32, so the mask needs more than 32 bits. This is the part that the high
  // mask word of a code row is compared with.
  EXPECT_EQ(GetInkStateMask(r.s, 9), 0x100008421ull);
  EXPECT_EQ(GetInkStateMask(r.s, 12), 0x100008421ull) << "slot 9 and above have no bits";
  EXPECT_EQ(GetInkStateMask(r.s, 0), 0u);
  EXPECT_EQ(GetInkStateMask(r.s, -3), 0u);
}

TEST(StatusNumbers, InkWarningMaskBits) {
  Record r;
  // Codes 0x10 to 0x18 set the lowest bit of the slot named by their low digit: slot 0 gives 0x1,
  // slot 3 gives 0x1000 and slot 8 gives bit 32. 0x19, 0x20 and 0x30 leave the mask unchanged.
  r.Warnings({0x10, 0x13, 0x18, 0x19, 0x20, 0x30});
  EXPECT_EQ(GetInkWarningMask(r.s), 0x100001001ull);
}

TEST(StatusTables, EveryTableEndsWhereItSays) {
  EXPECT_EQ(StatusInfoTable[kStatusInfoRows - 1].nSource, 0);
  EXPECT_EQ(StatusInfoTable[kStatusInfoRows - 1].nStatusNo, -1);
  EXPECT_EQ(DisplayClassTable[kDisplayClassRows - 1].nId, 0);
  EXPECT_EQ(InkTable[kInkTableRows - 1].slot, -1);
  EXPECT_EQ(InkTable[kInkTableRows - 1].inkCode, 255);
  EXPECT_EQ(NotifyItemTable[kNotifyItemRows - 1].stringId, 0);
  EXPECT_EQ(MediaNameTable[kMediaNameRows - 1].stringId, -1);
  // The last code row accepts any status, so a byte that no earlier row names, such as 0x08, still
  // gets a number.
  const StatusCodeRow& last = StatusCodeTable[kStatusCodeRows - 1];
  EXPECT_EQ(last.wStatus, kCodeAny);
  EXPECT_EQ(last.wStatusNo, 21);
}

TEST(StatusTables, EveryStatusNumberOfTheCodeTableHasARowOfSourceOne) {
  for (const StatusCodeRow& row : StatusCodeTable) {
    SCOPED_TRACE(row.wStatusNo);
    // A number without a row of source 1 would make a status object show the fallback row instead
    // of the status the printer reported.
    EXPECT_GE(SearchStatusInfo(kSourceStatusChannel, row.wStatusNo), 0);
  }
}

TEST(StatusTables, EveryDisplayClassNamedExists) {
  for (const StatusInfoRow& row : StatusInfoTable) {
    SCOPED_TRACE(row.nStatusNo);
    // A missing class comes back as the end row with id 0, so comparing the ids shows a class
    // number that has no row.
    EXPECT_EQ(FindDisplayClass(row.nDisplayClass).nId, row.nDisplayClass);
  }
  EXPECT_EQ(FindDisplayClass(14).nId, 0) << "there is no class 14";
}

TEST(StatusTables, SearchStatusInfo) {
  struct Row {
    int source, status, expected;
  };
  // The expected values are row positions, so inserting a row shifts all those behind it. A number
  // is found only under its own source, and the search does not turn to the fallback row by
  // itself: (2, 14) gives -1 although (1, 14) exists.
  const Row rows[] = {
      {1, 14, 0}, {1, 11, 41}, {1, 72, 67}, {1, -1, 68}, {2, 22, 69}, {2, -1, 70}, {0, 1000, 71}, {0, -1, 72},
      {2, 14, -1}, {0, 21, -1}, {3, -1, -1}, {1, 85, 52},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.source << "," << r.status);
    EXPECT_EQ(SearchStatusInfo(r.source, r.status), r.expected);
  }
}

TEST(StatusTables, InkAndNotifyAndMediaLookups) {
  EXPECT_EQ(InkCodeToColorCode(0x07), 6);
  EXPECT_EQ(InkCodeToColorCode(0x01), 1);
  EXPECT_EQ(InkCodeToColorCode(0x05), 4);
  EXPECT_EQ(InkCodeToColorCode(0x02), 0);
  EXPECT_EQ(InkCodeToColorCode(255), 0) << "the end row is not a match";

  // The starting value is one the lookup does not give, so the checks show that the string id is
  // written, also past the end.
  int id = -5;
  EXPECT_EQ(GetNotifyItemByIndex(0, &id), 12);
  EXPECT_EQ(id, 1001);
  EXPECT_EQ(GetNotifyItemByIndex(3, &id), 501);
  EXPECT_EQ(id, 1004);
  EXPECT_EQ(GetNotifyItemByIndex(5, &id), 0);
  EXPECT_EQ(id, 0);
  // The range runs from before the first row, across the end row at 5, to one past the table.
  for (int n = -1; n < 7; ++n) EXPECT_EQ(GetAlwaysNotifyItem(n), 0) << n;

  EXPECT_EQ(MediaNameStringId(139, 255), 1940);
  EXPECT_EQ(MediaNameStringId(15, 3), 1956);
  EXPECT_EQ(MediaNameStringId(15, 2), 1957);
  EXPECT_EQ(MediaNameStringId(134, 255), 1962);
  // Sub-code 255 is compared like any other value. Code 15 has rows for 2 and 3, and 255 does not
  // stand for either of them.
  EXPECT_EQ(MediaNameStringId(15, 255), -1);
  EXPECT_EQ(MediaNameStringId(0, 0), -1);
}

}  // namespace
}  // namespace pellark
