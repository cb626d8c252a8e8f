// The real event log and account database under Windows (wine: the event
// source registers and ReportEventA succeeds without storing anything).
#include <windows.h>

#include <gtest/gtest.h>

#include "render/backend/diagnostics/current_user_sid.h"
#include "render/backend/diagnostics/diagnostics_reporter.h"

namespace chromel {
namespace {

TEST(PlatformEventLog, ReportReachesReportEvent) {
  const HalftoneSettingsRecord records[] = {{2, 3, -1, 10000, 1440, 720}, {2, 5, -1, 10000, 1440, 720}};
  DiagnosticsReporter reporter("C:\\windows\\system32\\resources.dll");
  EXPECT_EQ(reporter.Report(kEventRetrySucceeded, 2, records), 1);
  EXPECT_EQ(reporter.Report(kEventAllRetriesFailed, 0, nullptr), 1);
}

TEST(PlatformEventLog, CurrentUserSidIsAValidIdentifier) {
  SidBlock sid = CurrentUserSid();
  ASSERT_NE(sid.get(), nullptr);
  PSID psid = const_cast<void*>(sid.get());
  EXPECT_TRUE(::IsValidSid(psid));
  EXPECT_EQ(::GetLengthSid(psid), sid.size());
}

}  // namespace
}  // namespace chromel
