// The driver values of the wine session's test printers: which library
// file the binding loads, and which generation CCheckBid judges.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "monitor/core/bidi/check_bid.h"
#include "monitor/core/bidi/duo_api.h"
#include "monitor/core/bidi/duo_library_source.h"
#include "testing/harness/pellark/duo_test_support.h"
#include "testing/fixtures/printers/test_printers.h"

namespace pellark {
namespace {

bool EndsWith(const std::wstring& s, const std::wstring& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool FileExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

// The file the stand-in says it was loaded from.
std::string LoadedFrom(const sim::SimLog& log) {
  for (const std::string& l : log.lines) {
    if (l.rfind("attach ", 0) == 0) return Lower(l.substr(7));
  }
  return std::string();
}

TEST(DriverValues, LibraryInTheInstallFolder) {
  DriverDuoLibrarySource source(fixtures::kTestPrinterD, fixtures::kTestDriver2);
  const std::wstring file = source.ConfiguredFile();
  EXPECT_TRUE(EndsWith(file, std::wstring(L"\\") + fixtures::kInstallFolder2 + L"\\DUOAPI4.DLL")) << file.size();
  EXPECT_TRUE(FileExists(file));

  test_duo::SimulatedPrinter sim(test_duo::Printer());
  {
    CDuoApiBase base(std::make_shared<DriverDuoLibrarySource>(fixtures::kTestPrinterD, fixtures::kTestDriver2));
    CDuoApi h(&base);
    EXPECT_EQ(h.IsEnable(), 1);
  }
  const std::string loaded = LoadedFrom(sim.Log());
  EXPECT_NE(loaded.find("\\rkvtest2\\duoapi4.dll"), std::string::npos) << loaded;
}

TEST(DriverValues, ConfiguredFileMissingFallsBackToTheSystemFolder) {
  DriverDuoLibrarySource source(fixtures::kTestPrinterA, fixtures::kTestDriver);
  const std::wstring file = source.ConfiguredFile();
  // The install folder exists, so the file is looked for there; it is not there.
  EXPECT_TRUE(EndsWith(file, std::wstring(L"\\") + fixtures::kInstallFolder + L"\\DUOAPI3.DLL"));
  EXPECT_FALSE(FileExists(file));

  test_duo::SimulatedPrinter sim(test_duo::Printer());
  {
    CDuoApiBase base(std::make_shared<DriverDuoLibrarySource>(fixtures::kTestPrinterA, fixtures::kTestDriver));
    CDuoApi h(&base);
    EXPECT_EQ(h.IsEnable(), 1);
  }
  const std::string loaded = LoadedFrom(sim.Log());
  EXPECT_NE(loaded.find("system32\\duoapi.dll"), std::string::npos) << loaded;
}

TEST(DriverValues, NoPrinterNoConfiguredFile) {
  EXPECT_TRUE(DriverDuoLibrarySource(L"", fixtures::kTestDriver).ConfiguredFile().empty());
  EXPECT_TRUE(DriverDuoLibrarySource(fixtures::kTestPrinterA, L"").ConfiguredFile().empty());
  EXPECT_EQ(DriverDuoLibrarySource(L"", L"").FallbackFile(), L"DUOAPI.DLL");
}

TEST(DriverValues, GenerationOfTheTestDrivers) {
  // The second driver says "DUOAPI_VERSION" 4; the first has no version and
  // names "DUOAPI3.DLL".
  EXPECT_EQ(CCheckBid(fixtures::kTestDriver2, fixtures::kTestPrinterD).Generation(), 4);
  EXPECT_EQ(CCheckBid(fixtures::kTestDriver, fixtures::kTestPrinterA).Generation(), 3);
  EXPECT_EQ(CCheckBid(fixtures::kTestDriver, L"").Generation(), 1);
}

}  // namespace
}  // namespace pellark
