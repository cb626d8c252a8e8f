// A window centred on the primary screen keeps its size.
#include <gtest/gtest.h>

#include <windows.h>

#include "monitor/core/helpers/export_helpers.h"

namespace pellark {
namespace {

TEST(CenterWindow, CentredOnThePrimaryScreen) {
  HWND window = ::CreateWindowExW(0, L"STATIC", L"centre", WS_POPUP, 5, 7, 201, 101, nullptr, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  CenterWindowOnScreen(window);
  RECT rect = {};
  ASSERT_TRUE(::GetWindowRect(window, &rect));
  EXPECT_EQ(rect.right - rect.left, 201);
  EXPECT_EQ(rect.bottom - rect.top, 101);
  // The right edge starts at 5 + 201 = 206, so the sum is the screen width less 201, halved: a
  // 1024-pixel screen gives 823 / 2 = 411, rounded down. The height works alike with 7 + 101 =
  // 108.
  EXPECT_EQ(rect.left, (5 + ::GetSystemMetrics(SM_CXSCREEN) - 206) / 2);
  EXPECT_EQ(rect.top, (7 + ::GetSystemMetrics(SM_CYSCREEN) - 108) / 2);
  ::DestroyWindow(window);
}

}  // namespace
}  // namespace pellark
