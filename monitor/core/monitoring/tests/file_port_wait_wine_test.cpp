// A job printed to a FILE: port: the printing side is held until the
// progress meter has followed the job to its end (against the scripted
// progress queue of the meter's own tests).
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <memory>
#include <thread>

#include "monitor/core/monitoring/monitoring_registration.h"
#include "monitor/core/progress/progress_platform.h"
#include "monitor/core/progress/tests/progress_transport.h"
#include "monitor/core/progress/tests/progress_world.h"

namespace pellark {
namespace {

constexpr uint32_t kWinJob = 11;

TEST(FilePortJob, WaitsUntilTheJobHasBeenFollowed) {
  pellark_test::FakeSpoolerJobs spooler;
  pellark_test::FakeProgressSettings settings;
  common::SeamSlot<ProgressSettingsSource>::Override settingsOverride(ProgressSettingsSeam(), settings);
  common::SeamSlot<SpoolerJobs>::Override spoolerOverride(SpoolerJobsSeam(), spooler);
  pellark_test::ProgressSession session;
  spooler.Know(kWinJob);
  auto transport = pellark_test::MakeTransport(pellark_test::Transport::kLibrary, spooler);
  sim::Scenario scenario;
  scenario.Set("jobs", "1:" + std::to_string(kWinJob)).Set("steps", 3).Set("doc.1", "Plan");
  ASSERT_TRUE(transport->Start(scenario, session));

  std::atomic<int> result{-1};
  std::thread printing([&] { result = WaitForPrintingCompletion(transport->Printer(), L"FILE:", kWinJob); });
  // While the job is followed the printing side waits.
  ASSERT_TRUE(session.WaitFor("StartProgress job=1", 20000));
  EXPECT_EQ(result.load(), -1);
  printing.join();
  EXPECT_EQ(result.load(), 1);
  EXPECT_TRUE(session.Has("EndProgress job=1"));
}

}  // namespace
}  // namespace pellark
