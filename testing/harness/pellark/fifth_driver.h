// The fifth test driver's status data file, written for one test and
// removed at its end (ctest resource lock "test_driver_5"): the first
// model's install folder and (unless the test leaves it out) its profile,
// plus the lines the test adds (its agent, its host program). And its
// driver data file naming a redirection library that is not there, for one
// test.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark_test {

// The driver data file of the fifth driver, as the spooler names it; empty
// when it cannot be read.
inline std::wstring FifthDriverDataFilePath() {
  HANDLE printer = nullptr;
  if (!::OpenPrinterW(const_cast<wchar_t*>(fixtures::kTestPrinterG), &printer, nullptr)) return std::wstring();
  DWORD needed = 0;
  ::GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed + sizeof(DRIVER_INFO_3W));
  std::wstring path;
  if (needed && ::GetPrinterDriverW(printer, nullptr, 3, buffer.data(), static_cast<DWORD>(buffer.size()), &needed)) {
    path = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data())->pDataFile;
  }
  ::ClosePrinter(printer);
  return path;
}

// Whether the file names the first model's profile.
enum class FifthDriverProfile { kFirstModels, kNone };

class FifthDriverDataFile {
 public:
  explicit FifthDriverDataFile(const std::vector<std::string>& extraLines,
                               FifthDriverProfile profile = FifthDriverProfile::kFirstModels) {
    const std::wstring folder = DriverFolder();
    if (folder.empty()) return;
    path_ = folder + fixtures::kStatusDataFile5;
    std::ofstream out(Narrow(path_), std::ios::binary);
    out << "[Install]\r\n"
        << "REGPATH=1,\"HKEY_LOCAL_MACHINE\\Software\\NAVIR\\RKV3\\Driver\\RKV Test Driver 5\"\r\n"
        << "REGENTER=1,\"InstallPath\",DRIVERDIR+\"\\RKVTest1\"\r\n"
        << "REGENTER=1,\"ModelID\",\"RKV-T100\"\r\n";
    if (profile == FifthDriverProfile::kFirstModels) {
      out << "REGENTER=1,\"Profile\",DRIVERDIR+\"\\RKVTest1\\RKVPROF1.INI\"\r\n";
    }
    for (const std::string& line : extraLines) out << line << "\r\n";
    ok_ = out.good();
  }
  ~FifthDriverDataFile() {
    if (!path_.empty()) ::DeleteFileW(path_.c_str());
  }
  FifthDriverDataFile(const FifthDriverDataFile&) = delete;
  FifthDriverDataFile& operator=(const FifthDriverDataFile&) = delete;

  bool ok() const { return ok_; }
  const std::wstring& path() const { return path_; }

 private:
  // The folder of the driver's data file, with a trailing backslash.
  static std::wstring DriverFolder() {
    const std::wstring dataFile = FifthDriverDataFilePath();
    return dataFile.substr(0, dataFile.rfind(L'\\') + 1);
  }

  std::wstring path_;
  bool ok_ = false;
};

// The fifth driver's driver data file names a redirection library that does
// not exist, so that binding the driver's (or its printers') redirection
// fails; the file is put back as it was when the object goes.
class FifthDriverWithoutRedirection {
 public:
  FifthDriverWithoutRedirection() {
    path_ = FifthDriverDataFilePath();
    if (path_.empty()) return;
    std::ifstream in(Narrow(path_), std::ios::binary);
    before_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (before_.empty()) return;
    const std::string section = "[User Mode Printer Driver Information]";
    const size_t at = before_.find(section);
    if (at == std::string::npos) return;
    std::string changed = before_;
    changed.insert(at + section.size(), "\r\nNVTRVK01=RKVNOREDIR.DLL");
    std::ofstream out(Narrow(path_), std::ios::binary | std::ios::trunc);
    out << changed;
    ok_ = out.good();
  }
  ~FifthDriverWithoutRedirection() {
    if (before_.empty()) return;
    std::ofstream out(Narrow(path_), std::ios::binary | std::ios::trunc);
    out << before_;
  }
  FifthDriverWithoutRedirection(const FifthDriverWithoutRedirection&) = delete;
  FifthDriverWithoutRedirection& operator=(const FifthDriverWithoutRedirection&) = delete;

  bool ok() const { return ok_; }

 private:
  std::wstring path_;
  std::string before_;
  bool ok_ = false;
};

}  // namespace pellark_test
