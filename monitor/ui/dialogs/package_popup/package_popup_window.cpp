// The ink-package popup's windows: the two versions over one base, the
// confirmation, drawing and printing the package picture.
#include <windows.h>

#include <shellapi.h>

#include <vector>

#include "common/win32/gdi.h"
#include "common/win32/resource_string.h"
#include "monitor/core/registry/redir_reg_key.h"
#include "monitor/core/spooler/printer_page.h"
#include "monitor/core/spooler/printer_records.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/dialogs/package_popup/package_popup_dialog.h"
#include "monitor/ui/owner_drawn/owner_drawn_model.h"

namespace pellark {
namespace {

// Control id and string id in each row. OnInitDialog walks the rows until a control id of 0, so
// the last row must stay.
constexpr int kTextsV1[][2] = {{IDC_PACKAGE_PRINT, IDS_PACKAGE_PRINT},
                               {IDC_PACKAGE_CLOSE, IDS_PACKAGE_CLOSE},
                               {IDC_PACKAGE_NO_MORE, IDS_PACKAGE_NO_MORE},
                               {0, 0}};
// The first version's texts and the ordering button's.
constexpr int kTextsV2[][2] = {{IDC_PACKAGE_PRINT, IDS_PACKAGE_PRINT},
                               {IDC_PACKAGE_CLOSE, IDS_PACKAGE_CLOSE},
                               {IDC_PACKAGE_NO_MORE, IDS_PACKAGE_NO_MORE},
                               {IDC_PACKAGE_ORDER, IDS_PACKAGE_ORDER},
                               {0, 0}};

// A bitmap resource of the bitmap library, its bytes checked as a DIB.
struct PackagePicture {
  // Points into the resource of the loaded library. Nothing here frees it, and it holds only while
  // that library stays loaded.
  const uint8_t* bytes = nullptr;
  DibLayout layout;
};

// Fills picture.bytes only once the layout has been accepted, so on false a fresh picture still
// has null bytes. Callers must not use the layout then.
bool FindPicture(HMODULE module, uint16_t id, PackagePicture& picture) {
  if (!module || id == 0) return false;
  // A bitmap resource has no file header: its bytes start with the info header, which is why the
  // drawing code can pass them as a BITMAPINFO.
  HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(2));  // RT_BITMAP
  if (!found) return false;
  const DWORD size = ::SizeofResource(module, found);
  HGLOBAL loaded = ::LoadResource(module, found);
  const auto* bytes = loaded ? static_cast<const uint8_t*>(::LockResource(loaded)) : nullptr;
  if (!bytes || !ReadDibLayout(bytes, size, &picture.layout)) return false;
  picture.bytes = bytes;
  return true;
}

// The bitmap's colour table as a logical palette; null without one.
common::UniqueGdiObject MakePalette(const PackagePicture& picture) {
  const uint32_t count = picture.layout.colours;
  // No palette for a picture without a colour table or with one above 256 entries; OnDrawItem then
  // draws without selecting one.
  if (count == 0 || count > 256) return common::UniqueGdiObject();
  // LOGPALETTE already holds one entry, so this is one entry more than needed.
  std::vector<uint8_t> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * count);
  auto* palette = reinterpret_cast<LOGPALETTE*>(storage.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = static_cast<WORD>(count);
  // Tables after the old core header have 3 bytes for a colour, the others 4, both in the order
  // blue, green, red. Colour 2 thus starts at byte 6 or at byte 8.
  const size_t entry = picture.layout.coreHeader ? 3 : 4;
  const uint8_t* table = picture.bytes + picture.layout.headerSize;
  for (uint32_t i = 0; i < count; ++i) {
    palette->palPalEntry[i].peBlue = table[i * entry];
    palette->palPalEntry[i].peGreen = table[i * entry + 1];
    palette->palPalEntry[i].peRed = table[i * entry + 2];
    palette->palPalEntry[i].peFlags = 0;
  }
  // CreatePalette makes its own copy, so the storage may go when the function returns.
  return common::UniqueGdiObject(::CreatePalette(palette));
}

// Draws the picture on the printer's page, scaled from the resolution of the
// screen it is shown on (its control's) to the printer's.
void DrawPrintedPicture(HWND control, HDC dc, const PackagePicture& picture) {
  HDC screen = ::GetDC(control);
  // 96 dpi, the usual screen resolution, stands in when there is no device context; a 0 would give
  // an empty placement.
  const int screenX = screen ? ::GetDeviceCaps(screen, LOGPIXELSX) : 96;
  const int screenY = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ::ReleaseDC(control, screen);
  const PrintPlacement place = PlacePrintedPicture(picture.layout.width, picture.layout.height,
                                                   ::GetDeviceCaps(dc, LOGPIXELSX), ::GetDeviceCaps(dc, LOGPIXELSY),
                                                   screenX, screenY);
  ::StretchDIBits(dc, place.x, place.y, place.width, place.height, 0, 0, picture.layout.width, picture.layout.height,
                  picture.bytes + picture.layout.pixelOffset, reinterpret_cast<const BITMAPINFO*>(picture.bytes),
                  DIB_RGB_COLORS, SRCCOPY);
}

class ShellPackageUrlOpener : public PackageUrlOpener {
 public:
  INT_PTR Open(HWND owner, const std::wstring& url) override {
    // ShellExecuteW returns its status number in the form of a handle, hence the cast.
    return reinterpret_cast<INT_PTR>(::ShellExecuteW(owner, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  }
};

}  // namespace

common::SeamSlot<PackageUrlOpener>& PackageUrlOpenerSeam() {
  // Built before the slot that refers to it, so it outlives the slot at exit.
  static ShellPackageUrlOpener shell;
  static common::SeamSlot<PackageUrlOpener> slot(shell);
  return slot;
}

// ---- CPackagePopupBase ------------------------------------------------------------

CPackagePopupBase::CPackagePopupBase(UINT templateId, const InkPackageContext& context,
                                     const PackagePopupFields& fields)
    : CBaseLoopDlg(templateId, nullptr), context_(context), fields_(fields) {
  // The context and the fields are copied, but the module handles in them are not owned: both
  // libraries must stay loaded for as long as the popup lives.
  hInstance = context.resources;
}

const CPackagePopupBase::TextRow* CPackagePopupBase::Texts() const { return kTextsV1; }

// A missing key and a missing value differ: without the key the result is false and the popup does
// not open, without "Color" the word is "BK". The size limit is in bytes, 64 characters of 2 bytes
// each making 128.
bool CPackagePopupBase::ReadColourWord(std::wstring& word) const {
  CRedirRegKey key(HKEY_CURRENT_USER, PackageInkKey(context_.printerKey, fields_.inkNumber).c_str(), false, KEY_READ);
  if (!key.IsOpen()) return false;
  word = key.QueryStringValue(L"Color", L"BK", 64 * sizeof(wchar_t));
  return true;
}

// Sets up everything before the window is shown. Each failure ends the loop with IDCANCEL and
// returns early, so a half-filled popup is not shown by this method.
BOOL CPackagePopupBase::OnInitDialog() {
  // Comes first because it sets bitmapId_, which OnDrawItem and printing use, and in the second
  // version the ink text for the address.
  if (!SelectInkInfo()) {
    EndLoopDialog(IDCANCEL);
    return TRUE;
  }
  std::wstring text;
  if (!common::LoadResourceString(context_.resources, IDS_PACKAGE_CAPTION, &text)) {
    EndLoopDialog(IDCANCEL);
    return TRUE;
  }
  ::SetWindowTextW(hWnd, text.c_str());
  // Texts() is virtual, so the second version's longer list is walked by the same loop.
  for (const TextRow* row = Texts(); (*row)[0] != 0; ++row) {
    if (!common::LoadResourceString(context_.resources, (*row)[1], &text)) {
      EndLoopDialog(IDCANCEL);
      return TRUE;
    }
    ::SetDlgItemTextW(hWnd, (*row)[0], text.c_str());
  }
  // With the status "End" the button is disabled; PrintWithConfirmation has to keep it so
  // afterwards.
  if (!PrintingOffered(fields_.statusWord)) ::EnableWindow(::GetDlgItem(hWnd, IDC_PACKAGE_PRINT), FALSE);
  ::ShowWindow(hWnd, SW_SHOW);  // a loop dialog shows itself once it is set up
  return TRUE;
}

void CPackagePopupBase::OnClose() {
  // Written only when the box is ticked; an unticked box leaves an earlier value as it is. If the
  // key does not open, the popup still closes.
  if (::IsDlgButtonChecked(hWnd, IDC_PACKAGE_NO_MORE) == BST_CHECKED) {
    CRedirRegKey key(HKEY_CURRENT_USER, PackageInkKey(context_.printerKey, fields_.inkNumber).c_str(), true,
                     KEY_ALL_ACCESS);
    if (key.IsOpen()) key.SetDword(L"IsPopup", 1);
  }
  EndLoopDialog(IDOK);
}

void CPackagePopupBase::OnCancel() { EndLoopDialog(IDCANCEL); }

void CPackagePopupBase::OnDrawItem(const DRAWITEMSTRUCT& item) {
  // Other controls are left alone, and a picture id of 0 draws nothing.
  if (item.CtlID != IDC_PACKAGE_PICTURE || bitmapId_ == 0) return;
  PackagePicture picture;
  if (!FindPicture(context_.bitmaps, bitmapId_, picture)) return;
  const int itemWidth = item.rcItem.right - item.rcItem.left;
  const int itemHeight = item.rcItem.bottom - item.rcItem.top;
  // Kept in a member so that PictureOffset() can report where the picture was last drawn. A
  // picture larger than the control starts at its corner.
  offset_.x = CentredOffset(itemWidth, picture.layout.width);
  offset_.y = CentredOffset(itemHeight, picture.layout.height);
  ::FillRect(item.hDC, &item.rcItem, ::GetSysColorBrush(COLOR_BTNFACE));
  common::UniqueGdiObject palette = MakePalette(picture);
  // Select and realize before drawing, so that on a palette display the picture's colours are
  // mapped. The previous palette is kept to be put back.
  HPALETTE old = palette ? ::SelectPalette(item.hDC, static_cast<HPALETTE>(palette.get()), FALSE) : nullptr;
  if (palette) ::RealizePalette(item.hDC);
  // The picture is drawn at its own size, not stretched. The width is rounded down to an even
  // number: 101 pixels become 100.
  const auto* info = reinterpret_cast<const BITMAPINFO*>(picture.bytes);
  ::SetDIBitsToDevice(item.hDC, offset_.x, offset_.y, static_cast<DWORD>(picture.layout.width & ~1),
                      static_cast<DWORD>(picture.layout.height), 0, 0, 0, static_cast<UINT>(picture.layout.height),
                      picture.bytes + picture.layout.pixelOffset, info, DIB_RGB_COLORS);
  // Must come before the palette object is destroyed at the end of the method, as GDI objects
  // should not be deleted while selected.
  if (old) ::SelectPalette(item.hDC, old, FALSE);
}

// The buttons are disabled before the question opens and stay so until printing has returned, so a
// second print or a close cannot be started from them meanwhile.
void CPackagePopupBase::PrintWithConfirmation(const wchar_t* traceName, std::initializer_list<int> buttons) {
  CTraceScope trace(traceName);
  trace.Printf(L"%ls() : start\n", traceName);
  for (int id : buttons) ::EnableWindow(::GetDlgItem(hWnd, id), FALSE);
  CConfirm confirm(context_.resources, hWnd);
  // Anything but IDOK, including a confirmation that could not set up its texts, means no
  // printing.
  if (confirm.DoModal() == IDOK) OnPrintImageType1_2();
  for (int id : buttons) {
    // The print button comes back only if the status allows it; the other buttons given are always
    // enabled again.
    if (id != IDC_PACKAGE_PRINT || PrintingOffered(fields_.statusWord)) ::EnableWindow(::GetDlgItem(hWnd, id), TRUE);
  }
}

// Runs through the checks in order and returns at the first that fails, before the print job
// starts. The popup stays open whatever the outcome; failures do not reach the user here.
void CPackagePopupBase::OnPrintImageType1_2() {
  CTraceScope trace(L"CMainFrameBase::OnPrintImageType1_2");
  if (!context_.bitmaps) {
    trace.Printf(L"error : hInst == NULL\n");
    return;
  }
  if (bitmapId_ == 0) {
    trace.Printf(L"error : BMP ID == 0\n");
    return;
  }
  trace.Printf(L"lpDriverName = %ls\n", fields_.driver.c_str());
  trace.Printf(L"lpPrinterName = %ls\n", fields_.printer.c_str());
  trace.Printf(L"lpPortName = %ls\n", fields_.port.c_str());
  trace.Printf(L"Target Bitmap ID = %d\n", static_cast<int>(bitmapId_));
  PackagePicture picture;
  // Looked up again by id instead of taken from the last drawing, so printing does not depend on
  // the popup having been painted.
  if (!FindPicture(context_.bitmaps, bitmapId_, picture)) return;

  // The printer's own settings; without them no page is printed.
  const std::vector<unsigned char> devMode = ReadPrinterDevMode(fields_.printer);
  if (devMode.empty()) {
    trace.Printf(L"Failed to get DEVMODE\n");
    return;
  }
  // The popup's title goes along with the job. The buffer holds 127 characters and the final zero,
  // and a longer title is cut.
  wchar_t caption[128] = {};
  ::GetWindowTextW(hWnd, caption, 128);
  // Both lambdas capture by reference, so picture and trace must live until this call returns. The
  // first draws on the printer's device context, the second only logs each step's result and error
  // and cannot change the outcome.
  const bool dcMade = PrintOnePage(
      fields_.printer, devMode, caption,
      [&](HDC dc) { DrawPrintedPicture(::GetDlgItem(hWnd, IDC_PACKAGE_PICTURE), dc, picture); },
      [&](PrintStepName name, const PrintStep& step) {
        const int error = static_cast<int>(step.lastError);
        switch (name) {
          case PrintStepName::kStartDoc:
            trace.Printf(L"StartDoc : ret = %d, lasterror = %d\n", step.result, error);
            break;
          case PrintStepName::kStartPage:
            trace.Printf(L"StartPage : ret = %d, lasterror = %d\n", step.result, error);
            break;
          case PrintStepName::kEndPage:
            trace.Printf(L"EndPage : ret = %d, lasterror = %d\n", step.result, error);
            break;
          case PrintStepName::kEndDoc:
            trace.Printf(L"EndDoc : ret = %d, lasterror = %d\n", step.result, error);
            break;
        }
      });
  if (!dcMade) trace.Printf(L"::CreateDC failed\n");
}

// Messages handled here leave the switch by break, pass through DefWindowProcW and return TRUE;
// others return FALSE, which marks them as not handled. For WM_PAINT that call is needed: OnPaint
// draws nothing by default, and DefWindowProcW validates the window, without which WM_PAINT would
// keep coming.
INT_PTR CPackagePopupBase::DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // Returns directly, without the DefWindowProcW call below.
      return OnInitDialog();
    case WM_PAINT:
      OnPaint();
      break;
    case WM_DRAWITEM:
      if (const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) OnDrawItem(*item);
      break;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        // IDOK and IDCANCEL take the same way as the close button, so a ticked "no more" box is
        // saved whichever of them closes the popup.
        case IDOK:
        case IDCANCEL:
        case IDC_PACKAGE_CLOSE:
          OnClose();
          break;
        case IDC_PACKAGE_PRINT:
          OnPrintImage();
          break;
        default:
          // Asks the derived class last. A command it does not know either is left unhandled.
          if (!OnExtraCommand(LOWORD(wParam))) return FALSE;
          break;
      }
      break;
    default:
      return FALSE;
  }
  ::DefWindowProcW(hwnd, message, wParam, lParam);
  return TRUE;
}

