// The cartridge texts' Windows sources against the test printers: the
// driver data file through the spooler and its [InkInfo] section.
#include <gtest/gtest.h>

#include <cstring>
#include <cwctype>
#include <string>

#include "monitor/core/cartridge/tests/cartridge_fakes.h"
#include "monitor/core/cartridge/win32_cartridge_sources.h"
#include "monitor/resources/resource_ids.h"
#include "testing/fixtures/printers/test_printers.h"

namespace pellark {
namespace {

using cartridge_test::FakeTexts;

bool EndsWithNoCase(const std::wstring& text, const std::wstring& tail) {
  if (text.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i) {
    if (std::towupper(text[text.size() - tail.size() + i]) != std::towupper(tail[i])) return false;
  }
  return true;
}

TEST(CartridgeWindowsSources, DataFileOfEachPrintersDriver) {
  Win32DriverDataFileFinder spooler;
  std::wstring path;
  ASSERT_TRUE(spooler.FindDataFile(fixtures::kTestPrinterA, path));
  EXPECT_TRUE(EndsWithNoCase(path, fixtures::kDriverDataFile)) << std::string(path.begin(), path.end());
  ASSERT_TRUE(spooler.FindDataFile(fixtures::kTestPrinterD, path));
  EXPECT_TRUE(EndsWithNoCase(path, fixtures::kDriverDataFile2));
  EXPECT_FALSE(spooler.FindDataFile(L"No Such Printer", path));
}

TEST(CartridgeWindowsSources, InkTextsFromTheDriversDataFile) {
  Win32DriverDataFileFinder spooler;
  Win32ProfileReader files;
  FakeTexts texts;
  texts.texts[IDS_CARTRIDGE_NAME_SLOT3] = L"Light Black ";
  texts.texts[IDS_CARTRIDGE_MESSAGE_NAME_SLOT2] = L"Matte Black ";
  InkInfoSources sources;
  sources.texts = &texts;
  sources.files = &files;
  sources.spooler = &spooler;

  CPrnInkInfoEx info(fixtures::kTestPrinterA, sources);
  StatusBuff status;
  std::memset(&status, 0, sizeof(status));
  status.wInkCode[3] = 10;
  std::wstring out;
  EXPECT_EQ(info.GetInkCartridgeNumber(status, 3, out), 1);
  EXPECT_EQ(out, L"Light Black RK-110/RK-110X/RK-110L");
  EXPECT_EQ(info.GetVifInkInfoBySlot(10, 3, out), 1);
  EXPECT_EQ(out, L"RK-110\r\nRK-110X\r\nRK-110L");
  // The first driver's file has no MK text; the second driver's has one.
  EXPECT_EQ(info.GetCardridgeTypeNumBySlot(2, out), 1);
  EXPECT_EQ(out, L"");
  CPrnInkInfoEx second(fixtures::kTestPrinterD, sources);
  EXPECT_EQ(second.GetCardridgeTypeNumBySlot(2, out), 1);
  EXPECT_EQ(out, L"Matte Black RK-211");
  // A value longer than the caller's room is cut, not overrun.
  std::wstring path;
  ASSERT_TRUE(spooler.FindDataFile(fixtures::kTestPrinterA, path));
  EXPECT_EQ(files.ReadString(path, L"InkInfo", L"LK", 6), L"RK-110");
  EXPECT_EQ(files.ReadString(path, L"InkInfo", L"MK", 127), L"");
}

}  // namespace
}  // namespace pellark
