// The ink-package popup's rules, free of any window: the ink colour words,
// the status word of each version, the ink-package table of the resource
// library (read within its real size), the names of the popup's mutex and
// per-ink key, the ordering address, and where the package picture goes on
// the screen and on the printed page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "monitor/resources/resource_ids.h"

namespace pellark {

// The black ink's picture, which an unknown colour word gets.
constexpr uint16_t kDefaultPackageBitmap = IDB_PACKAGE_FIRST;

// An ink colour word of the per-ink key's "Color" value (compared exactly):
// its colour index in the package table and its picture in the first
// version. An unknown word is black.
struct InkColourWord {
  int colourIndex = 0;
  uint16_t bitmapV1 = kDefaultPackageBitmap;
  bool known = false;
};
InkColourWord LookUpInkColourWord(const std::wstring& word);

// "Low" for "L", "Low2" for "LH" (second version only), else "End".
std::wstring PackageStatusWord(const std::wstring& inkStatus, int version);
// Whether printing is offered: not for "End" (case aside).
bool PrintingOffered(const std::wstring& statusWord);

// One row of the ink-package table: colour index, bitmap id, string id.
struct InkPackageRow {
  uint16_t colourIndex = 0;
  uint16_t bitmapId = 0;
  uint16_t stringId = 0;
};
constexpr uint16_t kInkPackageTableEnd = 0xFFFF;

// The table's rows before its end row, each of three 16-bit little-endian
// numbers; reading stops at the end row or at the last whole row within
// `size`. Empty for null data.
std::vector<InkPackageRow> ReadInkPackageTable(const uint8_t* data, size_t size);

// The row for the colour index, else the first row; null for an empty table.
const InkPackageRow* SelectInkPackageRow(const std::vector<InkPackageRow>& rows, int colourIndex);

// The popup's mutex: the printer name with slashes for backslashes, then
// the ink number.
std::wstring PackagePopupMutexName(const std::wstring& printer, const std::wstring& inkNumber);
// An ink number names a subkey of the printer's key: one holding a
// backslash would name another key, and is refused.
bool IsValidInkNumber(const std::wstring& inkNumber);
// "<printer key>\IC_JP" and "<printer key>\IC_JP\PopupInk<ink number>".
std::wstring PackagePrinterKey(const std::wstring& printerKey);
std::wstring PackageInkKey(const std::wstring& printerKey, const std::wstring& inkNumber);

// The ordering address: the template with the model id, the ink text and
// the site number in that order; false (and `out` empty) when the template
// takes other values than up to three texts.
bool FormatPackageUrl(const std::wstring& urlTemplate, const std::wstring& modelId, const std::wstring& inkText,
                      const std::wstring& siteNumber, std::wstring& out);

// The picture centred in its control, never left or above it.
int CentredOffset(int itemSize, int pictureSize);

// The picture on the printed page, in printer dots: centred in an 80 mm by
// 100 mm area at the top left, scaled from screen to printer resolution.
struct PrintPlacement {
  int x = 0, y = 0, width = 0, height = 0;
};
PrintPlacement PlacePrintedPicture(int pixelWidth, int pixelHeight, int printerDpiX, int printerDpiY, int screenDpiX,
                                   int screenDpiY);

}  // namespace pellark
