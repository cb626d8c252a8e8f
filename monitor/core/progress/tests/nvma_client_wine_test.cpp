// The client of the progress interface in this process (the stand-in
// library by ordinal) and its RPC binding.
#include "monitor/core/progress/nvma_client.h"

#include <gtest/gtest.h>

#include <string>

#include "monitor/core/datafile/os_version.h"
#include "monitor/core/progress/nvma_rules.h"
#include "monitor/core/progress/tests/progress_world.h"

namespace pellark {
namespace {

using pellark_test::ThisComputer;

// The session is a fixture member, so it outlives the clients a test body declares and still logs
// what their destructors call.
class NvmaClientTest : public testing::Test {
 protected:
  void Use(const sim::Scenario& scenario) { session_.Use(scenario); }
  pellark_test::ProgressSession session_;
};

TEST_F(NvmaClientTest, LoadsTheLibraryFromTheProgramsFolderOnly) {
  struct Row {
    const wchar_t* name;
    bool loads;
  } const rows[] = {
      {L"kelvor10.dll", true},
      {L"kelvor10_noget.dll", true},
      {L"no_such_progress.dll", false},
      // In the system folder, but not beside the program: never searched.
      {L"version.dll", false},
      {L"", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(row.name)));
    CNvmaClient client;
    const uint32_t loaded = client.NVMA_Load(row.name, L"P1", 7, nullptr);
    EXPECT_EQ(row.loads, loaded != 0);
    EXPECT_EQ(row.loads ? CNvmaClient::kLocal : CNvmaClient::kNotLoaded, client.mode());
    if (loaded) {
      EXPECT_EQ(1u, client.NVMA_Free(loaded));
    }
  }
}

TEST_F(NvmaClientTest, CallsTheLibraryByOrdinal) {
  sim::Scenario scenario;
  // Queue entry 5:77 pairs the interface's own job id 5 with Windows job id 77. The calls below
  // address the job as 5, and job-info id 3 translates it back to 77.
  scenario.Set("jobs", "5:77").Set("doc.5", "Doc");
  Use(scenario);
  CNvmaClient client;
  const uint32_t loaded = client.NVMA_Load(L"kelvor10.dll", L"P1", 77, nullptr);
  ASSERT_NE(0u, loaded);
  const uint32_t job = 77;
  const uint32_t handle = client.NVMA_Open(L"P1", L"LPT1:", 2, &job, sizeof(job));
  ASSERT_EQ(256u, handle);
  EXPECT_EQ(1u, client.NVMA_Test(handle));
  EXPECT_EQ(5u, client.NVMA_GetCurrentJob(handle));
  uint32_t winJob = 0;
  uint32_t size = 0;
  EXPECT_EQ(1u, client.NVMA_GetJobInfo(handle, 5, 3, &winJob, sizeof(winJob), &size));
  EXPECT_EQ(77u, winJob);
  EXPECT_EQ(4u, size);
  const uint32_t reason = 9;
  // The call takes no length. The client derives it from the id, and for 202 the log shows 4 bytes
  // sent, so the value pointed to must be at least that long.
  EXPECT_EQ(1u, client.NVMA_SetJobInfo(handle, 5, 202, &reason));
  EXPECT_EQ(1u, client.NVMA_StartProgress(handle, 5));
  EXPECT_EQ(1u, client.NVMA_TestJob(handle, 5));
  EXPECT_EQ(1u, client.NVMA_EndProgress(handle, 5));
  EXPECT_EQ(1u, client.NVMA_Close(handle));
  EXPECT_EQ(1u, client.NVMA_Free(loaded));
  EXPECT_TRUE(session_.Has("Open printer=P1 port=LPT1: level=2 job=77 size=4 -> 256"));
  EXPECT_TRUE(session_.Has("SetJobInfo job=5 id=202 size=4 value=9 -> 1"));
}

// A size reported beyond the caller's buffer is cut to the buffer.
TEST_F(NvmaClientTest, ReportsNoMoreThanTheCallersBuffer) {
  sim::Scenario scenario;
  // The scripted size for id 23 is 5000, far above the 130 bytes offered. Passed on as it is, it
  // would lead a caller to read past its own buffer.
  scenario.Set("jobs", "5:77").Set("doc.5", std::string(100, 'x')).Set("size.23", 5000);
  Use(scenario);
  CNvmaClient client;
  const uint32_t loaded = client.NVMA_Load(L"kelvor10.dll", L"P1", 77, nullptr);
  ASSERT_NE(0u, loaded);
  const uint32_t handle = client.NVMA_Open(L"P1", L"", 1, nullptr, 0);
  wchar_t text[66] = {};  // one more than asked for: never written
  uint32_t size = 0;
  EXPECT_EQ(1u, client.NVMA_GetJobInfo(handle, 5, 23, text, 130, &size));
  EXPECT_EQ(130u, size);
  // 130 bytes are 65 two-byte characters, indexes 0 to 64. The 100-character name fills them all,
  // so the text comes back without a terminator of its own and the caller has to provide one.
  EXPECT_EQ(L'x', text[64]);
  EXPECT_EQ(0, text[65]);
}

// A missing procedure and an exception inside the library: 0, no crash.
TEST_F(NvmaClientTest, AnswersZeroForMissingProceduresAndExceptions) {
  struct Row {
    const char* name;
    const wchar_t* library;
    const char* raise;
    bool openWorks;
    bool getWorks;
  } const rows[] = {
      {"library without Open", L"kelvor10_noopen.dll", nullptr, false, true},
      {"library without GetJobInfo", L"kelvor10_noget.dll", nullptr, true, false},
      {"Open raises", L"kelvor10.dll", "raise.Open", false, true},
      {"GetJobInfo raises", L"kelvor10.dll", "raise.GetJobInfo", true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    sim::Scenario scenario;
    scenario.Set("jobs", "5:77");
    if (row.raise) scenario.Set(row.raise, 1);
    Use(scenario);
    CNvmaClient client;
    const uint32_t loaded = client.NVMA_Load(row.library, L"P1", 77, nullptr);
    // Loading succeeds even when a procedure is absent; the gap shows only when that procedure is
    // called.
    ASSERT_NE(0u, loaded);
    const uint32_t job = 77;
    EXPECT_EQ(row.openWorks, client.NVMA_Open(L"P1", L"", 1, &job, sizeof(job)) != 0);
    // The size starts non-zero, so a 0 afterwards can only have been written by the failed call.
    uint32_t winJob = 0xFFFF;
    uint32_t size = 0xFFFF;
    EXPECT_EQ(row.getWorks, client.NVMA_GetJobInfo(256, 5, 3, &winJob, sizeof(winJob), &size) != 0);
    if (!row.getWorks) {
      EXPECT_EQ(0u, size);
    }
    EXPECT_EQ(1u, client.NVMA_Free(loaded));
  }
}

TEST_F(NvmaClientTest, ClosesAnOpenHandleWhenDestroyed) {
  sim::Scenario scenario;
  scenario.Set("jobs", "5:77");
  Use(scenario);
  {
    // Neither Close nor Free is called in this scope, so the Close in the log must come from the
    // destructor.
    CNvmaClient client;
    ASSERT_NE(0u, client.NVMA_Load(L"kelvor10.dll", L"P1", 77, nullptr));
    ASSERT_NE(0u, client.NVMA_Open(L"P1", L"", 1, nullptr, 0));
  }
  EXPECT_EQ(1u, session_.Count("Close handle=256"));
}

// The string binding read back from the binding handle.
TEST_F(NvmaClientTest, BindsLocallyOrToTheServersPipe) {
  const std::wstring computer = ThisComputer();
  struct Row {
    std::wstring server;
    int bound;
    std::wstring binding;
  } const rows[] = {
      {L"", 1, L"ncalrpc:"},
      {L".", 1, L"ncalrpc:"},
      {computer, 1, L"ncalrpc:"},
      {L"srv", 1, L"ncacn_np:srv[\\\\pipe\\\\GFEWW_QR_OCNU1_28]"},
      {L"srv:1", 0, L""},
      {L"srv[x]", 0, L""},
      {L"a@b", 0, L""},
      {L"srv,1", 0, L""},
      {L"srv\"", 0, L""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.server));
    CNvmaClient client;
    EXPECT_EQ(row.bound, client.Bind(row.server, kDefaultNvmaEndpoint));
    // A refused server leaves the client without a binding, so the string is empty. For srv the
    // pipe name reads back with each backslash doubled, the escaped form used in RPC string
    // bindings.
    EXPECT_EQ(row.binding, client.BindingString());
  }
}

// Nothing serves the interface here: the call fails inside the RPC
// runtime and answers 0.
TEST_F(NvmaClientTest, AMissingServiceAnswersZero) {
  // Version 5 counts despooling as on without a settings value, so the EMF datatype and the
  // connection name are enough to choose RPC, whatever system runs the test.
  FixedOsVersion version({kPlatformNt, 5, 1, 2600, true});
  common::SeamSlot<OsVersionSource>::Override versionOverride(OsVersionSeam(), version);
  pellark_test::FakeSpoolerJobs spooler;
  spooler.datatype = L"NT EMF 1.008";
  common::SeamSlot<SpoolerJobs>::Override spoolerOverride(SpoolerJobsSeam(), spooler);
  CNvmaClient client;
  // The server is this computer, so the binding is local and needs no network. A binding can be
  // made with nobody listening; the failure shows only at the first call.
  EXPECT_EQ(0u, client.NVMA_Load(L"kelvor10.dll", L"\\\\" + ThisComputer() + L"\\P1", 77, nullptr));
  EXPECT_EQ(CNvmaClient::kNotLoaded, client.mode());
  EXPECT_EQ(0u, client.NVMA_Test(1));
}

}  // namespace
}  // namespace pellark
