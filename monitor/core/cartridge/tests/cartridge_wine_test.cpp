// The cartridge texts' Windows sources against the test printers: the
// driver data file through the spooler and its [InkInfo] section; and the
// ink lists of the status messages and the genuine-cartridge warning's
// lines as the house libraries of both languages name the inks.
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>

#include "common/win32/unique_handle.h"
#include "monitor/core/cartridge/tests/cartridge_fakes.h"
#include "monitor/core/cartridge/win32_cartridge_sources.h"
#include "monitor/core/status/printer_status.h"
#include "monitor/core/status_platform/win32_status_services.h"
#include "monitor/resources/resource_ids.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"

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
  // Each printer's own driver's file names the cartridge.
  EXPECT_EQ(info.GetCardridgeTypeNumBySlot(2, out), 1);
  EXPECT_EQ(out, L"Matte Black RK-111");
  CPrnInkInfoEx second(fixtures::kTestPrinterD, sources);
  EXPECT_EQ(second.GetCardridgeTypeNumBySlot(2, out), 1);
  EXPECT_EQ(out, L"Matte Black RK-211");
  // A value longer than the caller's room is cut, not overrun; a key the
  // file does not hold reads empty.
  std::wstring path;
  ASSERT_TRUE(spooler.FindDataFile(fixtures::kTestPrinterA, path));
  EXPECT_EQ(files.ReadString(path, L"InkInfo", L"LK", 6), L"RK-110");
  EXPECT_EQ(files.ReadString(path, L"InkInfo", L"XK", 127), L"");
}

// Every fixture model names the cartridge of every ink its slots can hold,
// as a real model does: the windows show each ink with its type numbers.
// The ink codes are the printer's, in the order of the ink table.
TEST(CartridgeWindowsSources, EveryInkOfEveryFixtureModelHasItsText) {
  Win32DriverDataFileFinder spooler;
  Win32ProfileReader files;
  FakeTexts texts;
  uint16_t codes[9] = {};
  ASSERT_EQ(CPrnInkInfoEx::GetInkCodeList(codes, sizeof codes), 1);
  // One printer of each test driver.
  for (const wchar_t* printer : {fixtures::kTestPrinterA, fixtures::kTestPrinterD, fixtures::kTestPrinterE,
                                 fixtures::kTestPrinterF, fixtures::kTestPrinterG}) {
    SCOPED_TRACE(std::string(printer, printer + wcslen(printer)));
    CPrnInkInfoEx info(printer, InkInfoSources{&texts, &files, &spooler});
    for (int slot = 0; slot < 9; ++slot) {
      std::wstring text;
      EXPECT_EQ(info.GetVifInkInfoBySlot(codes[slot], slot, text), 1);
      EXPECT_FALSE(text.empty()) << "slot " << slot << ", ink code " << codes[slot];
    }
  }
}

// The data file as a driver would have it that leaves one cartridge's type
// numbers out: every key but `missing` read from the real file.
class FileWithoutKey : public ProfileReader {
 public:
  explicit FileWithoutKey(const wchar_t* missing) : missing_(missing) {}
  std::wstring ReadString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                          size_t maxChars) const override {
    return key == missing_ ? std::wstring() : files_.ReadString(file, section, key, maxChars);
  }

 private:
  std::wstring missing_;
  Win32ProfileReader files_;
};

