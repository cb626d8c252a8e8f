// The cartridge checks in their hidden loop dialog: the checks' suites run
// again with the dialog of template 107 (each check must really get its
// window, which never shows); a dialog whose window goes before the check
// ends answers -99, and a dialog that cannot be made leaves the check to
// run without a window.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

#include "monitor/core/cartridge/csic_status_check.h"
#include "monitor/core/cartridge/tests/csic_check_forms.h"
#include "monitor/ui/dialogs/csic_wait/csic_check_loop.h"
#include "testing/harness/pellark/cartridge_replies.h"
#include "testing/harness/pellark/duo_test_support.h"
#include "testing/harness/window/status_template.h"

namespace pellark {
namespace {

using test_replies::CartridgeStatus;

// The dialog with the house library as template source; at its end it
// checks that every check it ran had its window, and that none showed.
class HouseCheckLoop : public CsicCheckLoop {
 public:
  ~HouseCheckLoop() override {
    EXPECT_EQ(withoutWindow_, 0) << "a check fell back to running without a window";
    EXPECT_FALSE(shown_) << "the check's dialog showed";
  }
  INT_PTR RunLoop(CsicLoopClient& client) override {
    Watch watch(client, *this);
    const INT_PTR result = dialog_.RunLoop(watch);
    if (result == -1) ++withoutWindow_;
    return result;
  }
  void EndLoop(INT_PTR result) override {
    if (dialog_.hWnd && ::IsWindowVisible(dialog_.hWnd)) shown_ = true;
    dialog_.EndLoop(result);
  }

 private:
  // Passes everything on and notes whether the window is visible.
  class Watch : public CsicLoopClient {
   public:
    Watch(CsicLoopClient& inner, HouseCheckLoop& owner) : inner_(inner), owner_(owner) {}
    void OnLoopInit(HWND window) override { inner_.OnLoopInit(window); }
    void OnLoopMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (owner_.dialog_.hWnd && ::IsWindowVisible(owner_.dialog_.hWnd)) owner_.shown_ = true;
      inner_.OnLoopMessage(message, wParam, lParam);
    }

   private:
    CsicLoopClient& inner_;
    HouseCheckLoop& owner_;
  };

  window::HouseLibrariesInContext house_;
  CsicCheckLoopDlg dialog_{nullptr, false};
  int withoutWindow_ = 0;
  bool shown_ = false;
};

const CsicCheckForm kLoopDialog{"LoopDialog", [] { return std::unique_ptr<CsicCheckLoop>(new HouseCheckLoop()); }};

INSTANTIATE_TEST_SUITE_P(Form, CsicStatusCheckForms, ::testing::Values(kLoopDialog), CsicCheckFormName);
INSTANTIATE_TEST_SUITE_P(Form, CsicIIStatusCheckForms, ::testing::Values(kLoopDialog), CsicCheckFormName);

HWND g_owner = nullptr;

void CALLBACK DestroyOwner(HWND, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(nullptr, timer);
  if (g_owner) ::DestroyWindow(g_owner);
}

// The status thread waits half a second before its first read; the owner
// goes before that, taking the check's dialog with it.
TEST(CsicCheckLoopDialog, AWindowThatGoesBeforeTheCheckEndsAnswersMinus99) {
  window::HouseLibrariesInContext house;
  ASSERT_TRUE(house.loaded());
  g_owner = ::CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(g_owner, nullptr);
  test_duo::SimulatedPrinter sim(test_duo::Printer());
  auto base = sim.MakeBase();
  CsicCheckLoopDlg loop(g_owner, false);
  CsicStatusCheck check(base.get(), &loop);
  ::SetTimer(nullptr, 0, 100, &DestroyOwner);
  EXPECT_EQ(check.CheckPrnStatus(L"PrinterA", false), kCsicLoopFailed);
  EXPECT_FALSE(check.Evaluated());
  EXPECT_FALSE(::IsWindow(g_owner));
  g_owner = nullptr;
}

TEST(CsicCheckLoopDialog, WithoutItsTemplateTheCheckRunsWithoutAWindow) {
  test_duo::SimulatedPrinter sim([] {
    sim::Scenario s = test_duo::Printer();
    s.status = CartridgeStatus(9, 0x00040001, 0x1FF);
    return s;
  }());
  auto base = sim.MakeBase();
  CsicCheckLoopDlg loop(nullptr, false);
  loop.nTemplateId = 0;  // no dialog can be made
  CsicStatusCheck check(base.get(), &loop);
  EXPECT_EQ(check.CheckPrnStatus(L"PrinterA", false), 0);
  uint32_t flags[9] = {};
  ASSERT_EQ(check.GetCheckResult(flags, sizeof flags), 1);
  EXPECT_EQ(flags[0], 1u);
  EXPECT_EQ(flags[2], 1u);
  EXPECT_EQ(flags[1], 0u);
}

}  // namespace
}  // namespace pellark