// ---- The two versions -----------------------------------------------------------
// The trace lines keep the class names the log has always shown.

CPackagePopupV1::CPackagePopupV1(const InkPackageContext& context, const PackagePopupFields& fields)
    : CPackagePopupBase(IDD_PACKAGE_POPUP, context, fields) {}

// The picture comes straight from the colour word table. An unknown word is logged and gets the
// black picture; only a missing ink key makes this false and ends the popup.
bool CPackagePopupV1::SelectInkInfo() {
  CTraceScope trace(L"CMainFrame::SelectInkInfo() : start");
  std::wstring word;
  if (!ReadColourWord(word)) return false;
  const InkColourWord colour = LookUpInkColourWord(word);
  if (!colour.known) trace.Printf(L"Color Type = unknown\n");
  bitmapId_ = colour.bitmapV1;
  return true;
}

void CPackagePopupV1::OnPrintImage() {
  // Close is disabled along with print, so the popup is not closed by that button under an open
  // question.
  PrintWithConfirmation(L"CMainFrame::OnPrintImage", {IDC_PACKAGE_PRINT, IDC_PACKAGE_CLOSE});
}

CPackagePopupV2::CPackagePopupV2(const InkPackageContext& context, const PackagePopupFields& fields)
    : CPackagePopupBase(IDD_PACKAGE_POPUP2, context, fields) {}

