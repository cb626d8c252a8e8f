/*
 * Answers the progress meter's questions to the system: driver settings come from the registry and
 * the driver's data file, job questions go to the spooler. Both classes keep no state; every
 * spooler call opens the printer anew and drops the handle on return. Failures are not thrown here
 * but come back as empty texts, empty lists, false or a stored error code. The two accessors at
 * the end build their implementation on first use and hand out the slot through which callers
 * reach it.
 */
#include "monitor/core/progress/progress_platform.h"

#include <windows.h>

#include "common/win32/unique_handle.h"
#include "monitor/core/datafile/dat_reader.h"
#include "monitor/core/install/driver_data_file.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/install/printer_info.h"
#include "monitor/core/spooler/printer_jobs.h"
#include "monitor/core/spooler/printer_open.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {
namespace {

constexpr wchar_t kDebugKey[] = L"Software\\Navir\\RKV3\\Debug";
constexpr wchar_t kEnableProgress[] = L"EnableProgress";
constexpr wchar_t kDataFileLibraryKey[] = L"ProgressMeterI";

// Reads the 32-bit registry view, so 32-bit and 64-bit processes see the same switch. A missing
// key or value counts as off.
bool EnableProgressSwitch() {
  common::UniqueKey key;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kDebugKey, 0, KEY_READ | KEY_WOW64_32KEY, key.put()) != ERROR_SUCCESS) {
    return false;
  }
  DWORD value = 0;
  DWORD size = sizeof(value);
  DWORD type = 0;
  if (::RegQueryValueExW(key.get(), kEnableProgress, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
      ERROR_SUCCESS) {
    return false;
  }
  // The type test matters besides the size: the text "1" with its terminator also takes 4 bytes
  // and would otherwise read as non-zero.
  return type == REG_DWORD && size == sizeof(value) && value != 0;
}

class Win32ProgressSettings : public ProgressSettingsSource {
 public:
  ProgressSettings Read(const std::wstring& printer) override {
    ProgressSettings settings;
    std::wstring driver;
    if (GetPrinterDriverName(printer, driver)) {
      CDatReader reader;
      settings.driverLibrary = reader.GetPrivateRegString(printer, DriverKeyPath(driver), driver_value::kProgressDllName);
      settings.serviceName =
          reader.GetPrivateRegString(printer, DriverKeyPath(driver), driver_value::kServiceInternalName);
    }
    std::wstring dataFile;
    // The data file is only consulted when the driver key names no library, so at most one of the
    // two library fields is filled.
    if (settings.driverLibrary.empty() && GetDriverDataFile(printer, dataFile)) {
      CTraceScope trace(nullptr);
      trace.Printf(L"VIF path = %ls\n", dataFile.c_str());
      settings.dataFileLibrary = ReadDriverDataKey(dataFile, kDataFileLibraryKey);
    }
    settings.enableProgress = EnableProgressSwitch();
    return settings;
  }
};

class Win32SpoolerJobs : public SpoolerJobs {
 public:
  std::vector<SpoolerJobSize> JobSizes(const std::wstring& printer, const std::vector<uint32_t>& jobIds) override {
    // Sized up front so that answer i belongs to jobIds[i], also when the open fails and all
    // entries share its error.
    std::vector<SpoolerJobSize> sizes(jobIds.size());
    CTraceScope trace(nullptr);
    trace.Printf(L"m_strPrinter = %ls\n", printer.c_str());
    UniquePrinter handle = OpenPrinterHandle(printer, PrinterAccess::kUse);
    if (!handle) {
      const uint32_t error = ::GetLastError();
      for (SpoolerJobSize& size : sizes) size.lastError = error;
      return sizes;
    }
    trace.Printf(L"hPrinter = %x, dwLastError = %d, by OpenPrinter()\n",
                 static_cast<unsigned>(reinterpret_cast<uintptr_t>(handle.get())), static_cast<int>(::GetLastError()));
    for (size_t i = 0; i < jobIds.size(); ++i) {
      sizes[i].needed = JobRecordBytes(handle.get(), jobIds[i], 1);
      // Must directly follow the size query, before another call can replace the thread's last
      // error.
      sizes[i].lastError = ::GetLastError();
    }
    return sizes;
  }

  std::wstring JobDatatype(const std::wstring& printer, uint32_t jobId) override {
    UniquePrinter handle = OpenPrinterHandle(printer, PrinterAccess::kUse);
    std::wstring datatype;
    if (!handle || !ReadJobDatatype(handle.get(), jobId, 2, datatype)) return std::wstring();
    return datatype;
  }

  std::vector<uint32_t> FirstJobIds(const std::wstring& printer, uint32_t count) override {
    UniquePrinter handle = OpenPrinterHandle(printer, PrinterAccess::kAdminister);
    if (!handle) return std::vector<uint32_t>();
    return ListJobIds(handle.get(), count);
  }

  bool CancelJob(const std::wstring& printer, uint32_t jobId) override {
    UniquePrinter handle = OpenPrinterHandle(printer, PrinterAccess::kAdminister);
    return handle && CancelPrintJob(handle.get(), jobId);
  }
};

}  // namespace

common::SeamSlot<ProgressSettingsSource>& ProgressSettingsSeam() {
  // Declared before the slot that refers to it, so it is built first and destroyed last.
  static Win32ProgressSettings platform;
  static common::SeamSlot<ProgressSettingsSource> slot(platform);
  return slot;
}

common::SeamSlot<SpoolerJobs>& SpoolerJobsSeam() {
  static Win32SpoolerJobs platform;
  static common::SeamSlot<SpoolerJobs> slot(platform);
  return slot;
}

}  // namespace pellark
