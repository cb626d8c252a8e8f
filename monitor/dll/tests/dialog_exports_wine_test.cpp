// The dialog exports through pellark.dll under wine, on the paths that end
// before any window: monitoring switched off, names missing, a model
// without a bitmap library. (The dialogs themselves are tested in their
// folders below monitor/ui/dialogs.)
#include <gtest/gtest.h>
#include <windows.h>

#include "monitor/core/api/pellark_api.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/pellark_dll.h"
#include "testing/harness/window/modal_call.h"

namespace {

using pellark_test::PellarkExport;

// Each call runs on a thread of its own: a window it should not open is
// closed by the call's end rather than holding the test.
template <typename Call>
int32_t Within(Call call) {
  window::ModalCall run([&] { return static_cast<INT_PTR>(call()); });
  EXPECT_TRUE(run.Wait(10000)) << "a window opened";
  return static_cast<int32_t>(run.result());
}

TEST(DialogExports, StartPreferenceRefusesBeforeTheDialog) {
  auto start = PellarkExport<pellark::PrStartPreferenceFn>("PrStartPreference");
  ASSERT_NE(start, nullptr);
  // Monitoring is off for printer C, though its description is complete.
  EXPECT_EQ(Within([&] {
              return start(fixtures::kTestPrinterC, fixtures::kTestDriver, L"LPT1:", fixtures::kTestModelW, nullptr,
                           nullptr);
            }),
            1);
  EXPECT_EQ(Within([&] { return start(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }), 1);
  EXPECT_EQ(Within([&] { return start(fixtures::kTestPrinterA, L"", L"LPT1:", fixtures::kTestModelW, L"", L""); }),
            1);
}

TEST(DialogExports, EntryIconDialogFailsWithoutItsLibrariesOrNames) {
  auto entry = PellarkExport<pellark::PrEntryIconDlgFn>("PrEntryIconDlg");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(Within([&] {
              return entry(fixtures::kTestPrinterD, fixtures::kTestDriver2, L"LPT1:", fixtures::kTestModel2W);
            }),
            -1)
      << "the second model has no bitmap library";
  EXPECT_EQ(Within([&] { return entry(nullptr, nullptr, nullptr, nullptr); }), -1);
  EXPECT_EQ(Within([&] { return entry(fixtures::kTestPrinterA, fixtures::kTestDriver, L"", fixtures::kTestModelW); }),
            -1);
}

TEST(DialogExports, PackagePopUpAlwaysAnswersOne) {
  auto popup = PellarkExport<pellark::PrPackagePopUpFn>("PrPackagePopUp");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(Within([&] { return popup(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }), 1);
  EXPECT_EQ(Within([&] {
              return popup(fixtures::kTestPrinterA, fixtures::kTestDriver, L"LPT1:", fixtures::kTestModelW, L"1\\2",
                           L"E");
            }),
            1);
}

}  // namespace
