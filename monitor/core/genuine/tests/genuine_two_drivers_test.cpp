// The genuine byte of the status read beside another driver's calls under
// wine, through the built pellark.dll: an entry of its own, as its rows
// wait on the other thread's calls far longer than the other checks take.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "monitor/core/genuine/tests/genuine_dll.h"
#include "testing/harness/pellark/held_redirected_open.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark {
namespace {

// PrGetPrinterStatus2 beside another thread's calls for a printer whose
// driver names another redirection library: one held inside its binding of
// that library (the second driver's package popup, held in its redirected
// read), or a loop of the second driver's status reads. Every call answers
// its genuine byte as the same call alone does.
TEST(GenuineDll, GenuineByteBesideAnotherDriversCalls) {
  ASSERT_NE(Dll().status2, nullptr);
  auto popUp = pellark_test::PellarkExport<PrPackagePopUpFn>("PrPackagePopUp");
  ASSERT_NE(popUp, nullptr);
  pellark_test::SimSession session(CartridgePrinter(test_replies::CartridgeStatus(9, 0, 0x1FF)));
  const auto genuineOfA = [] {
    uint8_t* reply = nullptr;
    uint8_t genuine = 9;
    const int32_t length = Dll().status2(kTestPrinterA, &reply, &genuine);
    Dll().release(reply);
    return std::make_pair(length, genuine);
  };
  const auto alone = genuineOfA();
  ASSERT_GT(alone.first, 0);
  ASSERT_EQ(alone.second, kGenuineAll);
  constexpr int kCalls = 20;
  const std::function<void()> statusOfD = [] {
    uint8_t* reply = nullptr;
    uint8_t genuine = 9;
    Dll().status2(kTestPrinterD, &reply, &genuine);
    Dll().release(reply);
  };
  const struct {
    const char* name;
    bool held;                          // the second driver's popup held inside its binding
    const std::function<void()>* loop;  // else this call of the second driver's, in a loop
  } rows[] = {
      {"beside the second driver's popup held in its redirected read", true, nullptr},
      {"beside a loop of the second driver's status reads", false, &statusOfD},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::atomic<bool> stop{false};
    std::atomic<int> loops{0};
    std::unique_ptr<pellark_test::HeldRedirectedOpen> popup;
    std::thread loop;
    if (row.held) {
      popup = std::make_unique<pellark_test::HeldRedirectedOpen>("IC_JP", [&] {
        popUp(kTestPrinterD, kTestDriver2, L"LPT1:", kTestModel2W, L"2", L"LH");
      });
      ASSERT_TRUE(popup->WaitHeld(20000)) << "the popup reads its printer's key through the redirection";
    } else {
      loop = std::thread([&] {
        while (!stop) {
          (*row.loop)();
          ++loops;
        }
      });
    }
    int same = 0;
    for (int i = 0; i < kCalls; ++i) same += genuineOfA() == alone ? 1 : 0;
    if (row.held) {
      EXPECT_TRUE(popup->Held());
      popup.reset();
    } else {
      stop = true;
      loop.join();
      EXPECT_GT(loops.load(), 0);
    }
    EXPECT_EQ(same, kCalls) << "calls that answered as alone";
  }
}

}  // namespace
}  // namespace pellark
