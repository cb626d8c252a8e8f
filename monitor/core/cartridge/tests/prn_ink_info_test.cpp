// Cartridge names and ink texts of a printer, over test sources.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "monitor/core/cartridge/cartridge_slot_table.h"
#include "monitor/core/cartridge/prn_ink_info.h"
#include "monitor/core/cartridge/tests/cartridge_fakes.h"
#include "monitor/resources/resource_ids.h"

namespace pellark {
namespace {

using cartridge_test::FakeFiles;
using cartridge_test::FakeSpooler;
using cartridge_test::FakeTexts;

// The fixture joins three fakes through `sources`, which holds pointers to the members beside it,
// so a test may change a text or file value after construction. P1 and P2 lead to different data
// files with different MK values, which shows whose file was read. Only slot 2 starts with name
// texts; the other slots serve the missing-text cases.
class InkTexts : public ::testing::Test {
 protected:
  InkTexts() {
    spooler.dataFiles[L"P1"] = L"one.ini";
    spooler.dataFiles[L"P2"] = L"two.ini";
    // The trailing space matters: name and type are joined with nothing between them, so "Matte
    // Black " and "X99" give "Matte Black X99".
    texts.texts[IDS_CARTRIDGE_NAME_SLOT2] = L"Matte Black ";
    texts.texts[IDS_CARTRIDGE_MESSAGE_NAME_SLOT2] = L"MK ";
    texts.texts[IDS_CARTRIDGE_ORDER_NAME_SLOT2] = L"Order MK";
    files.values[{L"one.ini", L"InkInfo", L"MK"}] = L"T612/T613/T614";
    files.values[{L"two.ini", L"InkInfo", L"MK"}] = L"X99";
    files.values[{L"one.ini", L"InkInfo", L"LLK"}] = L"T700";
    sources.texts = &texts;
    sources.files = &files;
    sources.spooler = &spooler;
  }
  // The codes stand in slot order, so slot 2 carries 11 and slot 1 carries 15. Lookups by slot
  // succeed only when the code agrees with the slot's row.
  StatusBuff StatusWithCodes() {
    StatusBuff s;
    std::memset(&s, 0, sizeof(s));
    const uint16_t codes[9] = {7, 15, 11, 10, 6, 3, 4, 1, 5};
    for (int i = 0; i < 9; ++i) s.wInkCode[i] = codes[i];
    s.wInkCode[9] = 11;  // beyond the nine slots
    return s;
  }
  FakeTexts texts;
  FakeFiles files;
  FakeSpooler spooler;
  InkInfoSources sources;
};

TEST_F(InkTexts, KeysOfTheColourIndexes) {
  const wchar_t* const keys[16] = {L"BK", L"CL", L"CY", L"MA", L"YE", L"LC", L"LM", L"DY",
                                   L"PK", L"LK", L"MK", L"RD", L"BL", L"LLK", L"CB", L"OR"};
  for (int32_t index = 0; index < 16; ++index) {
    SCOPED_TRACE(index);
    EXPECT_STREQ(InkInfoKey(index), keys[index]);
  }
  EXPECT_EQ(InkInfoKey(16), nullptr);
  EXPECT_EQ(InkInfoKey(-1), nullptr);
  CPrnInkInfo info(sources);
  std::wstring out;
  files.reads = 0;
  // Index 16 has no key, so the lookup ends before the file is read and the read count stays 0.
  EXPECT_FALSE(info.ReadInkInfoEntry(L"one.ini", 16, out));
  EXPECT_EQ(files.reads, 0);
}

// The joined text needs a printer name, a name text, a data file and an ink text; with one of them
// missing the result is empty, not a partial text.
TEST_F(InkTexts, TypeNumJoinsNameAndType) {
  CPrnInkInfo info(sources);
  EXPECT_EQ(info.GetCardridgeTypeNum(L"P1", IDS_CARTRIDGE_NAME_SLOT2, 10).value_or(L"-"), L"Matte Black T612/T613/T614");
  // A result is a value: a later lookup does not change an earlier one.
  const std::optional<std::wstring> first = info.GetCardridgeTypeNum(L"P1", IDS_CARTRIDGE_NAME_SLOT2, 10);
  const std::optional<std::wstring> second = info.GetCardridgeTypeNum(L"P2", IDS_CARTRIDGE_NAME_SLOT2, 10);
  EXPECT_EQ(*first, L"Matte Black T612/T613/T614");
  EXPECT_EQ(*second, L"Matte Black X99");
  EXPECT_FALSE(info.GetCardridgeTypeNum(nullptr, IDS_CARTRIDGE_NAME_SLOT2, 10));
  EXPECT_FALSE(info.GetCardridgeTypeNum(L"P1", IDS_CARTRIDGE_NAME_SLOT3, 10));  // no name text
  EXPECT_FALSE(info.GetCardridgeTypeNum(L"P1", IDS_CARTRIDGE_NAME_SLOT2, 0));   // no [InkInfo] text
  EXPECT_FALSE(info.GetCardridgeTypeNum(L"P9", IDS_CARTRIDGE_NAME_SLOT2, 10));  // no data file
}

// Each part is cut to 127 characters before the two are joined. Two texts of 200 therefore give
// 127 + 127 = 254 characters, and a long name cannot push out the type.
TEST_F(InkTexts, LongTextsAreCut) {
  texts.texts[IDS_CARTRIDGE_NAME_SLOT0] = std::wstring(200, L'n');
  files.values[{L"one.ini", L"InkInfo", L"LM"}] = std::wstring(200, L't');
  CPrnInkInfo info(sources);
  const std::wstring joined = info.GetCardridgeTypeNum(L"P1", IDS_CARTRIDGE_NAME_SLOT0, 6).value_or(L"");
  EXPECT_EQ(joined, std::wstring(127, L'n') + std::wstring(127, L't'));
}

// The open count shows what is kept: two lookups for P1 open the spooler once, and the change to
// P2 raises the count to 2.
TEST_F(InkTexts, DataFileIsAskedOncePerPrinter) {
  CPrnInkInfo info(sources);
  std::wstring out;
  EXPECT_TRUE(info.GetVifInkInfo(L"P1", 10, out));
  EXPECT_TRUE(info.GetVifInkInfo(L"P1", 13, out));
  EXPECT_EQ(spooler.opens, 1);
  // Another printer gets its own driver's file, not the one kept.
  EXPECT_TRUE(info.GetVifInkInfo(L"P2", 10, out));
  EXPECT_EQ(out, L"X99");
  EXPECT_EQ(spooler.opens, 2);
  EXPECT_FALSE(info.GetVifInkInfo(nullptr, 10, out));
}

// Each slash becomes a carriage return and line feed, so the text grows by one character per
// slash, and the result may hold at most 127. With 125 letters and a slash it is 125 + 2 = 127 and
// fits; with 126 letters it would be 128 and is refused.
TEST_F(InkTexts, VerticalTextTable) {
  struct Case {
    const char* name;
    std::wstring text;
    bool ok;
    std::wstring lines;
  };
  const std::vector<Case> cases = {
      {"two slashes, three lines", L"T612/T613/T614", true, L"T612\r\nT613\r\nT614"},
      {"no slash", L"T700", true, L"T700"},
      {"trailing slash", L"A/", true, L"A\r\n"},
      {"fits exactly", std::wstring(125, L'a') + L"/", true, std::wstring(125, L'a') + L"\r\n"},
      {"grows past 127", std::wstring(126, L'a') + L"/", false, L""},
      {"missing", L"", false, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    files.values[{L"one.ini", L"InkInfo", L"OR"}] = c.text;
    CPrnInkInfo info(sources);
    // The old content shows that a failed call empties the output instead of leaving it as it was.
    std::wstring out = L"old";
    EXPECT_EQ(info.GetVifInkInfoVertical(L"P1", 15, out), c.ok);
    EXPECT_EQ(out, c.lines);
  }
}

// A result of 1 means that a row matched both slot and code, not that a text was found: slot 0
// with code 7 gives 1 and an empty text. Callers that need a text have to look at the text itself.
TEST_F(InkTexts, InkCartridgeNumberBySlot) {
  CPrnInkInfoEx info(L"P1", sources);
  StatusBuff s = StatusWithCodes();
  struct Case {
    const char* name;
    int slot;
    uint16_t code;
    int result;
    std::wstring text;
  };
  const std::vector<Case> cases = {
      {"slot 2 with its code", 2, 11, 1, L"Matte Black T612/T613/T614"},
      {"slot 2 with another code", 2, 10, 0, L""},
      {"slot 0: row but no name text", 0, 7, 1, L""},
      {"slot 9 refused before reading the status", 9, 11, 0, L""},
      {"slot 10 refused", 10, 11, 0, L""},
      {"negative slot", -1, 11, 0, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows with slots -1, 9 and 10 are there to be refused, so their codes are not written to
    // the status.
    if (c.slot >= 0 && c.slot < 9) s.wInkCode[c.slot] = c.code;
    std::wstring out = L"old";
    EXPECT_EQ(info.GetInkCartridgeNumber(s, c.slot, out), c.result);
    EXPECT_EQ(out, c.text);
    // The row may have changed a code, so the status is rebuilt before the next one.
    s = StatusWithCodes();
  }
  // The status model's ink names come from the same lookup.
  CartridgeInkNames names(info);
  EXPECT_EQ(names.InkName(s, 2), L"Matte Black T612/T613/T614");
  EXPECT_EQ(names.InkName(s, 9), L"");
}

// The slot lookups draw on different name texts: the type number uses the message name "MK ", the
// cartridge info the order name "Order MK". The info text comes in the vertical form, one type per
// line.
TEST_F(InkTexts, SlotLookups) {
  CPrnInkInfoEx info(L"P1", L"second", sources);
  std::wstring out, name, text;
  EXPECT_EQ(info.GetCardridgeTypeNumBySlot(2, out), 1);
  EXPECT_EQ(out, L"MK T612/T613/T614");
  EXPECT_EQ(info.GetCardridgeTypeNumBySlot(9, out), 0);
  EXPECT_EQ(info.GetVifInkInfoBySlot(11, 2, out), 1);
  EXPECT_EQ(out, L"T612\r\nT613\r\nT614");
  EXPECT_EQ(info.GetVifInkInfoBySlot(11, 2, 77, out), 1);
  EXPECT_EQ(info.GetVifInkInfoBySlot(10, 2, out), 0);
  EXPECT_EQ(info.GetVifInkInfoBySlot(11, -1, out), 0);
  EXPECT_EQ(info.GetCardridgeInfoBySlot(11, 2, name, text), 1);
  EXPECT_EQ(name, L"Order MK");
  EXPECT_EQ(text, L"T612\r\nT613\r\nT614");
  EXPECT_EQ(info.GetCardridgeInfoBySlot(7, 2, name, text), 0);
  // The default form fills in the text but leaves the name alone, so the caller's own name must
  // survive.
  name = L"keep";
  EXPECT_EQ(info.GetCardridgeInfoDefault(11, 2, name, text), 1);
  EXPECT_EQ(name, L"keep");
  // Slot 1 carries code 15 and leads to the LLK entry, T700. The same code with slot 2, whose code
  // is 11, matches no row and gives an empty text.
  EXPECT_EQ(info.GetInkInfoText(L"P1", 15, 1), L"T700");
  EXPECT_EQ(info.GetInkInfoText(L"P1", 15, 2), L"");
  EXPECT_EQ(info.GetInkInfoText(nullptr, 15, 1), L"");
}

// The size is in bytes: nine 16-bit codes need 18, so 17 is refused. The tenth element must stay
// 0, which shows that nothing is written past the ninth.
TEST_F(InkTexts, InkCodeListAndColourCodes) {
  uint16_t codes[10] = {};
  EXPECT_EQ(CPrnInkInfoEx::GetInkCodeList(codes, 17), 0);
  EXPECT_EQ(CPrnInkInfoEx::GetInkCodeList(nullptr, 18), 0);
  EXPECT_EQ(CPrnInkInfoEx::GetInkCodeList(codes, 18), 1);
  const uint16_t want[9] = {0x07, 0x0F, 0x0B, 0x0A, 0x06, 0x03, 0x04, 0x01, 0x05};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(codes[i], want[i]);
  EXPECT_EQ(codes[9], 0);
  EXPECT_EQ(CPrnInkInfoEx::GetColorCodeBySlot(0), 6);
  EXPECT_EQ(CPrnInkInfoEx::GetColorCodeBySlot(8), 4);
  EXPECT_EQ(CPrnInkInfoEx::GetColorCodeBySlot(9), 0);
  EXPECT_EQ(CPrnInkInfoEx::GetColorCodeBySlot(-1), 0);
}

// The three tables may differ only in their text ids; slot, ink code and colour index must agree
// row by row, or the same cartridge would be matched differently depending on the text asked for.
TEST(CartridgeSlotTables, ShareSlotsCodesAndColours) {
  for (const CartridgeSlotRow* table : {kCartridgeNameTable, kCartridgeMessageNameTable, kCartridgeOrderNameTable}) {
    for (int i = 0; i < kCartridgeSlotRows; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(table[i].slot, kCartridgeNameTable[i].slot);
      EXPECT_EQ(table[i].inkCode, kCartridgeNameTable[i].inkCode);
      EXPECT_EQ(table[i].colourIndex, kCartridgeNameTable[i].colourIndex);
    }
    EXPECT_EQ(table[9].textId, -1);
    // Colour index 16 is the first one without an [InkInfo] key, so the end row cannot lead to a
    // file entry.
    EXPECT_EQ(table[9].colourIndex, 16);
    EXPECT_EQ(FindCartridgeSlotRow(table, -1, false, 0), nullptr);
  }
  EXPECT_EQ(kCartridgeMessageNameTable[8].textId, 30673);
  EXPECT_EQ(kCartridgeOrderNameTable[0].textId, 31400);
}

}  // namespace
}  // namespace pellark
