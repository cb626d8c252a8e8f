// The export's cartridge check over the simulated printer with its window:
// a logo error shows the warning and the user's answer comes back.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "monitor/resources/resource_ids.h"
#include "monitor/ui/dialogs/csic_wait/tests/velmo_check_printer.h"
#include "monitor/ui/dialogs/csic_wait/velmo_wait_dialog.h"
#include "testing/harness/pellark/cartridge_replies.h"
#include "testing/harness/pellark/duo_test_support.h"
#include "testing/harness/window/modal_call.h"
#include "testing/harness/window/status_template.h"
#include "testing/harness/window/window_driver.h"

namespace pellark {
namespace {

using test_replies::CartridgeStatus;

// With a window the logo error shows the warning; the user's answer is the
// dialog's result and the user result.
TEST(VelmoWaitWindow, WarningAnsweredByTheUser) {
  window::HouseLibrariesInContext house;
  ASSERT_TRUE(house.loaded());
  WarningSources warning;
  warning.slotText = [](int slot) { return L"Ink " + std::to_wstring(slot); };
  warning.installFolder = [] { return std::wstring(); };
  const struct {
    const char* name;
    int button;
    INT_PTR result;
  } rows[] = {
      {"OK", IDC_CSICWR_OK, 1},
      {"Cancel", IDCANCEL, 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    test_duo::SimulatedPrinter sim(VelmoCheckPrinter(CartridgeStatus(9, 0x00040001, 0x1FF)));
    auto duo = sim.MakeBase();
    CVelmoWaitDlg check(duo.get(), warning);
    check.profile = L"C:\\none.ini";
    window::ModalCall call([&] { return check.DoModal(L"PrinterA"); });
    HWND shown = window::FindTopWindow(nullptr, L"Cartridge check", call.threadId());
    ASSERT_NE(nullptr, shown);
    ASSERT_TRUE(
        window::WaitUntil([&] { return !window::TextOf(::GetDlgItem(shown, IDC_CSICWR_BODY3)).empty(); }, 20000));
    ::PostMessageW(shown, WM_COMMAND, static_cast<WPARAM>(row.button), 0);
    ASSERT_TRUE(call.Wait(20000));
    EXPECT_EQ(call.result(), row.result);
    EXPECT_EQ(check.UserResult(), row.result);
    EXPECT_TRUE(check.ErrorFlag());
    EXPECT_EQ(VelmoErrorBits(check), 0x005u);
  }
}

}  // namespace
}  // namespace pellark
