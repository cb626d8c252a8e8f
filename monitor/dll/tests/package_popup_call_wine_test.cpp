// The ink-package popup end to end under wine, as the library binds it: a
// printer of the first test driver (its data file, profile and the house
// libraries in its install folder), the ordering service's site number from
// the machine's key, the ordering page through the ordering shell, and the
// package picture printed for real through the wine spooler into a file.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "monitor/core/ordering/ordering_shell.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/core/targets/monitoring_target.h"
#include "monitor/dll/package_popup_ports.h"
#include "monitor/resources/resource_ids.h"
#include "testing/fixtures/printers/spooled_printer.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/pellark/test_support.h"
#include "testing/harness/window/modal_call.h"
#include "testing/harness/window/window_driver.h"

namespace pellark {
namespace {

using namespace fixtures;

constexpr wchar_t kPort[] = L"LPT3:";
constexpr wchar_t kInk[] = L"2";

// The thread's top window that holds control `id`; null when none does.
HWND WindowWithItem(DWORD thread, int id) {
  struct Search {
    int id;
    HWND found;
  } search{id, nullptr};
  ::EnumThreadWindows(
      thread,
      [](HWND hwnd, LPARAM l) -> BOOL {
        auto* s = reinterpret_cast<Search*>(l);
        if (!::IsWindowVisible(hwnd) || !::GetDlgItem(hwnd, s->id)) return TRUE;
        s->found = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

class RecordingShell : public OrderingShell {
 public:
  std::vector<std::wstring> opened;
  int Ask(const std::wstring&, const std::wstring&, UINT) override { return IDOK; }
  bool Open(const std::wstring& url) override {
    opened.push_back(url);
    return true;
  }
};

// A spooled printer of the first test driver with its monitoring-target
// record, made as the popup makes it; the record goes at the end too.
class PopupPrinter {
 public:
  PopupPrinter()
      : printer_(pellark_test::UniqueName(L"Package Printer"), kTestDriver, kPort,
                 ProgramFolder() + pellark_test::UniqueName(L"package_print") + L".ps") {
    int kind = 0;
    if (printer_.ok()) EnsureMonitoringTarget(printer_.name(), kPort, kTestModelW, kind, record_, nullptr);
  }
  ~PopupPrinter() {
    if (!record_.empty()) ::RegDeleteTreeW(HKEY_CURRENT_USER, record_.c_str());
  }
  bool ok() const { return printer_.ok() && !record_.empty(); }
  const std::wstring& name() const { return printer_.name(); }
  const std::wstring& output() const { return printer_.output(); }
  const std::wstring& record() const { return record_; }
  // The printer's IC_JP key with "Disable", and the ink's key with its
  // colour word.
  void SetUp(DWORD disable, const wchar_t* colour) const {
    CRegistryKey ic(HKEY_CURRENT_USER, PackagePrinterKey(record_).c_str(), true, KEY_ALL_ACCESS);
    ic.SetDword(L"Disable", disable);
    CRegistryKey ink(HKEY_CURRENT_USER, PackageInkKey(record_, kInk).c_str(), true, KEY_ALL_ACCESS);
    ink.SetString(L"Color", colour);
  }

 private:
  fixtures::SpooledPrinter printer_;
  std::wstring record_;
};

// The ordering service's site number in the machine's key, removed at the end.
class MachineSiteNumber {
 public:
  explicit MachineSiteNumber(const wchar_t* site)
      : key_(HKEY_LOCAL_MACHINE, L"software\\NAVIR\\DURVAN_JP", true, KEY_ALL_ACCESS) {
    key_.SetString(L"SiteNo", site);
  }
  ~MachineSiteNumber() { key_.DeleteValue(L"SiteNo"); }

 private:
  CRegistryKey key_;
};

// The popup as the library runs it: version 2 (the machine's site number,
// the house library's template, table and address), the ordering page
// through the ordering shell, the picture printed through the spooler, and
// "do not show again" kept for the ink.
TEST(PackagePopupCall, SecondVersionOrdersAndPrints) {
  PopupPrinter printer;
  ASSERT_TRUE(printer.ok()) << ::GetLastError();
  const std::wstring& record = printer.record();
  printer.SetUp(0, L"C");
  MachineSiteNumber site(L"0815");
  PackagePopupBindings bindings;
  RecordingShell shell;
  common::SeamSlot<OrderingShell>::Override useShell(OrderingShellSeam(), shell);

  window::ModalCall call([&] {
    return static_cast<INT_PTR>(CallPackagePopUp(printer.name(), kTestDriver, kPort, kTestModelW, kInk, L"LH"));
  });
  HWND popup = window::FindTopWindow(L"#32770", L"Ink cartridge", call.threadId());
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(::GetDlgItem(popup, IDC_PACKAGE_ORDER), nullptr) << "the second version";
  ::SendMessageW(popup, WM_COMMAND, MAKEWPARAM(IDC_PACKAGE_ORDER, BN_CLICKED), 0);
  ASSERT_EQ(shell.opened.size(), 1u);
  EXPECT_EQ(shell.opened[0], L"https://shop.example/order?model=RKV-T100&ink=Cyan&site=0815");

  // Print: the confirmation comes on the popup's thread, its yes prints.
  ::PostMessageW(popup, WM_COMMAND, MAKEWPARAM(IDC_PACKAGE_PRINT, BN_CLICKED), 0);
  HWND confirm = nullptr;
  ASSERT_TRUE(window::WaitUntil([&] {
    confirm = WindowWithItem(call.threadId(), IDC_CONFIRM_YES);
    return confirm != nullptr;
  }));
  ::PostMessageW(confirm, WM_COMMAND, MAKEWPARAM(IDC_CONFIRM_YES, BN_CLICKED), 0);
  ASSERT_TRUE(window::WaitUntil([&] { return window::IsEnabledWindow(::GetDlgItem(popup, IDC_PACKAGE_PRINT)); },
                                30000))
      << "printing ends with the buttons enabled again";
  ::SendMessageW(::GetDlgItem(popup, IDC_PACKAGE_NO_MORE), BM_SETCHECK, BST_CHECKED, 0);
  ::PostMessageW(popup, WM_COMMAND, MAKEWPARAM(IDC_PACKAGE_CLOSE, BN_CLICKED), 0);
  ASSERT_TRUE(call.Wait(10000));
  EXPECT_EQ(call.result(), 0);

  CRegistryKey ink(HKEY_CURRENT_USER, PackageInkKey(record, kInk).c_str(), false, KEY_READ);
  EXPECT_EQ(ink.QueryDword(L"IsPopup", 0), 1u);

  // The spooler wrote the job: one page of the printer's language.
  std::string printed;
  ASSERT_TRUE(window::WaitUntil([&] {
    std::ifstream in(pellark_test::Narrow(printer.output()), std::ios::binary);
    printed.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return printed.find("%%EOF") != std::string::npos;
  }, 20000)) << printed.size() << " bytes";
  EXPECT_EQ(printed.rfind("%!PS", 0), 0u);
  EXPECT_NE(printed.find("%%Pages: 1"), std::string::npos);
  EXPECT_NE(printed.find("image"), std::string::npos) << "the picture is drawn on the page";
}

// "Disable" in the printer's key: no popup at all.
TEST(PackagePopupCall, DisabledPrinterShowsNothing) {
  PopupPrinter printer;
  ASSERT_TRUE(printer.ok());
  printer.SetUp(1, L"C");
  window::ModalCall call([&] {
    return static_cast<INT_PTR>(CallPackagePopUp(printer.name(), kTestDriver, kPort, kTestModelW, kInk, L"L"));
  });
  EXPECT_TRUE(call.Wait(window::kDefaultTimeoutMs)) << "returned without a window";
}

}  // namespace
}  // namespace pellark
