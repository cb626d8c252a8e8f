// The popup's rules by tables: colour words, status words, the ink-package
// table read within its size, names of the mutex and keys, the ordering
// address and the picture's placement.
#include "monitor/ui/dialogs/package_popup/package_popup_model.h"

#include <gtest/gtest.h>

#include <vector>

namespace pellark {
namespace {

// A word is matched exactly, with case and whole length counting: "bk" and "BKX" are not "BK". A
// word that isn't found still gets usable values, those of black (index 0, bitmap 31200), so the
// known flag is the one thing that tells the fallback from a real "BK". "BL" and "OR" share index
// 11 and bitmap 31221.
TEST(PackagePopupModel, ColourWords) {
  struct Row {
    const wchar_t* word;
    int index;
    uint16_t bitmap;
    bool known;
  } rows[] = {
      {L"BK", 0, 31200, true},    {L"C", 1, 31201, true},     {L"M", 2, 31202, true},
      {L"Y", 3, 31203, true},     {L"LC", 4, 31204, true},    {L"LM", 5, 31205, true},
      {L"DY", 6, 31206, true},    {L"GR", 7, 31207, true},    {L"PH", 8, 31208, true},
      {L"MB", 9, 31209, true},
      {L"RD", 10, 31210, true},   {L"BL", 11, 31221, true},   {L"OR", 11, 31221, true},
      {L"CLR", 12, 31222, true},  {L"CL", 99, 31199, true},   {L"LGY", 13, 31223, true},
      {L"bk", 0, 31200, false},   {L"", 0, 31200, false},     {L"BKX", 0, 31200, false},
  };
  for (const Row& row : rows) {
    // The trace narrows the wide word character by character, which keeps its meaning because the
    // words in the table are plain ASCII.
    SCOPED_TRACE(testing::Message() << "word " << std::string(row.word, row.word + wcslen(row.word)));
    const InkColourWord w = LookUpInkColourWord(row.word);
    EXPECT_EQ(w.colourIndex, row.index);
    EXPECT_EQ(w.bitmapV1, row.bitmap);
    EXPECT_EQ(w.known, row.known);
  }
}

TEST(PackagePopupModel, StatusWords) {
  EXPECT_EQ(PackageStatusWord(L"L", 2), L"Low");
  // The second argument changes the result for "LH" but not for "L": with 2 the word is "Low2",
  // which still offers printing, while with 1 it is "End", which does not.
  EXPECT_EQ(PackageStatusWord(L"LH", 2), L"Low2");
  EXPECT_EQ(PackageStatusWord(L"LH", 1), L"End");
  EXPECT_EQ(PackageStatusWord(L"L", 1), L"Low");
  EXPECT_EQ(PackageStatusWord(L"E", 2), L"End");
  EXPECT_TRUE(PrintingOffered(L"Low2"));
  EXPECT_FALSE(PrintingOffered(L"End"));
  // The comparison with "End" ignores case, unlike the colour words.
  EXPECT_FALSE(PrintingOffered(L"eNd"));
}

// Lays out 16-bit words as the table's bytes, low byte first: 31200 is 0x79E0 and becomes E0 79.
// The bytes are written one by one so that a test can give any length, even one that ends inside a
// row.
std::vector<uint8_t> Table(std::initializer_list<uint16_t> words) {
  std::vector<uint8_t> bytes;
  for (uint16_t w : words) {
    bytes.push_back(static_cast<uint8_t>(w & 0xFF));
    bytes.push_back(static_cast<uint8_t>(w >> 8));
  }
  return bytes;
}

// A row is three words, six bytes, and counts when it is wholly inside the given size. Five words
// are ten bytes, so the second row is dropped and one remains. Reading stops at a first word of
// 0xFFFF or where the bytes run out, so a table without an end row keeps its rows.
TEST(PackagePopupModel, TableReadWithinItsSize) {
  struct Row {
    const char* name;
    std::vector<uint8_t> bytes;
    size_t rows;
  } rows[] = {
      {"two rows and the end", Table({0, 31200, 31160, 3, 31203, 31163, 0xFFFF, 0, 0}), 2},
      {"end row cut short", Table({0, 31200, 31160, 0xFFFF}), 1},
      {"no end row", Table({0, 31200, 31160, 3, 31203, 31163}), 2},
      {"a row cut short", Table({0, 31200, 31160, 3, 31203}), 1},
      {"an odd byte", std::vector<uint8_t>{0x00}, 0},
      {"only the end", Table({0xFFFF, 1, 2}), 0},
      {"nothing", std::vector<uint8_t>{}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ReadInkPackageTable(row.bytes.data(), row.bytes.size()).size(), row.rows);
  }
  // A null pointer gives an empty table even when the size is not zero.
  EXPECT_TRUE(ReadInkPackageTable(nullptr, 12).empty());
  const std::vector<uint8_t> bytes = Table({0, 31200, 31160, 3, 31203, 31163, 0xFFFF});
  const std::vector<InkPackageRow> table = ReadInkPackageTable(bytes.data(), bytes.size());
  // The assertion stops the test here on null, since the next lines use the pointer.
  ASSERT_NE(SelectInkPackageRow(table, 3), nullptr);
  EXPECT_EQ(SelectInkPackageRow(table, 3)->bitmapId, 31203);
  EXPECT_EQ(SelectInkPackageRow(table, 3)->stringId, 31163);
  EXPECT_EQ(SelectInkPackageRow(table, 7)->bitmapId, 31200);  // not found: the first row
  // An empty table has no first row to fall back on, so the result is null and callers have to
  // check for it.
  EXPECT_EQ(SelectInkPackageRow({}, 0), nullptr);
}

TEST(PackagePopupModel, MutexAndKeyNames) {
  // Backslashes are turned into slashes because Windows keeps the backslash in a mutex name for
  // the namespace prefix. The ink number follows the printer name directly.
  EXPECT_EQ(PackagePopupMutexName(L"\\\\server\\Printer A", L"3"), L"//server/Printer A3");
  EXPECT_EQ(PackageInkKey(L"Software\\House\\P1", L"3"), L"Software\\House\\P1\\IC_JP\\PopupInk3");
  EXPECT_EQ(PackagePrinterKey(L"K"), L"K\\IC_JP");
  EXPECT_TRUE(IsValidInkNumber(L"12"));
  // The number becomes part of a registry path in PackageInkKey, so text with path separators is
  // refused, and so is an empty one.
  EXPECT_FALSE(IsValidInkNumber(L"..\\..\\Other"));
  EXPECT_FALSE(IsValidInkNumber(L""));
}

// The format takes up to three %s, filled in the order given; with one, the other two values are
// left out. A fourth %s or another conversion such as %d is refused.
TEST(PackagePopupModel, OrderingAddress) {
  struct Row {
    const wchar_t* format;
    bool ok;
    const wchar_t* expected;
  } rows[] = {
      {L"https://shop.example/%s/%s?site=%s", true, L"https://shop.example/M9/T12?site=07"},
      {L"https://shop.example/%s", true, L"https://shop.example/M9"},
      {L"https://shop.example/%s/%s/%s/%s", false, L""},
      {L"https://shop.example/%d", false, L""},
      {L"https://shop.example/%n", false, L""},
  };
  for (const Row& row : rows) {
    // The old text shows that a refused format empties the output instead of leaving it as it was.
    std::wstring out = L"old";
    EXPECT_EQ(FormatPackageUrl(row.format, L"M9", L"T12", L"07", out), row.ok);
    EXPECT_EQ(out, row.expected);
  }
}

TEST(PackagePopupModel, Placement) {
  EXPECT_EQ(CentredOffset(200, 120), 40);
  // A picture larger than its area starts at 0, not at the negative offset -10.
  EXPECT_EQ(CentredOffset(100, 120), 0);
  // 96 dpi screen, 600 dpi printer: 100 x 50 pixels are 625 x 312 dots;
  // 600 / 25.4 dots per mm; the area is 80 x 100 mm.
  const PrintPlacement p = PlacePrintedPicture(100, 50, 600, 600, 96, 96);
  EXPECT_EQ(p.width, 625);
  // 50 * 600 / 96 is 312.5, and the fraction is cut off, not rounded.
  EXPECT_EQ(p.height, 312);
  // 80 mm are about 1889.8 dots; less 625 and halved, that leaves 632 after the cut.
  EXPECT_EQ(p.x, static_cast<int>(600 / 25.4 * (80 - 625 / (600 / 25.4)) / 2));
  EXPECT_EQ(p.y, static_cast<int>(600 / 25.4 * (100 - 312 / (600 / 25.4)) / 2));
  const PrintPlacement wide = PlacePrintedPicture(4000, 50, 600, 600, 96, 96);
  // 4000 pixels become 25000 dots, far wider than the area, so the offset is held at 0.
  EXPECT_EQ(wide.x, 0);
  // A printer resolution of 0 gives a width of 0.
  const PrintPlacement none = PlacePrintedPicture(100, 50, 0, 600, 96, 96);
  EXPECT_EQ(none.width, 0);
}

}  // namespace
}  // namespace pellark
