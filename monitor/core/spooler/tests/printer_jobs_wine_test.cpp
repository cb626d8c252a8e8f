// A printer's jobs through the spooler seam, on a printer of the test's own
// with a job the test starts and leaves open while it looks.
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <cstdint>
#include <string>
#include <vector>

#include "monitor/core/spooler/printer_jobs.h"
#include "monitor/core/spooler/printer_open.h"
#include "testing/fixtures/printers/spooled_printer.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark {
namespace {

using namespace fixtures;

// Mapped to a file by this test only.
constexpr wchar_t kJobPort[] = L"COM4:";

class PrinterJobsTest : public ::testing::Test {
 protected:
  PrinterJobsTest()
      : printer_(pellark_test::UniqueName(L"Job Printer"), kTestDriver, kJobPort,
                 pellark_test::ProgramFolder() + pellark_test::UniqueName(L"job_print") + L".prn") {}

  // Starts a RAW job on `handle` and leaves it open; its id.
  static DWORD StartJob(HANDLE handle) {
    DOC_INFO_1W doc = {const_cast<wchar_t*>(L"Job test"), nullptr, const_cast<wchar_t*>(L"RAW")};
    return ::StartDocPrinterW(handle, 1, reinterpret_cast<BYTE*>(&doc));
  }

  SpooledPrinter printer_;
};

// Wine's spooler lists no jobs (its job list is a stub that answers none),
// so only the empty list is seen here: none asked for, none there.
TEST_F(PrinterJobsTest, ListsNoJobsWhereThereAreNone) {
  ASSERT_TRUE(printer_.ok());
  UniquePrinter handle = OpenPrinterHandle(printer_.name(), PrinterAccess::kAdminister);
  ASSERT_TRUE(handle);
  EXPECT_EQ(JobListBytes(handle.get(), 2), 0u);
  EXPECT_TRUE(ListJobIds(handle.get(), 2).empty());
  EXPECT_TRUE(ListJobIds(handle.get(), 0).empty());
}

TEST_F(PrinterJobsTest, ReadsTheJobsRecordsOrSaysItCannot) {
  ASSERT_TRUE(printer_.ok());
  UniquePrinter handle = OpenPrinterHandle(printer_.name(), PrinterAccess::kAdminister);
  ASSERT_TRUE(handle);
  const DWORD job = StartJob(handle.get());
  ASSERT_NE(job, 0u);

  ::SetLastError(ERROR_INVALID_HANDLE);
  EXPECT_GE(JobRecordBytes(handle.get(), job, 1), sizeof(JOB_INFO_1W));
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  // A stale error never reads as the spooler's answer about an unknown job.
  ::SetLastError(ERROR_INVALID_HANDLE);
  EXPECT_EQ(JobRecordBytes(handle.get(), job + 1000, 1), 0u);
  EXPECT_NE(::GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  // The job was started as RAW; wine's job records leave the data type out,
  // which reads as an empty one.
  for (DWORD level : {1u, 2u}) {
    SCOPED_TRACE(level);
    std::wstring datatype = L"unread";
    ASSERT_TRUE(ReadJobDatatype(handle.get(), job, level, datatype));
    EXPECT_TRUE(datatype == L"RAW" || datatype.empty()) << pellark_test::Narrow(datatype);
  }

  struct Row {
    const char* name;
    uint32_t job;
    DWORD level;
  };
  const Row refused[] = {
      {"unknown job", job + 1000, 1},
      {"unknown job, level 2", job + 1000, 2},
      {"level without a data type here", job, 3},
  };
  for (const Row& row : refused) {
    SCOPED_TRACE(row.name);
    std::wstring datatype = L"unread";
    EXPECT_FALSE(ReadJobDatatype(handle.get(), row.job, row.level, datatype));
    EXPECT_EQ(datatype, L"unread");
  }
  ::EndDocPrinter(handle.get());
}

TEST_F(PrinterJobsTest, CancelsAJobTheSpoolerKnows) {
  ASSERT_TRUE(printer_.ok());
  UniquePrinter handle = OpenPrinterHandle(printer_.name(), PrinterAccess::kAdminister);
  ASSERT_TRUE(handle);
  const DWORD job = StartJob(handle.get());
  ASSERT_NE(job, 0u);
  EXPECT_FALSE(CancelPrintJob(handle.get(), job + 1000));
  EXPECT_TRUE(CancelPrintJob(handle.get(), job));
  ::EndDocPrinter(handle.get());
}

}  // namespace
}  // namespace pellark
