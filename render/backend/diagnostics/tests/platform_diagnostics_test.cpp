// The account database under Windows, as wine provides it. The event log
// itself is the recording double: wine's ReportEventA succeeds but stores
// nothing, so a report could only be seen to return 1. What is real here is
// the user the event names.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "render/backend/diagnostics/current_user_sid.h"
#include "render/backend/diagnostics/diagnostics_reporter.h"
#include "render/backend/diagnostics/recording_event_log.h"

namespace chromel {
namespace {

TEST(PlatformDiagnostics, CurrentUserSidIsAValidIdentifier) {
  SidBlock sid = CurrentUserSid();
  ASSERT_NE(sid.get(), nullptr);
  PSID psid = const_cast<void*>(sid.get());
  EXPECT_TRUE(::IsValidSid(psid));
  EXPECT_EQ(::GetLengthSid(psid), sid.size());
}

// The report carries the identifier of the user the system names, not just
// any block: it is the account database's SID of the current user name.
TEST(PlatformDiagnostics, ReportNamesTheCurrentUser) {
  char name[256];
  DWORD nameLength = sizeof(name);
  ASSERT_TRUE(::GetUserNameA(name, &nameLength));
  BYTE expected[SECURITY_MAX_SID_SIZE];
  DWORD expectedSize = sizeof(expected);
  char domain[256];
  DWORD domainLength = sizeof(domain);
  SID_NAME_USE nameUse;
  ASSERT_TRUE(::LookupAccountNameA(nullptr, name, expected, &expectedSize, domain, &domainLength, &nameUse));
  ASSERT_TRUE(::IsValidSid(expected));

  RecordingEventLog log;
  log.sidBytes = ::GetLengthSid(expected);
  common::SeamSlot<EventLog>::Override useLog(EventLogSeam(), log);
  const HalftoneSettingsRecord records[] = {{2, 3, -1, 10000, 1440, 720}, {2, 5, -1, 10000, 1440, 720}};
  DiagnosticsReporter reporter("C:\\windows\\system32\\resources.dll");
  EXPECT_EQ(reporter.Report(kEventRetrySucceeded, 2, records), 1);
  ASSERT_EQ(log.events.size(), 1u);
  ASSERT_TRUE(log.events[0].withSid);
  const BYTE* begin = expected;
  EXPECT_EQ(log.events[0].sid, std::vector<uint8_t>(begin, begin + ::GetLengthSid(expected)));
  EXPECT_EQ(log.open, 0);
}

}  // namespace
}  // namespace chromel
