/*
 * Turns what the registry, the resource library and the caller supply into the values the popup's
 * windows use. A colour word becomes an index, the index picks a row of the package table, and
 * that row names a picture and a text; the text then goes into the ordering address. Separate
 * arithmetic places the picture on the screen and on paper. The functions keep no state between
 * calls, and bad input gives a default, an empty result or false.
 */
#include "monitor/ui/dialogs/package_popup/package_popup_model.h"

#include <cwctype>

#include "common/byte_reader.h"
#include "monitor/core/helpers/printer_names.h"
#include "monitor/core/status/text_template.h"

namespace pellark {
namespace {

// Indices need not be unique: "OR" and "BL" share 11 and one picture. Nor are they positions in
// the array, as "CL" has 99, so rows are found by word.
struct ColourWordRow {
  const wchar_t* word;
  int colourIndex;
  uint16_t bitmapV1;
};

// Colour indices 0 to 10 have their pictures in order from IDB_PACKAGE_FIRST.
constexpr ColourWordRow kColourWords[] = {
    {L"BK", 0, IDB_PACKAGE_FIRST + 0},   {L"C", 1, IDB_PACKAGE_FIRST + 1},   {L"M", 2, IDB_PACKAGE_FIRST + 2},
    {L"Y", 3, IDB_PACKAGE_FIRST + 3},    {L"LC", 4, IDB_PACKAGE_FIRST + 4},  {L"LM", 5, IDB_PACKAGE_FIRST + 5},
    {L"DY", 6, IDB_PACKAGE_FIRST + 6},   {L"GR", 7, IDB_PACKAGE_FIRST + 7},  {L"PH", 8, IDB_PACKAGE_FIRST + 8},
    {L"MB", 9, IDB_PACKAGE_FIRST + 9},   {L"RD", 10, IDB_PACKAGE_FIRST + 10}, {L"BL", 11, IDB_PACKAGE_BL},
    {L"CLR", 12, IDB_PACKAGE_CLR},       {L"CL", 99, IDB_PACKAGE_CL},        {L"OR", 11, IDB_PACKAGE_BL},
    {L"LGY", 13, IDB_PACKAGE_LGY},
};

bool EqualsNoCase(const std::wstring& a, const wchar_t* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    if (std::towupper(a[i]) != std::towupper(b[i])) return false;
  }
  // Both strings must end together. "En" against "End" stops at i = 2 with 'd' left over and is
  // not equal.
  return i == a.size() && b[i] == 0;
}

}  // namespace

InkColourWord LookUpInkColourWord(const std::wstring& word) {
  for (const ColourWordRow& row : kColourWords) {
    if (word == row.word) return {row.colourIndex, row.bitmapV1, true};
  }
  // The defaults: index 0 and the black picture, with known false. As case counts, "bk" ends here
  // too.
  return {};
}

std::wstring PackageStatusWord(const std::wstring& inkStatus, int version) {
  if (inkStatus == L"L") return L"Low";
  if (inkStatus == L"LH" && version == 2) return L"Low2";
  return L"End";
}

bool PrintingOffered(const std::wstring& statusWord) { return !EqualsNoCase(statusWord, L"End"); }

// A row takes 6 bytes. In 14 bytes without an end row there are two rows; the last 2 bytes are
// read as a colour index, the next read fails and that partial row is dropped.
std::vector<InkPackageRow> ReadInkPackageTable(const uint8_t* data, size_t size) {
  std::vector<InkPackageRow> rows;
  common::ByteReader r(data, size);
  InkPackageRow row;
  while (r.U16LE(row.colourIndex)) {
    if (row.colourIndex == kInkPackageTableEnd) break;
    if (!r.U16LE(row.bitmapId) || !r.U16LE(row.stringId)) break;
    rows.push_back(row);
  }
  return rows;
}

// Of rows with the same index the first wins. The pointer leads into the caller's vector and holds
// only while that vector is unchanged.
const InkPackageRow* SelectInkPackageRow(const std::vector<InkPackageRow>& rows, int colourIndex) {
  for (const InkPackageRow& row : rows) {
    if (row.colourIndex == colourIndex) return &row;
  }
  return rows.empty() ? nullptr : &rows.front();
}

// Windows reads a backslash in a mutex name as the end of a namespace prefix, so "\\server\P" with
// ink "1" becomes "//server/P1".
std::wstring PackagePopupMutexName(const std::wstring& printer, const std::wstring& inkNumber) {
  return ReplaceBackslashes(printer) + inkNumber;
}

bool IsValidInkNumber(const std::wstring& inkNumber) {
  return !inkNumber.empty() && inkNumber.find(L'\\') == std::wstring::npos;
}

std::wstring PackagePrinterKey(const std::wstring& printerKey) { return printerKey + L"\\IC_JP"; }

std::wstring PackageInkKey(const std::wstring& printerKey, const std::wstring& inkNumber) {
  return PackagePrinterKey(printerKey) + L"\\PopupInk" + inkNumber;
}

bool FormatPackageUrl(const std::wstring& urlTemplate, const std::wstring& modelId, const std::wstring& inkText,
                      const std::wstring& siteNumber, std::wstring& out) {
  const std::vector<TemplateArg> args = {TemplateArg::Text(modelId), TemplateArg::Text(inkText),
                                         TemplateArg::Text(siteNumber)};
  if (FormatTemplateArgs(urlTemplate, args, out)) return true;
  // Callers that ignore the result can go by the empty address.
  out.clear();
  return false;
}

int CentredOffset(int itemSize, int pictureSize) {
  // A 60-pixel picture in a 100-pixel control starts at 20. One of 100 in 60 would start at -20,
  // and gets 0.
  const int offset = (itemSize - pictureSize) / 2;
  return offset > 0 ? offset : 0;
}

PrintPlacement PlacePrintedPicture(int pixelWidth, int pixelHeight, int printerDpiX, int printerDpiY, int screenDpiX,
                                   int screenDpiY) {
  PrintPlacement p;
  // Keeps the divisions below from a zero divisor; the placement returned is all zeros.
  if (pixelWidth <= 0 || pixelHeight <= 0 || printerDpiX <= 0 || printerDpiY <= 0 || screenDpiX <= 0 ||
      screenDpiY <= 0) {
    return p;
  }
  // Example: 300 by 200 pixels, screen at 96 dpi, printer at 600. The scale is 6.25, giving 1875
  // by 1250 dots, or about 79.4 by 52.9 mm. The space left in 80 by 100 mm is halved, so x = 7 and
  // y = 556.
  const double scaleX = static_cast<double>(printerDpiX) / screenDpiX;
  const double scaleY = static_cast<double>(printerDpiY) / screenDpiY;
  const double dotsPerMmX = printerDpiX / 25.4;
  const double dotsPerMmY = printerDpiY / 25.4;
  p.width = static_cast<int>(pixelWidth * scaleX);
  p.height = static_cast<int>(pixelHeight * scaleY);
  const double widthMm = p.width / dotsPerMmX;
  const double heightMm = p.height / dotsPerMmY;
  const double x = dotsPerMmX * (80.0 - widthMm) / 2;
  const double y = dotsPerMmY * (100.0 - heightMm) / 2;
  // A picture larger than the area is not shrunk: it starts at 0 and runs over the right or bottom
  // edge.
  p.x = x > 0 ? static_cast<int>(x) : 0;
  p.y = y > 0 ? static_cast<int>(y) : 0;
  return p;
}

}  // namespace pellark
