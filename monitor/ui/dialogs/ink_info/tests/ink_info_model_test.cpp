// The ink-information dialog's rules: icons by ink code, the slot walk and
// the four texts of a row.
#include "monitor/ui/dialogs/ink_info/ink_info_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/core/cartridge/logo_flags.h"
#include "monitor/core/cartridge/tests/cartridge_fakes.h"
#include "monitor/resources/resource_ids.h"

namespace pellark {
namespace {

using cartridge_test::FakeFiles;
using cartridge_test::FakeTexts;
using cartridge_test::Hex;

// The rows without an icon matter as much as the others. 0x0002 is a gap in the table, 0x0011 lies
// just past its highest small code, and 0x9000 shows that the whole code is compared, since 0x0009
// does have an icon.
TEST(InkInfoModel, IconsByInkCode) {
  const struct {
    uint16_t code;
    int icon;
  } rows[] = {
      {0x0001, IDI_INKINFO_BLACK},   {0x1140, IDI_INKINFO_BLACK},        {0xB101, IDI_INKINFO_BLACK},
      {0xA140, IDI_INKINFO_LIGHT_BLACK}, {0x3202, IDI_INKINFO_CYAN},     {0x0004, IDI_INKINFO_MAGENTA},
      {0x6210, IDI_INKINFO_LIGHT_CYAN},  {0x0007, IDI_INKINFO_LIGHT_MAGENTA}, {0x5408, IDI_INKINFO_YELLOW},
      {0x0009, IDI_INKINFO_INK_9}, {0x000C, IDI_INKINFO_INK_12},   {0x0010, IDI_INKINFO_INK_16},
      {0x0000, 0},                   {0x0002, 0},                        {0x0011, 0},
      {0x9000, 0},                   {0xFFFF, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(row.icon, InkIconForCode(row.code));
  }
}

// The ids are written as numbers on purpose of comparison: using the IDC_ names would let a
// renumbered resource header pass unnoticed. Date, logo, text and icon are each sampled, so a
// swapped column in the table shows up too.
TEST(InkInfoModel, RowsKeepTheTemplatesIds) {
  EXPECT_EQ(30615, InkInfoRowOf(0).date);
  EXPECT_EQ(30644, InkInfoRowOf(5).logo);
  EXPECT_EQ(30850, InkInfoRowOf(6).date);
  EXPECT_EQ(30863, InkInfoRowOf(8).text);
  EXPECT_EQ(428, InkInfoRowOf(8).icon);
}

// One query in flight: the next slot is asked only after a reply, and the
// walk ends after slot 8; a reply after the end changes nothing.
TEST(InkInfoModel, WalkAsksEachSlotOnce) {
  InkInfoWalk walk;
  EXPECT_EQ(0, walk.state());
  walk.Start();
  std::vector<int> asked{walk.slot()};
  // Nine replies for nine slots: the first eight calls of Next each add a slot to the list, and
  // the ninth moves to slot 9 and returns false.
  for (int reply = 0; reply < 9; ++reply) {
    ASSERT_TRUE(walk.TakeReply());
    walk.Parsed();
    EXPECT_EQ(2, walk.state());
    if (walk.Next()) {
      EXPECT_EQ(1, walk.state());
      asked.push_back(walk.slot());
    }
  }
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}), asked);
  EXPECT_EQ(2, walk.state());
  // The slot is now 9, so a late reply is refused and the state stays 2.
  EXPECT_FALSE(walk.TakeReply());
  EXPECT_EQ(2, walk.state());
}

// Holds a small profile and text library in memory and runs MakeInkInfoCells on them. Tests may
// change texts_ before calling Cells, because the sources are built anew from the members on each
// call.
class InkInfoCellsTest : public testing::Test {
 protected:
  InkInfoCellsTest() {
    // There is deliberately a gap here: no text for IDS_INKINFO_BLACK_TEXT_BASE + 0, so a chip
    // matching BLACK00 has a name but shows "--" as its text.
    texts_.texts = {{IDS_INKINFO_NO_VALUE, L"--"},     {IDS_INKINFO_DATE_FORMAT, L"20%02d-%02d"},
                    {IDS_INKINFO_LOGO_GENUINE, L"Genuine"}, {IDS_INKINFO_LOGO_ERROR, L"Not recognised"},
                    {IDS_INKINFO_BLACK_TEXT_BASE + 1, L"Black L"}, {IDS_INKINFO_COLOR_TEXT_BASE + 0, L"Colour S"},
                    {IDS_INKINFO_BLACK_TEXT_BASE + 2, L"Black P"}, {IDS_INKINFO_COLOR_TEXT_BASE + 1, L"Colour P"}};
    // Each value is the pair ic1, ic2 and then the cartridge name; the two digits of the key give
    // the number added to the text base.
    Entry(L"BLACK00", "10,20,Black S");
    Entry(L"BLACK01", "11,21,Black L");
    Entry(L"BLACK02", "13,23,Photo Black");
    Entry(L"COLOR00", "12,22,Cyan S");
    Entry(L"COLOR01", "13,23,Photo Cyan");  // the same pair as BLACK02
  }
  void Entry(const std::wstring& key, const std::string& value) {
    // The path in the key must equal the profilePath that Cells passes, or no lookup would find
    // the entry.
    files_.values[{kProfile, L"CSIC", key}] = Hex(value);
  }
  InkInfoCells Cells(const CsicInfoRecord& record, size_t slot, uint32_t flagWord) const {
    return MakeInkInfoCells(record, slot, flagWord, InkInfoRowSources{files_, texts_, kProfile});
  }
  // Builds a record as if it had been read from a chip. MakeInkInfoCells does not look at
  // replyIndex, and the slot is passed to it separately.
  static CsicInfoRecord Chip(uint16_t ic1, uint16_t ic2, uint8_t pdy, uint8_t pdm, const std::wstring& logo) {
    CsicInfoRecord r;
    r.replyIndex = 0;
    r.ic1 = ic1;
    r.ic2 = ic2;
    r.pdy = pdy;
    r.pdm = pdm;
    r.logo = logo;
    return r;
  }

