// The data-file reader against the wine spooler: the status data file is
// found through a printer and through a driver, and its values come back as
// the driver key's values.
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <fstream>
#include <vector>

#include "monitor/core/datafile/dat_file.h"
#include "monitor/core/datafile/dat_file_read.h"
#include "monitor/core/datafile/dat_locator.h"
#include "monitor/core/datafile/dat_reader.h"
#include "monitor/core/spooler/printer_records.h"
#include "testing/harness/pellark/test_support.h"
#include "testing/fixtures/printers/test_printers.h"

namespace pellark {
namespace {

using namespace fixtures;

// Works out the expected folder independently of the locator: the driver file's path up to its
// last backslash. When the record cannot be read the failure is already noted, and an empty text
// avoids touching an empty buffer.
std::wstring DriverDirectory(const wchar_t* printer) {
  std::vector<unsigned char> buffer;
  EXPECT_TRUE(ReadPrinterDriverInfo3(printer, PrinterAccess::kUse, buffer) == SpoolerRead::kRead);
  if (buffer.empty()) return std::wstring();
  // Copied into a string because the record lives in the local buffer.
  std::wstring path = reinterpret_cast<DRIVER_INFO_3W*>(buffer.data())->pDriverPath;
  return path.substr(0, path.rfind(L'\\'));
}

TEST(DatLocatorTest, ByPrinterAndByDriver) {
  OsVersion os = QueryOsVersion();
  StatusDataLocation byPrinter;
  // Nothing below means anything without a location, so the test stops here if there is none.
  ASSERT_TRUE(LocateStatusDataByPrinter(kTestPrinterA, os, byPrinter));
  const std::wstring dir = DriverDirectory(kTestPrinterA);
  EXPECT_EQ(byPrinter.driverDirectory, dir);
  EXPECT_EQ(byPrinter.driverDataFile, dir + L"\\" + kDriverDataFile);
  EXPECT_EQ(byPrinter.statusDataFile, dir + L"\\" + kStatusDataFile);

  StatusDataLocation byDriver;
  ASSERT_TRUE(LocateStatusDataByDriver(kTestDriver2, os, byDriver));
  // The folder comes from kTestPrinterD, so this holds only while that printer's driver shares its
  // folder with kTestDriver2.
  EXPECT_EQ(byDriver.statusDataFile, DriverDirectory(kTestPrinterD) + L"\\" + kStatusDataFile2);

  StatusDataLocation none;
  EXPECT_FALSE(LocateStatusDataByPrinter(L"No Such Printer", os, none));
  EXPECT_FALSE(LocateStatusDataByDriver(L"rkv test driver", os, none));  // exact case only
}

// An empty text and -1 stand for a missing value, so a row with both expects no answer at all.
struct ReaderRow {
  const char* name;
  const wchar_t* who;  // printer or driver
  bool byDriver;
  const wchar_t* key;
  const wchar_t* value;
  std::wstring text;
  int32_t number;
};

TEST(DatReaderTest, DriverKeyValues) {
  const std::wstring dir = DriverDirectory(kTestPrinterA);
  // Rows for kTestPrinterB and kTestPrinterC are compared with the folder of kTestPrinterA, so the
  // fixtures must keep these drivers in one folder. Key paths match in any case, unlike the driver
  // names in the locator test.
  const ReaderRow rows[] = {
      {"model through printer", kTestPrinterA, false, kTestDriverKey, L"ModelID", L"RKV-T100", -1},
      {"DRIVERDIR expanded", kTestPrinterB, false, kTestDriverKey, L"InstallPath", dir + L"\\RKVTest1", -1},
      {"number through driver", kTestDriver2, true, kTestDriver2Key, L"DUOAPI_VERSION", L"", 4},
      {"text through driver", kTestDriver, true, kTestDriverKey, L"DUOAPI32", L"DUOAPI3.DLL", -1},
      {"entry for later systems wins", kTestPrinterA, false, kTestDriverKey, L"SAgentType", L"", 1},
      {"key path without case", kTestPrinterA, false, L"SOFTWARE\\NAVIR\\RKV3\\DRIVER\\rkv test driver", L"ModelID",
       L"RKV-T100", -1},
      {"profile key", kTestPrinterC, false, L"Software\\NAVIR\\RKV3\\Profile", L"RKV-T100",
       dir + L"\\RKVTest1\\RKVPROF1.INI", -1},
      {"other printer's driver key", kTestPrinterD, false, kTestDriverKey, L"ModelID", L"", -1},
      {"section after Install", kTestPrinterA, false, kTestDriverKey, L"NotRead", L"", -1},
      {"unknown printer", L"No Such Printer", false, kTestDriverKey, L"ModelID", L"", -1},
      {"empty value name", kTestPrinterA, false, kTestDriverKey, L"", L"", -1},
  };
  CDatReader reader;
  for (const ReaderRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Both getters are asked in either branch, so a value of one type is also shown to be missing
    // for the other.
    if (row.byDriver) {
      EXPECT_EQ(reader.GetPrivateRegStringByDriver(row.who, row.key, row.value), row.text);
      EXPECT_EQ(reader.GetPrivateRegDwordByDriver(row.who, row.key, row.value), row.number);
    } else {
      EXPECT_EQ(reader.GetPrivateRegString(row.who, row.key, row.value), row.text);
      EXPECT_EQ(reader.GetPrivateRegDword(row.who, row.key, row.value), row.number);
    }
  }
}

TEST(DatFileReadTest, SizeLimitsAndEmptyFiles) {
  pellark_test::TempFolder folder;
  std::vector<uint8_t> image;

  const std::wstring small = folder.File(L"small.dat");
  { std::ofstream(pellark_test::Narrow(small), std::ios::binary) << "[Install]"; }
  ASSERT_TRUE(ReadStatusDataFile(small, image));
  // The nine bytes of "[Install]" and one zero byte that the reader appends.
  ASSERT_EQ(image.size(), 10u);
  EXPECT_EQ(image.back(), 0);

  const std::wstring empty = folder.File(L"empty.dat");
  { std::ofstream(pellark_test::Narrow(empty), std::ios::binary); }
  // A file of zero length counts as a failed read, not as an empty success.
  EXPECT_FALSE(ReadStatusDataFile(empty, image));

  // One byte past the cap: a sparse file, never read.
  const std::wstring large = folder.File(L"large.dat");
  // Opened without sharing, so the handle has to be closed before the reader can open the file.
  HANDLE file = ::CreateFileW(large.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  LARGE_INTEGER size;
  // Widened before the addition, so the sum is made in 64 bits.
  size.QuadPart = static_cast<LONGLONG>(kMaxStatusDataFileBytes) + 1;
  ASSERT_TRUE(::SetFilePointerEx(file, size, nullptr, FILE_BEGIN));
  // The file grows to the position set above without a byte being written.
  ASSERT_TRUE(::SetEndOfFile(file));
  ::CloseHandle(file);
  EXPECT_FALSE(ReadStatusDataFile(large, image));
  // A refused file must leave the output empty, so a caller cannot take old bytes for its content.
  EXPECT_TRUE(image.empty());

  EXPECT_FALSE(ReadStatusDataFile(folder.File(L"missing.dat"), image));
}

}  // namespace
}  // namespace pellark
