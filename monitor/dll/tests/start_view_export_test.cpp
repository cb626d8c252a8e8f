// The status window export through pellark.dll under wine, on the paths
// that end before any window shows: monitoring switched off, no resource
// library, no names, a resource library without the window's template.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "monitor/core/api/pellark_api.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/pellark_dll.h"
#include "testing/harness/window/modal_call.h"

namespace pellark {
namespace {

constexpr wchar_t kPort[] = L"LPT1:";

TEST(StartViewExport, RefusesThroughTheLibrary) {
  auto start = pellark_test::PellarkExport<PrStartViewFn>("PrStartView");
  ASSERT_NE(start, nullptr);
  const std::wstring house = pellark_test::ProgramFolder() + L"house_res_enu.dll";
  auto within = [](auto call) {
    window::ModalCall run([&] { return static_cast<INT_PTR>(call()); });
    EXPECT_TRUE(run.Wait(10000)) << "a window opened";
    return static_cast<int32_t>(run.result());
  };
  EXPECT_EQ(within([&] {
              return start(kViewDetail, fixtures::kTestPrinterC, fixtures::kTestDriver, kPort, fixtures::kTestModelW,
                           nullptr, house.c_str(), nullptr, 0);
            }),
            1)
      << "monitoring switched off";
  EXPECT_EQ(within([&] {
              return start(kViewDetail, fixtures::kTestPrinterA, fixtures::kTestDriver, kPort, fixtures::kTestModelW,
                           nullptr, nullptr, nullptr, 0);
            }),
            1)
      << "no resource library";
  EXPECT_EQ(within([&] { return start(kViewPopup, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0); }),
            1);
  // The library loads, but the window cannot be made from it.
  const std::wstring pictures = pellark_test::ProgramFolder() + L"house_bmp.dll";
  EXPECT_EQ(within([&] {
              return start(kViewDetail, fixtures::kTestPrinterA, fixtures::kTestDriver, kPort, fixtures::kTestModelW,
                           nullptr, pictures.c_str(), nullptr, 0);
            }),
            1)
      << "the window failed at its start";
}

}  // namespace
}  // namespace pellark
