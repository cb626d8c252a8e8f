/*
 * Registers a throwaway driver and printer with the spooler for one test and takes both away
 * again. The constructor borrows an installed driver's file, writes a status data file, a data
 * file naming it and a profile beside that driver, then adds the driver and last the printer on
 * it. The steps depend on each other in that order, and the first that fails ends the constructor
 * with Ready() still false. The destructor works from the stored names, so it also clears up a
 * half-finished set-up.
 */
#include "monitor/tray/frame/tests/menu_test_printer.h"

#include <winspool.h>

#include <fstream>
#include <vector>

#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/test_support.h"

namespace quillon_test {

namespace {

// The main file of the fixture printers' first driver: the new driver uses
// the same file, and its data files go beside it.
std::wstring FixtureDriverFile() {
  DWORD needed = 0;
  // The first call only reports the size needed. The extra byte keeps the buffer from being empty
  // when no driver is installed; the loop then finds nothing and the result is an empty string.
  DWORD count = 0;
  ::EnumPrinterDriversW(nullptr, nullptr, 3, nullptr, 0, &needed, &count);
  std::vector<BYTE> buffer(needed + 1);
  if (!::EnumPrinterDriversW(nullptr, nullptr, 3, buffer.data(), needed, &needed, &count)) return std::wstring();
  const auto* infos = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    if (infos[i].pName && std::wstring(infos[i].pName) == fixtures::kTestDriver) return infos[i].pDriverPath;
  }
  return std::wstring();
}

// A value as the status data file quotes it: inner quotes doubled.
std::string Quoted(const std::wstring& text) {
  // For example, a"b becomes "a""b" with the outer quotes included. Each character is cut to one
  // byte, so only ASCII text comes through unchanged.
  std::string out = "\"";
  for (wchar_t c : text) {
    if (c == L'"') out += '"';
    out.push_back(static_cast<char>(c));
  }
  return out + "\"";
}

bool WriteText(const std::wstring& path, const std::string& text) {
  // Binary mode keeps the "\r\n" written by the callers as it is; text mode on Windows would make
  // it "\r\r\n". A file that cannot be opened leaves the stream failed, which gives false.
  std::ofstream out(pellark_test::Narrow(path), std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

std::wstring BinFolder() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  // A null module handle means the running program's own path. Cutting one past the last backslash
  // keeps that backslash, so callers can append a file name directly.
  std::wstring p = path;
  return p.substr(0, p.rfind(L'\\') + 1);
}

// The lambda holds `driverValues` by reference, which is enough because it is called only while
// the other constructor runs.
MenuTestPrinter::MenuTestPrinter(const Values& driverValues, const Values& menuValues, const std::wstring& profile)
    : MenuTestPrinter([&](const std::wstring&) { return driverValues; }, menuValues, profile) {}

MenuTestPrinter::MenuTestPrinter(const std::function<Values(const std::wstring&)>& makeDriverValues,
                                 const Values& menuValues, const std::wstring& profile,
                                 const std::wstring& profileFolder, const std::wstring& printerName) {
  const std::wstring stem = pellark_test::UniqueName(L"MNU");
  printer_ = printerName.empty() ? L"Menu Printer " + stem : printerName;
  // A printer of a fixed name left behind by an earlier run goes first.
  DeletePrinterNow();
  printerAdded_ = false;
  driver_ = L"RKV Menu Driver " + stem;
  const std::wstring wineps = FixtureDriverFile();
  if (wineps.empty()) return;
  // No trailing backslash here, so each path below adds its own. All three files share the unique
  // stem: a stem X gives X.INI, X.DAT and XP.INI, the last one perhaps in a subfolder, which must
  // exist by the time the profile is written.
  directory_ = wineps.substr(0, wineps.rfind(L'\\'));
  dataFile_ = directory_ + L"\\" + stem + L".INI";
  statusFile_ = directory_ + L"\\" + stem + L".DAT";
  profile_ = directory_ + L"\\" + (profileFolder.empty() ? L"" : profileFolder + L"\\") + stem + L"P.INI";

  // The number after REGPATH is what the REGENTER lines refer to: 1 is the driver's key, 2 its
  // Menu subkey.
  std::string dat = "[Install]\r\nREGPATH=1,\"HKEY_LOCAL_MACHINE\\Software\\NAVIR\\RKV3\\Driver\\" +
                    pellark_test::Narrow(driver_) + "\"\r\nREGPATH=2,\"HKEY_LOCAL_MACHINE\\Software\\NAVIR\\RKV3\\Driver\\" +
                    pellark_test::Narrow(driver_) + "\\Menu\"\r\n";
  dat += "REGENTER=1,\"ModelID\"," + Quoted(kMenuTestModel) + "\r\n";
  dat += "REGENTER=1,\"Profile\"," + Quoted(profile_) + "\r\n";
  // The callback runs before the profile is written and gets the driver folder, so its values can
  // hold paths in it.
  for (const auto& [name, value] : makeDriverValues(directory_)) {
    dat += "REGENTER=1," + Quoted(name) + "," + Quoted(value) + "\r\n";
  }
  for (const auto& [name, value] : menuValues) {
    dat += "REGENTER=2," + Quoted(name) + "," + Quoted(value) + "\r\n";
  }
  if (!WriteText(statusFile_, dat)) return;
  if (!WriteText(dataFile_, "[User Mode Printer Driver Information]\r\nSADatI=" + pellark_test::Narrow(stem) +
                                ".DAT\r\n")) {
    return;
  }
  // The model's section header is always written, so `profile` begins with that section's own
  // lines.
  if (!WriteText(profile_, "[" + pellark_test::Narrow(kMenuTestModel) + "]\r\n" + pellark_test::Narrow(profile))) {
    return;
  }

  // The borrowed file serves as both driver and configuration file; only the name and the data
  // file are this driver's own.
  DRIVER_INFO_3W info = {};
  info.cVersion = 3;
  info.pName = &driver_[0];
  info.pDriverPath = const_cast<wchar_t*>(wineps.c_str());
  info.pDataFile = &dataFile_[0];
  info.pConfigFile = const_cast<wchar_t*>(wineps.c_str());
  if (!::AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&info), 0)) return;

