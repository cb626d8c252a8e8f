#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "monitor/core/registry/registry_key.h"
#include "monitor/tray/frame/tests/test_frame.h"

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

TEST(TrayMenu, RightToLeftTextMirrorsTheMenu) {
  MenuTestPrinter printer({}, {{L"920", L"a.exe"}});
  ASSERT_TRUE(printer.Ready());
  auto frame = quillon_test::MakeFrame(printer, quillon_test::kRtlLibrary);
  ASSERT_EQ(frame->LoadTrayMenu(), 1);
  EXPECT_TRUE(frame->Menu().ReadsRightToLeft());
  const std::vector<std::wstring> expected = {L"900 default rtl", L"901 rtl", L"-", L"920"};
  EXPECT_EQ(MenuShape(frame->Menu().Popup()), expected);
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
