#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "monitor/core/registry/registry_key.h"
#include "monitor/tray/frame/tests/test_frame.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"

namespace quillon {
namespace {

using quillon_test::MenuShape;
using quillon_test::MenuTestPrinter;
using quillon_test::Values;

// The ordering program's key that offers ink ordering for a driver.
class InkOrderKey {
 public:
  explicit InkOrderKey(const std::wstring& driver) : path_(L"Software\\NAVIR\\" + driver + L" IO_URL") {
    pellark::CRegistryKey(HKEY_LOCAL_MACHINE, path_.c_str(), true);
  }
  ~InkOrderKey() { ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, path_.c_str(), pellark::RegistryViewFor(HKEY_LOCAL_MACHINE), 0); }

 private:
  std::wstring path_;
};

TEST(TrayMenu, ExtraItemsFollowTheMenuValues) {
  const std::wstring order = L"C:\\Order\\Order.exe";
  struct Row {
    const char* what;
    Values driverValues;
    Values menuValues;
    bool inkOrderOffered;
    std::vector<std::wstring> shape;
  } rows[] = {
      {"separator before the second extra item",
       {},
       {{L"930", L"C:\\T\\maint.exe"}, {L"925", L"C:\\T\\order.exe"}, {L"931", L"C:\\T\\media.exe"},
        {L"Separators", L"2"}},
       false,
       {L"900 default", L"901", L"-", L"925", L"-", L"930", L"931"}},
      {"positions out of order: only the third item gets one",
       {},
       {{L"920", L"a.exe"}, {L"921", L"b.exe"}, {L"930", L"c.exe"}, {L"Separators", L"3,1"}},
       false,
       {L"900 default", L"901", L"-", L"920", L"921", L"-", L"930"}},
      {"ink-order item without the driver's ordering key",
       {{L"DepExe", order}},
       {{L"925", order + L" /MENU"}, {L"930", L"c.exe"}},
       false,
       {L"900 default", L"901", L"-", L"930"}},
      {"ink-order item with the key",
       {{L"DepExe", order}},
       {{L"925", order + L" /MENU"}, {L"930", L"c.exe"}},
       true,
       {L"900 default", L"901", L"-", L"925", L"930"}},
      {"an item that runs the ordering program without \"MENU\" is an item of its own",
       {{L"DepExe", order}},
       {{L"922", order + L" /x"}, {L"925", order + L" /MENU"}, {L"930", L"c.exe"}},
       false,
       {L"900 default", L"901", L"-", L"922", L"930"}},
      {"ordering program without folder names no item",
       {{L"DepExe", L"Order.exe"}},
       {{L"920", L"C:\\T\\a.exe /MENU"}, {L"930", L"c.exe"}},
       false,
       {L"900 default", L"901", L"-", L"920", L"930"}},
      {"values without a text in the library, and empty values, make no item",
       {},
       {{L"940", L"x.exe"}, {L"921", L""}, {L"955", L"guide.pdf"}},
       false,
       {L"900 default", L"901", L"-", L"955"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    MenuTestPrinter printer(row.driverValues, row.menuValues);
    ASSERT_TRUE(printer.Ready());
    std::unique_ptr<InkOrderKey> key;
    if (row.inkOrderOffered) key = std::make_unique<InkOrderKey>(printer.Driver());
    auto frame = quillon_test::MakeFrame(printer);
    ASSERT_EQ(frame->LoadTrayMenu(), 1);
    EXPECT_EQ(MenuShape(frame->Menu().Popup()), row.shape);
    frame->DestroyWindow();
  }
}

TEST(TrayMenu, PrinterItemAndRecords) {
  MenuTestPrinter printer({}, {{L"920", L"a.exe"}, {L"930", L"c.exe"}});
  ASSERT_TRUE(printer.Ready());
  auto frame = quillon_test::MakeFrame(printer);
  ASSERT_EQ(frame->LoadTrayMenu(), 1);
  wchar_t text[MAX_PATH] = {};
  ::GetMenuStringW(frame->Menu().Popup(), IDM_TRAY_STATUS_WINDOW, text, MAX_PATH, MF_BYCOMMAND);
  EXPECT_EQ(std::wstring(text), printer.Printer());
  EXPECT_FALSE(frame->Menu().ReadsRightToLeft());
  // Each item keeps its text and, where the library has one, its bitmap.
  ASSERT_NE(frame->Menu().ExItem(920), nullptr);
  EXPECT_STREQ(frame->Menu().ExItem(920)->Text(), L"Nozzle Check");
  EXPECT_NE(frame->Menu().ExItem(920)->Bitmap(), nullptr);
  ASSERT_NE(frame->Menu().ExItem(930), nullptr);
  EXPECT_EQ(frame->Menu().ExItem(930)->Bitmap(), nullptr);
  EXPECT_EQ(frame->Menu().ExItem(921), nullptr);
  // The owner-drawn item points at its record's text.
  MENUITEMINFOW info = {};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_DATA;
  ASSERT_TRUE(::GetMenuItemInfoW(frame->Menu().Popup(), 930, FALSE, &info));
  EXPECT_TRUE(info.fType & MFT_OWNERDRAW);
  EXPECT_EQ(reinterpret_cast<const wchar_t*>(info.dwItemData), frame->Menu().ExItem(930)->Text());
  frame->DestroyWindow();
}

// A resource library written for one test, deleted at the end (the frame
// that loads it goes first).
class WrittenLibrary {
 public:
  explicit WrittenLibrary(const fixtures::ResourceLibraryBuilder& builder)
      : path_(fixtures::TempFilePath(L".dll")), written_(builder.WriteDll(path_)) {}
  ~WrittenLibrary() { ::DeleteFileW(path_.c_str()); }
  WrittenLibrary(const WrittenLibrary&) = delete;
  WrittenLibrary& operator=(const WrittenLibrary&) = delete;

  bool Written() const { return written_; }
  const std::wstring& Path() const { return path_; }
  std::wstring Folder() const { return path_.substr(0, path_.rfind(L'\\')); }
  std::wstring FileName() const { return path_.substr(path_.rfind(L'\\') + 1); }

 private:
  std::wstring path_;
  bool written_;
};

// Menu 801 as a menu resource holds it: one popup with items 900 and 901.
std::vector<uint8_t> TrayMenuResource(const std::wstring& printerItem, const std::wstring& preferencesItem) {
  std::vector<uint8_t> bytes(4, 0);  // version 0, no extra header
  const auto word = [&](uint16_t value) {
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
  };
  const auto text = [&](const std::wstring& value) {
    for (wchar_t c : value) word(static_cast<uint16_t>(c));
    word(0);
  };
  word(MF_POPUP | MF_END);
  text(L"Tray");
  word(0);
  word(IDM_TRAY_STATUS_WINDOW);
  text(printerItem);
  word(MF_END);
  word(IDM_TRAY_PREFERENCES);
  text(preferencesItem);
  return bytes;
}

// The second item's text decides the direction, whatever the first reads.
TEST(TrayMenu, RightToLeftTextMirrorsTheMenu) {
  fixtures::ResourceLibraryBuilder mixed;
  mixed.Add(4, IDR_TRAY_MENU, TrayMenuResource(L"Printer", L"\x05D4\x05E2\x05D3\x05E4\x05D5\x05EA"));  // RT_MENU
  WrittenLibrary mixedLibrary(mixed);
  ASSERT_TRUE(mixedLibrary.Written());
  struct Row {
    const char* what;
    std::wstring library;
    std::vector<std::wstring> shape;
  } rows[] = {
      {"both items right to left", quillon_test::BinFolder() + quillon_test::kRtlLibrary,
       {L"900 default rtl", L"901 rtl", L"-", L"920"}},
      {"printer item left to right, preferences right to left", mixedLibrary.Path(),
       {L"900 default rtl", L"901 rtl", L"-"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    MenuTestPrinter printer({}, {{L"920", L"a.exe"}});
    ASSERT_TRUE(printer.Ready());
    auto frame = quillon_test::MakeFrame(printer);
    ASSERT_EQ(frame->LoadResDll(row.library), 1);
    ASSERT_EQ(frame->LoadTrayMenu(), 1);
    EXPECT_TRUE(frame->Menu().ReadsRightToLeft());
    EXPECT_EQ(MenuShape(frame->Menu().Popup()), row.shape);
    frame->DestroyWindow();
  }
}

// A model whose profile names a bitmap library of its own: the extra items'
// bitmaps are that library's, none of the resource library's.
TEST(TrayMenu, ItemBitmapsComeFromTheModelsBitmapLibrary) {
  constexpr int kWidth = 12;
  constexpr int kHeight = 10;
  std::vector<uint8_t> dib(40 + kHeight * 36, 0);  // 24 bits a pixel, rows of 36 bytes
  const uint32_t header[] = {40, kWidth, kHeight, 0x00180001u};  // size, width, height, planes 1 and 24 bits
  std::memcpy(dib.data(), header, sizeof header);
  fixtures::ResourceLibraryBuilder bitmaps;
  bitmaps.Add(2, IDM_TRAY_MAINTENANCE_TOOL, dib);  // RT_BITMAP
  WrittenLibrary bitmapLibrary(bitmaps);
  ASSERT_TRUE(bitmapLibrary.Written());
  MenuTestPrinter printer({{L"InstallPath", bitmapLibrary.Folder()}}, {{L"920", L"a.exe"}, {L"930", L"c.exe"}},
                          L"BmpDll=" + bitmapLibrary.FileName() + L"\r\n");
  ASSERT_TRUE(printer.Ready());
  auto frame = quillon_test::MakeFrame(printer);
  ASSERT_EQ(frame->LoadTrayMenu(), 1);
  ASSERT_NE(frame->Menu().ExItem(930), nullptr);
  BITMAP drawn = {};
  ASSERT_EQ(::GetObjectW(frame->Menu().ExItem(930)->Bitmap(), sizeof drawn, &drawn), static_cast<int>(sizeof drawn));
  EXPECT_EQ(drawn.bmWidth, kWidth);
  EXPECT_EQ(drawn.bmHeight, kHeight);
  // The resource library's bitmap of item 920 is not taken.
  ASSERT_NE(frame->Menu().ExItem(920), nullptr);
  EXPECT_EQ(frame->Menu().ExItem(920)->Bitmap(), nullptr);
  frame->DestroyWindow();
}

TEST(TrayMenu, DriverUpdateItemIsKnownByItsProgramName) {
  MenuTestPrinter printer({{L"DriverUpdateName", L"C:\\Upd\\DrvUpd.exe"}},
                          {{L"926", L"%sDRVUPD.EXE /s"}, {L"927", L"%sdrvupd.exe /s"}, {L"930", L"c.exe"}});
  ASSERT_TRUE(printer.Ready());
  auto frame = quillon_test::MakeFrame(printer);
  std::wstring name;
  std::wstring folder;
  ASSERT_EQ(frame->MenuValues().GetDriverUpdateExeName(name, &folder), 1);
  EXPECT_EQ(name, L"DRVUPD.EXE");
  EXPECT_EQ(folder, L"C:\\Upd\\");
  // The menu draws the shield whatever the case of the value.
  EXPECT_EQ(frame->MenuValues().IsDriverUpdateItem(926), 1);
  EXPECT_EQ(frame->MenuValues().IsDriverUpdateItem(927), 1);
  EXPECT_EQ(frame->MenuValues().IsDriverUpdateItem(930), 0);
  frame->DestroyWindow();
}

TEST(TrayMenu, EmptyDriverUpdateNameMatchesNoItem) {
  MenuTestPrinter printer({{L"DriverUpdateName", L"C:\\Upd\\"}}, {{L"930", L"c.exe"}});
  ASSERT_TRUE(printer.Ready());
  auto frame = quillon_test::MakeFrame(printer);
  EXPECT_EQ(frame->MenuValues().IsDriverUpdateItem(930), 0);
  frame->DestroyWindow();
}

}  // namespace
}  // namespace quillon
