// The driver values and installation paths of the test printers, read from
// their status data files and profiles under wine.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "monitor/core/install/driver_values.h"
#include "monitor/core/install/install_paths.h"
#include "monitor/core/install/tests/install_test_support.h"
#include "monitor/core/install/printer_info.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark {
namespace {

using namespace fixtures;
using install_test::InstallFolder;

using PathFunction = int (*)(std::wstring&, const std::wstring&, const std::wstring&, const std::wstring&);

// One call and its expected outcome. `expected` also fixes the return value, 1 for a text and 0
// for an empty one, so a row cannot describe success with an empty path.
struct PathRow {
  const char* name;
  PathFunction function;
  const wchar_t* driver;
  const wchar_t* model;
  const wchar_t* printer;
  std::wstring expected;  // empty: the function fails
};

// Runs rows for the path functions that share one signature, so a single table can mix several of
// them.
void RunPathRows(const std::vector<PathRow>& rows) {
  for (const PathRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Starts with a leftover text, so a failing function passes only if it clears its output.
    std::wstring out = L"stale";
    EXPECT_EQ(row.function(out, row.driver, row.model, row.printer), row.expected.empty() ? 0 : 1);
    EXPECT_EQ(out, row.expected) << pellark_test::Narrow(out);
  }
}

// The registry value may or may not end in a backslash; both forms must give a folder with exactly
// one. An empty printer name is accepted when the driver is known, whereas an empty driver or
// model name fails even with a valid printer.
TEST(InstallPathsTest, InstallFolderHasOneTrailingBackslash) {
  // Built at run time from the folder the spooler reports, since the location differs between
  // environments.
  const std::wstring one = InstallFolder(kInstallFolder);
  const std::wstring four = InstallFolder(kInstallFolder4);
  RunPathRows({
      {"through the printer", &GetInstallPath, kTestDriver, kTestModelW, kTestPrinterA, one},
      {"through the driver", &GetInstallPath, kTestDriver, kTestModelW, L"", one},
      {"value with a trailing backslash", &GetInstallPath, kTestDriver4, kTestModel4W, kTestPrinterF, four},
      {"folder that does not exist", &GetInstallPath, kTestDriver3, kTestModel3W, kTestPrinterE, L""},
      {"empty driver name", &GetInstallPath, L"", kTestModelW, kTestPrinterA, L""},
      {"empty model", &GetInstallPath, kTestDriver, L"", kTestPrinterA, L""},
      {"unknown driver", &GetInstallPath, L"No Such Driver", kTestModelW, L"", L""},
  });
}

// For the icon, run and environment programs, a named file that exists wins, then the default name
// in the install folder if that file exists, else the result is empty. The service program
// differs: its default path is returned without testing for the file, but it still needs an
// install folder.
TEST(InstallPathsTest, ProgramsNamedByTheDriverKey) {
  const std::wstring one = InstallFolder(kInstallFolder);
  const std::wstring four = InstallFolder(kInstallFolder4);
  RunPathRows({
      {"K_SICN names a missing file: the default in the install folder", &GetIconExePath, kTestDriver, kTestModelW,
       kTestPrinterA, one + L"morvane.EXE"},
      {"K_SRUN names an existing file", &GetRunExePath, kTestDriver, kTestModelW, kTestPrinterA, one + L"RKVRUN.EXE"},
      {"no K_SENV and no default file", &GetEnvExePath, kTestDriver, kTestModelW, kTestPrinterA, L""},
      {"no K_SICN and no default file", &GetIconExePath, kTestDriver4, kTestModel4W, kTestPrinterF, L""},
      {"service program by default name, untested", &GetRkvServiceExePath, kTestDriver, kTestModelW, kTestPrinterA,
       one + L"quarnel.EXE"},
      {"service program named by the driver", &GetRkvServiceExePath, kTestDriver4, kTestModel4W, kTestPrinterF,
       four + L"RKVSRV4.EXE"},
      {"service program without install folder", &GetRkvServiceExePath, kTestDriver3, kTestModel3W, kTestPrinterE,
       L""},
  });
}

// The profile can be named by the driver key or by a separate profile key, and the second way also
// works without a printer. The library rows show that a model's profile can name its own file,
// RKVPRN4.DLL for the fourth driver, and that a missing bitmap entry yields an empty text rather
// than a guessed name.
TEST(InstallPathsTest, ProfileAndPerModelLibraries) {
  const std::wstring one = InstallFolder(kInstallFolder);
  const std::wstring four = InstallFolder(kInstallFolder4);
  RunPathRows({
      {"profile named by the driver key", &GetProfilePath, kTestDriver, kTestModelW, kTestPrinterA,
       one + L"RKVPROF1.INI"},
      {"profile from the profile key", &GetProfilePath, kTestDriver4, kTestModel4W, kTestPrinterF,
       four + L"RKVPROF4.INI"},
      {"profile key through the driver", &GetProfilePath, kTestDriver4, kTestModel4W, L"", four + L"RKVPROF4.INI"},
      {"no profile at all", &GetProfilePath, kTestDriver3, kTestModel3W, kTestPrinterE, L""},
      {"status library", &GetPrnDllPath, kTestDriver, kTestModelW, kTestPrinterA, one + L"pellark.dll"},
      {"status library of another model", &GetPrnDllPath, kTestDriver4, kTestModel4W, kTestPrinterF,
       four + L"RKVPRN4.DLL"},
      {"bitmap library", &GetBmpDllPath, kTestDriver, kTestModelW, kTestPrinterA, one + L"RKVBMP.DLL"},
      {"no bitmap library in the profile", &GetBmpDllPath, kTestDriver4, kTestModel4W, kTestPrinterF, L""},
  });
}

// Checks the raw value lookup and the length limit that path results must meet.
TEST(InstallPathsTest, DriverValuesFitTheirBuffer) {
  std::wstring out;
  EXPECT_EQ(GetDriverKeyValue(out, driver_value::kModelId, kTestDriver, kTestModelW, kTestPrinterA), 1);
  EXPECT_EQ(out, kTestModelW);
  // `out` still holds the model id from the call above, so the empty text below shows that a
  // missing value clears it.
  EXPECT_EQ(GetDriverKeyValue(out, driver_value::kRcvExe, kTestDriver, kTestModelW, kTestPrinterA), 0);
  EXPECT_EQ(out, L"");
  EXPECT_EQ(GetDriverKeyValue(out, nullptr, kTestDriver, kTestModelW, kTestPrinterA), 0);
  // The limit leaves room for the terminator: 259 characters and a zero fill 260 places, while 260
  // characters would need 261.
  EXPECT_TRUE(FitsPathBuffer(std::wstring(259, L'x')));
  EXPECT_FALSE(FitsPathBuffer(std::wstring(260, L'x')));
}

// Either name may be null: the printer alone is enough to find its driver, and the driver alone is
// enough to find the value. A missing value and an unknown printer both give 0, so the result does
// not tell them apart.
TEST(InstallPathsTest, DuoapiVersion) {
  struct Row {
    const char* name;
    const wchar_t* driver;
    const wchar_t* printer;
    int32_t expected;
  } rows[] = {
      {"fourth generation through the printer", kTestDriver2, kTestPrinterD, 4},
      {"driver taken from the printer", nullptr, kTestPrinterD, 4},
      {"through the driver alone", kTestDriver4, nullptr, 3},
      {"missing value", kTestDriver, kTestPrinterA, 0},
      {"neither", nullptr, nullptr, 0},
      {"unknown printer", nullptr, L"No Such Printer", 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(GetDuoapiVersion(r.driver, r.printer), r.expected);
  }
}

// The output strings are reused from call to call on purpose, so results left from an earlier
// success would be noticed.
TEST(InstallPathsTest, SpoolerGetters) {
  std::wstring driver;
  std::wstring port;
  EXPECT_TRUE(GetPrinterDriverName(kTestPrinterA, driver));
  EXPECT_EQ(driver, kTestDriver);
  EXPECT_TRUE(GetPrinterDriverAndPort(kTestPrinterD, driver, port));
  EXPECT_EQ(driver, kTestDriver2);
  EXPECT_EQ(port, L"FILE:");
  // `driver` holds the second test driver's name at this point; the failed query must empty it.
  EXPECT_FALSE(GetPrinterDriverName(L"No Such Printer", driver));
  EXPECT_EQ(driver, L"");
  std::wstring model = L"stale";
  EXPECT_EQ(GetDriverModelId(kTestPrinterD, kTestDriver2, model), 1);
  EXPECT_EQ(model, kTestModel2W);
  // The return value is 1 even for an unknown printer, so callers have to look at the text to see
  // whether a model id was found.
  EXPECT_EQ(GetDriverModelId(L"No Such Printer", kTestDriver2, model), 1);
  EXPECT_EQ(model, L"");
}

}  // namespace
}  // namespace pellark
