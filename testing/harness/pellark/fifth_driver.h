// The fifth test driver's status data file, written for one test and
// removed at its end (ctest resource lock "test_driver_5"): the first
// model's install folder and (unless the test leaves it out) its profile,
// plus the lines the test adds (its agent, its host program).
#pragma once

#include <windows.h>
#include <winspool.h>

#include <fstream>
#include <string>
#include <vector>

#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark_test {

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
    HANDLE printer = nullptr;
    if (!::OpenPrinterW(const_cast<wchar_t*>(fixtures::kTestPrinterG), &printer, nullptr)) return std::wstring();
    DWORD needed = 0;
    ::GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed + sizeof(DRIVER_INFO_3W));
    std::wstring folder;
    if (needed && ::GetPrinterDriverW(printer, nullptr, 3, buffer.data(), static_cast<DWORD>(buffer.size()), &needed)) {
      const std::wstring dataFile = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data())->pDataFile;
      folder = dataFile.substr(0, dataFile.rfind(L'\\') + 1);
    }
    ::ClosePrinter(printer);
    return folder;
  }

  std::wstring path_;
  bool ok_ = false;
};

}  // namespace pellark_test