// The house library of one language, loaded for its texts only.
common::UniqueModule HouseTexts(const wchar_t* file) {
  return common::UniqueModule(
      ::LoadLibraryExW((fixtures::ProgramFolder() + file).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
}

// A record of the ink table's nine inks in table order, its ink codes as
// the printer reports them.
StatusBuff NineInks() {
  StatusBuff r;
  std::memset(&r, 0, sizeof(r));
  const uint16_t codes[9] = {7, 15, 11, 10, 6, 3, 4, 1, 5};
  for (int i = 0; i < 9; ++i) r.wInkCode[i] = codes[i];
  r.byInkCount = 9;
  return r;
}

// The sub-message of the status `statusNo` for `record`, its ink list named
// by the house library through the printer's cartridge texts.
std::wstring SubMessage(const StatusTexts& texts, const InkNameLookup& inks, int statusNo, const StatusBuff& record) {
  StatusClassInfo info;
  info.status = &record;
  info.row = &StatusInfoTable[SearchStatusInfo(1, statusNo)];
  info.displayClass = &FindDisplayClass(info.row->nDisplayClass);
  const CPrinterStatus status(info, StatusServices{nullptr, &texts, &inks});
  std::wstring text;
  status.MakeSubMessage(text);
  return text;
}

// Low ink (status 20) and empty inks (status 2) list the inks of the slots
// by the house library's cartridge names and the data file's type numbers;
// a slot whose type the driver's file leaves out (here MK, slot 2) is left
// out of the list.
TEST(CartridgeHouseTexts, InkListsOfTheStatusMessages) {
  struct Row {
    const wchar_t* library;
    int statusNo;
    uint64_t warningMask;
    uint64_t stateMask;
    const wchar_t* missingKey;
    const wchar_t* text;
  } rows[] = {
      {L"house_res_enu.dll", 20, (uint64_t{1} << 0) | (uint64_t{1} << 8) | (uint64_t{1} << 12) | (uint64_t{1} << 32), 0,
       nullptr,
       L"These inks are running low:\r\nLight magenta RK-107\r\nMatte black RK-111\r\n"
       L"Light black RK-110/RK-110X/RK-110L\r\nYellow RK-105/RK-105X\r\n"},
      {L"house_res_deu.dll", 20, (uint64_t{1} << 0) | (uint64_t{1} << 28), 0, nullptr,
       L"Diese Tinten werden knapp:\r\nHellmagenta RK-107\r\nFotoschwarz RK-109\r\n"},
      {L"house_res_enu.dll", 2, 0, (uint64_t{1} << 16) | (uint64_t{1} << 20) | (uint64_t{1} << 24), nullptr,
       L"These inks are empty or missing:\r\nLight cyan RK-106\r\nCyan RK-103/RK-103X\r\nMagenta RK-104/RK-104X\r\n"},
      {L"house_res_enu.dll", 2, 0, (uint64_t{1} << 4) | (uint64_t{1} << 8), nullptr,
       L"These inks are empty or missing:\r\nLight light black RK-114\r\nMatte black RK-111\r\n"},
      {L"house_res_deu.dll", 2, 0, (uint64_t{1} << 4) | (uint64_t{1} << 8), L"MK",
       L"Diese Tinten sind leer oder fehlen:\r\nHell-Hellschwarz RK-114\r\n"},
  };
  Win32DriverDataFileFinder spooler;
  for (const Row& row : rows) {
    SCOPED_TRACE(&row - rows);
    common::UniqueModule library = HouseTexts(row.library);
    ASSERT_TRUE(library.get());
    Win32StatusTexts texts(library.get());
    const FileWithoutKey files(row.missingKey ? row.missingKey : L"");
    CPrnInkInfoEx info(fixtures::kTestPrinterA, InkInfoSources{&texts, &files, &spooler});
    const CartridgeInkNames names(info);
    StatusBuff record = NineInks();
    record.qwInkWarningMask = row.warningMask;
    record.qwInkStateMask = row.stateMask;
    EXPECT_EQ(SubMessage(texts, names, row.statusNo, record), row.text);
  }
}

// The genuine-cartridge warning's line of each slot: the message name and
// the type numbers, whatever ink the slot holds; empty where the driver's
// file has no type.
TEST(CartridgeHouseTexts, LinesOfTheGenuineCartridgeWarning) {
  Win32DriverDataFileFinder spooler;
  const struct {
    const wchar_t* library;
    const wchar_t* printer;
    int slot;
    const wchar_t* missingKey;
    const wchar_t* line;
  } rows[] = {
      {L"house_res_enu.dll", fixtures::kTestPrinterA, 0, nullptr, L"Light magenta cartridge RK-107"},
      {L"house_res_enu.dll", fixtures::kTestPrinterA, 7, nullptr, L"Photo black cartridge RK-109"},
      {L"house_res_enu.dll", fixtures::kTestPrinterA, 2, nullptr, L"Matte black cartridge RK-111"},
      {L"house_res_enu.dll", fixtures::kTestPrinterA, 2, L"MK", L""},
      {L"house_res_enu.dll", fixtures::kTestPrinterD, 2, nullptr, L"Matte black cartridge RK-211"},
      {L"house_res_deu.dll", fixtures::kTestPrinterA, 8, nullptr, L"Patrone Gelb RK-105/RK-105X"},
      {L"house_res_deu.dll", fixtures::kTestPrinterD, 5, nullptr, L"Patrone Cyan RK-203"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.slot);
    common::UniqueModule library = HouseTexts(row.library);
    ASSERT_TRUE(library.get());
    Win32StatusTexts texts(library.get());
    const FileWithoutKey files(row.missingKey ? row.missingKey : L"");
    CPrnInkInfoEx info(row.printer, InkInfoSources{&texts, &files, &spooler});
    std::wstring line;
    EXPECT_EQ(info.GetCardridgeTypeNumBySlot(row.slot, line), 1);
    EXPECT_EQ(line, row.line);
  }
}

}  // namespace
}  // namespace pellark