const CPackagePopupBase::TextRow* CPackagePopupV2::Texts() const { return kTextsV2; }

// Uses the colour word only for its index; picture and text come from the library's package table.
// A missing ink key or an unreadable table resource gives false and ends the popup, while a table
// without rows does not.
bool CPackagePopupV2::SelectInkInfo() {
  CTraceScope trace(L"CMainFrame2::SelectInkInfo() : start");
  std::wstring word;
  if (!ReadColourWord(word)) return false;
  const InkColourWord colour = LookUpInkColourWord(word);
  if (!colour.known) trace.Printf(L"Color Type = unknown\n");
  trace.Printf(L"iInkCartridge = %d\n", colour.colourIndex);
  // Set before the table is read, so that an empty table leaves the black picture and no text.
  bitmapId_ = kDefaultPackageBitmap;
  inkText_.clear();
  // FindResourceW takes a null module for the program itself, so a missing library is ruled out
  // first.
  HRSRC found = context_.resources
                    ? ::FindResourceW(context_.resources, MAKEINTRESOURCEW(IDR_INK_PACKAGE_TABLE), RT_RCDATA)
                    : nullptr;
  if (!found) {
    trace.Printf(L"FindResource : failed\n");
    return false;
  }
  HGLOBAL loaded = ::LoadResource(context_.resources, found);
  if (!loaded) {
    trace.Printf(L"LoadResource : failed\n");
    return false;
  }
  const auto* bytes = static_cast<const uint8_t*>(::LockResource(loaded));
  if (!bytes) {
    trace.Printf(L"LockResource : failed\n");
    return false;
  }
  // The resource's real size bounds the reading, so a table without an end row stops at its last
  // whole row.
  const std::vector<InkPackageRow> rows = ReadInkPackageTable(bytes, ::SizeofResource(context_.resources, found));
  const InkPackageRow* row = SelectInkPackageRow(rows, colour.colourIndex);
  if (!row) {
    trace.Printf(L"Target info not found !!\n");
    return true;  // the black package, without a text
  }
  // The row may be the fallback: for "LGY", index 13, in a table without a 13 it is the first row.
  // The popup uses it either way, and only the log tells the difference.
  if (row->colourIndex == colour.colourIndex) {
    trace.Printf(L"Target info found !!\n");
  } else {
    trace.Printf(L"Target info not found !!\n");
  }
  trace.Printf(L"  wInkNo = %d\n", static_cast<int>(row->colourIndex));
  trace.Printf(L"  wBmpId = %d\n", static_cast<int>(row->bitmapId));
  trace.Printf(L"  wStrId = %d\n", static_cast<int>(row->stringId));
  // Taken from the table as it is. An id of 0 means no picture: OnDrawItem draws nothing and
  // printing stops with a trace line.
  bitmapId_ = row->bitmapId;
  // The result is not checked, so a missing text does not stop the popup. The text is used in the
  // ordering address.
  common::LoadResourceString(context_.resources, row->stringId, &inkText_);
  return true;
}