  PRINTER_INFO_2W printer = {};
  printer.pPrinterName = &printer_[0];
  printer.pPortName = const_cast<wchar_t*>(L"FILE:");
  printer.pDriverName = &driver_[0];
  printer.pPrintProcessor = const_cast<wchar_t*>(L"WinPrint");
  printer.pDatatype = const_cast<wchar_t*>(L"RAW");
  HANDLE handle = ::AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&printer));
  if (!handle) return;
  ::ClosePrinter(handle);
  printerAdded_ = true;
  // Reached only when every step succeeded, so a test that asserts Ready() knows the printer
  // exists.
  ready_ = true;
}

bool MenuTestPrinter::DeletePrinterNow() {
  HANDLE handle = nullptr;
  PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  // A printer that does not exist cannot be opened, so a second call, or one for a name never
  // added, just returns false.
  if (!::OpenPrinterW(&printer_[0], &handle, &all)) return false;
  const bool deleted = ::DeletePrinter(handle) != FALSE;
  ::ClosePrinter(handle);
  printerAdded_ = !deleted;
  return deleted;
}

bool MenuTestPrinter::SetRkvSetting(DWORD value) {
  HANDLE handle = nullptr;
  PRINTER_DEFAULTSW all = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!::OpenPrinterW(&printer_[0], &handle, &all)) return false;
  // Needs the printer to exist still: after DeletePrinterNow the open fails and the result is
  // false.
  const bool set = ::SetPrinterDataW(handle, const_cast<wchar_t*>(L"RKVSetting"), REG_DWORD,
                                     reinterpret_cast<BYTE*>(&value), sizeof value) == ERROR_SUCCESS;
  ::ClosePrinter(handle);
  return set;
}

MenuTestPrinter::~MenuTestPrinter() {
  // The printer must go before its driver, since the spooler refuses to delete a driver that a
  // printer uses. When a test has already deleted the printer, this call does nothing.
  DeletePrinterNow();
  if (!driver_.empty()) ::DeletePrinterDriverW(nullptr, nullptr, &driver_[0]);
  // Deleting the driver leaves its files on disk, so they are removed here. The borrowed driver
  // file is not in the list because other printers use it. Paths are empty when the constructor
  // stopped before naming them.
  for (const std::wstring* file : {&statusFile_, &dataFile_, &profile_}) {
    if (!file->empty()) ::DeleteFileW(file->c_str());
  }
}

}  // namespace quillon_test