  const std::wstring kProfile = L"C:\\drv\\model.ini";
  FakeFiles files_;
  FakeTexts texts_;
};

// Each row goes through the whole builder. For the pair 13, 23 the black lookup first gives number
// 2 and "Black P", then the colour lookup gives number 1 and replaces them with "Photo Cyan" and
// "Colour P". In the flag word rows the chip's own logo "x" never appears, because the verdict
// takes its place: 0x00040000 has bit 2 of the high half set, which marks slot 2 and leaves slot 3
// genuine, while 0x00000100 marks slot 8 through the low half.
TEST_F(InkInfoCellsTest, RowsFromChipProfileAndTexts) {
  struct Row {
    const char* name;
    CsicInfoRecord record;
    size_t slot;
    uint32_t flagWord;
    InkInfoCells cells;
  } const rows[] = {
      {"a black entry with its text", Chip(11, 21, 24, 3, L"Shop"), 0, kNoInkFlagWord,
       {L"2024-03", L"Black L", L"Black L", L"Shop"}},
      {"a colour entry; an empty logo has no value", Chip(12, 22, 124, 112, L""), 1, kNoInkFlagWord,
       {L"2024-12", L"Cyan S", L"Colour S", L"--"}},
      {"no entry, no date", Chip(1, 2, 0xFF, 0xFF, L"x"), 2, kNoInkFlagWord, {L"--", L"--", L"--", L"x"}},
      {"no year but a month: no date", Chip(1, 2, 0xFF, 3, L"x"), 2, kNoInkFlagWord, {L"--", L"--", L"--", L"x"}},
      {"a pair in both lists: the colour entry's name and text", Chip(13, 23, 24, 3, L"x"), 2, kNoInkFlagWord,
       {L"2024-03", L"Photo Cyan", L"Colour P", L"x"}},
      {"the brand text shows as genuine", Chip(10, 20, 5, 1, kBrandLogoText), 3, kNoInkFlagWord,
       {L"2005-01", L"Black S", L"--", L"Genuine"}},
      {"the maker's name too", Chip(10, 20, 5, 1, kMakerLogoText), 3, kNoInkFlagWord,
       {L"2005-01", L"Black S", L"--", L"Genuine"}},
      {"other case is not the maker", Chip(10, 20, 5, 1, L"navir"), 3, kNoInkFlagWord,
       {L"2005-01", L"Black S", L"--", L"navir"}},
      {"flag word: high half bit 2 fails slot 2", Chip(1, 2, 1, 1, L"x"), 2, 0x00040000u,
       {L"2001-01", L"--", L"--", L"Not recognised"}},
      {"flag word: slot 3 is fine", Chip(1, 2, 1, 1, L"x"), 3, 0x00040000u, {L"2001-01", L"--", L"--", L"Genuine"}},
      {"flag word: low half counts too", Chip(1, 2, 1, 1, L"x"), 8, 0x00000100u,
       {L"2001-01", L"--", L"--", L"Not recognised"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const InkInfoCells cells = Cells(row.record, row.slot, row.flagWord);
    EXPECT_EQ(row.cells.date, cells.date);
    EXPECT_EQ(row.cells.name, cells.name);
    EXPECT_EQ(row.cells.text, cells.text);
    EXPECT_EQ(row.cells.logo, cells.logo);
  }
}

// The date format comes from an outside library: one that does not take
// two numbers is shown as it stands, never used as a format.
TEST_F(InkInfoCellsTest, DateFormatIsCheckedBeforeUse) {
  // The first format takes two integers and gives the date. The second asks for strings and the
  // third for three numbers, so both come back unchanged.
  const struct {
    const wchar_t* format;
    const wchar_t* shown;
  } rows[] = {
      {L"%02d/%02d", L"24/03"},
      {L"%s-%s", L"%s-%s"},
      {L"%d %d %d", L"%d %d %d"},
  };
  for (const auto& row : rows) {
    // The format is wide text, so it is turned into a printable form for the trace message.
    SCOPED_TRACE(testing::PrintToString(std::wstring(row.format)));
    // Replaces the fixture's own format for this row; the chip 1, 2 matches no profile entry,
    // which leaves the date as the cell of interest.
    texts_.texts[IDS_INKINFO_DATE_FORMAT] = row.format;
    EXPECT_EQ(row.shown, Cells(Chip(1, 2, 24, 3, L"x"), 0, kNoInkFlagWord).date);
  }
}

TEST_F(InkInfoCellsTest, NoValueRowWithoutTheText) {
  const InkInfoCells none = NoValueCells(texts_);
  EXPECT_EQ(L"--", none.date);
  EXPECT_EQ(L"--", none.logo);
  // With the no-value text itself missing there is nothing left to fall back on, and the cells are
  // empty.
  texts_.texts.clear();
  EXPECT_EQ(L"", NoValueCells(texts_).name);
}

}  // namespace
}  // namespace pellark