void CPackagePopupV2::OnPrintImage() {
  PrintWithConfirmation(L"CMainFrame2::OnPrintImage", {IDC_PACKAGE_PRINT, IDC_PACKAGE_CLOSE, IDC_PACKAGE_ORDER});
}

bool CPackagePopupV2::OnExtraCommand(int id) {
  // False makes DlgProc treat the command as not handled.
  if (id != IDC_PACKAGE_ORDER) return false;
  OnOpenUrl();
  return true;
}

std::wstring CPackagePopupV2::OrderUrl() const {
  std::wstring url;
  // Needs SelectInkInfo to have run, since until then the ink text is empty. The result can be
  // ignored because a failure leaves the address empty.
  FormatPackageUrl(fields_.urlTemplate, fields_.modelId, inkText_, fields_.siteNumber, url);
  return url;
}

void CPackagePopupV2::OnOpenUrl() {
  CTraceScope trace(L"CMainFrame2::OnOpenUrl() : start");
  const std::wstring url = OrderUrl();
  trace.Printf(L"URL = %ls\n", url.c_str());
  if (url.empty()) return;  // a template that does not take the values opens nothing
  // Goes through the seam, so whatever opener is active there gets the address; the popup's window
  // is the owner.
  const INT_PTR result = PackageUrlOpenerSeam().Active().Open(hWnd, url);
  // ShellExecuteW's results up to 32 are error codes. A failure is only logged, and the popup
  // stays open.
  if (result <= 32) trace.Printf(L"Open failed : Error = %d\n", static_cast<int>(result));
}

