// The spooler calls of the status library against the wine spooler and its
// test printers: opening, the fresh-handle queries, the printer and driver
// records, and the installed drivers.
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <string>
#include <vector>

#include "monitor/core/spooler/printer_open.h"
#include "monitor/core/spooler/printer_records.h"
#include "testing/fixtures/printers/test_printers.h"

namespace pellark {
namespace {

using namespace fixtures;

TEST(PrinterOpenTest, OpensKnownPrintersOnly) {
  for (PrinterAccess access : {PrinterAccess::kUse, PrinterAccess::kSpoolerDefault}) {
    SCOPED_TRACE(access == PrinterAccess::kUse ? "use" : "spooler default");
    UniquePrinter printer = OpenPrinterHandle(kTestPrinterA, access);
    EXPECT_TRUE(printer);
    ::SetLastError(0);
    printer = OpenPrinterHandle(L"No Such Printer", access);
    EXPECT_FALSE(printer);
    // Callers tell a printer that is gone from one that cannot be asked.
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
  }
}

// Every query runs on a handle of its own that is closed afterwards, whether
// the query succeeded or failed (here: a buffer too small for the record);
// the spooler then no longer knows the handle.
TEST(PrinterOpenTest, QueriesCloseTheirPrinterHandleOnEveryPath) {
  struct Row {
    const char* name;
    DWORD bufferSize;
    int expected;
  };
  const Row rows[] = {
      {"failed query", 1, 0},
      {"successful query", 16 * 1024, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<BYTE> buffer(row.bufferSize, 0);
    DWORD needed = 0;
    HANDLE seen = nullptr;
    EXPECT_EQ(QueryOnFreshPrinterHandle(kTestPrinterA, PrinterAccess::kUse,
                                        [&](HANDLE h) {
                                          seen = h;
                                          return ::GetPrinterDriverW(h, nullptr, 3, buffer.data(), row.bufferSize,
                                                                     &needed) != FALSE;
                                        }),
              row.expected);
    ASSERT_NE(seen, nullptr);
    ::SetLastError(0);
    EXPECT_FALSE(::ClosePrinter(seen));
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
  bool called = false;
  EXPECT_EQ(QueryOnFreshPrinterHandle(L"No Such Printer", PrinterAccess::kUse,
                                      [&](HANDLE) { return called = true; }), -1);
  EXPECT_FALSE(called);
}

TEST(PrinterRecordsTest, ReadsEachLevelOrSaysWhyNot) {
  std::vector<unsigned char> buffer;
  ASSERT_EQ(ReadPrinterInfo2(kTestPrinterD, PrinterAccess::kUse, buffer), SpoolerRead::kRead);
  ASSERT_GE(buffer.size(), sizeof(PRINTER_INFO_2W));
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  EXPECT_STREQ(info->pDriverName, kTestDriver2);
  EXPECT_STREQ(info->pPortName, L"FILE:");

  ASSERT_EQ(ReadPrinterDriverInfo3(kTestPrinterD, PrinterAccess::kSpoolerDefault, buffer), SpoolerRead::kRead);
  EXPECT_STREQ(reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data())->pName, kTestDriver2);

  EXPECT_EQ(ReadPrinterInfo2(L"No Such Printer", PrinterAccess::kUse, buffer), SpoolerRead::kNotOpened);
  EXPECT_TRUE(buffer.empty());
  EXPECT_EQ(ReadPrinterDriverInfo3(L"No Such Printer", PrinterAccess::kUse, buffer), SpoolerRead::kNotOpened);
  EXPECT_TRUE(buffer.empty());
}

TEST(PrinterRecordsTest, InstalledDriversAtBothLevels) {
  for (DWORD level : {2u, 3u}) {
    SCOPED_TRACE(level);
    std::vector<unsigned char> buffer;
    DWORD count = 0;
    ASSERT_TRUE(EnumInstalledDrivers(level, buffer, count));
    const size_t recordSize = level == 3 ? sizeof(DRIVER_INFO_3W) : sizeof(DRIVER_INFO_2W);
    ASSERT_LE(count * recordSize, buffer.size());
    bool found = false;
    for (DWORD i = 0; i < count; ++i) {
      // A level-3 record starts with the fields of a level-2 record.
      const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data() + i * recordSize);
      if (info->pName && std::wstring(info->pName) == kTestDriver2) found = true;
    }
    EXPECT_TRUE(found);
  }
  std::vector<unsigned char> buffer;
  DWORD count = 7;
  EXPECT_FALSE(EnumInstalledDrivers(99, buffer, count));
  EXPECT_EQ(count, 0u);
}

}  // namespace
}  // namespace pellark