// ---- CConfirm ------------------------------------------------------------------

CConfirm::CConfirm(HMODULE resources, HWND owner) : CBaseDlg(IDD_PACKAGE_CONFIRM, owner), resources_(resources) {
  hInstance = resources;
}

INT_PTR CConfirm::DoModal() {
  CTraceScope trace(L"CConfirm::DoModal");
  const INT_PTR result = CBaseDlg::DoModal();
  trace.Printf(L"nRet = %d\n", static_cast<int>(result));
  return result;
}

INT_PTR CConfirm::DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    CTraceScope trace(L"CConfirm::OnInitDialog");
    // Control id, string id and a number for the log that tells which text failed. A control id of
    // 0 stands for the dialog's own title.
    const int texts[][3] = {{0, IDS_PACKAGE_CAPTION, 1},
                            {IDC_CONFIRM_TEXT, IDS_PACKAGE_CONFIRM_TEXT, 2},
                            {IDC_CONFIRM_NO, IDS_PACKAGE_CONFIRM_NO, 3},
                            {IDC_CONFIRM_YES, IDS_PACKAGE_CONFIRM_YES, 4}};
    for (const auto& row : texts) {
      std::wstring text;
      // A missing text ends the question with IDCANCEL, so nothing is printed without a complete
      // question having been shown.
      if (!common::LoadResourceString(resources_, row[1], &text)) {
        trace.Printf(L"line = %d\n", row[2]);
        ::EndDialog(hwnd, IDCANCEL);
        return TRUE;
      }
      if (row[0] == 0) {
        ::SetWindowTextW(hwnd, text.c_str());
      } else {
        ::SetDlgItemTextW(hwnd, row[0], text.c_str());
      }
    }
    ::ShowWindow(hwnd, SW_SHOW);
    trace.Printf(L"Exit OnInitDialog\n");
    return TRUE;
  }
  if (message == WM_COMMAND) {
    // Only this button gives IDOK, the one result that PrintWithConfirmation prints on. Other
    // commands than these leave the question open.
    if (LOWORD(wParam) == IDC_CONFIRM_YES) ::EndDialog(hwnd, IDOK);
    if (LOWORD(wParam) == IDC_CONFIRM_NO || LOWORD(wParam) == IDCANCEL) ::EndDialog(hwnd, IDCANCEL);
    return TRUE;
  }
  return FALSE;
}

}  // namespace pellark
