/*
 * Shows a printer driver's settings dialog and stores what the user confirmed.
 * CallDocumentProperties checks the caller and the system, then picks one of two forms. The NT
 * form opens the printer with the best access it can get, finds a starting device mode in the
 * printer's record or asks the driver for one, and passes it to StorePrinterDevMode, which shows
 * the dialog and tries the storing levels. The legacy form makes a single dialog call and stores
 * nothing itself. Driver and SetPrinterW calls go through the DevModeDriverSeam slot, and each
 * failure on the way ends in 0.
 */
#include "monitor/core/printer_windows/document_properties.h"

#include <winspool.h>

#include <cstring>

#include "monitor/core/datafile/os_version.h"
#include "monitor/core/helpers/export_helpers.h"
#include "monitor/core/spooler/printer_open.h"
#include "monitor/core/spooler/printer_records.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {
namespace {

class PlatformDevModeDriver : public DevModeDriver {
 public:
  LONG DeviceModeCall(HANDLE printer, const std::wstring& name, DEVMODEW* out, DEVMODEW* in,
                          DWORD mode) override {
    // The API takes a non-const name, hence the cast.
    return ::DocumentPropertiesW(nullptr, printer, const_cast<wchar_t*>(name.c_str()), out, in, mode);
  }
  bool StoreAtLevel(HANDLE printer, DWORD level, BYTE* record) override {
    return ::SetPrinterW(printer, level, record, 0) != FALSE;
  }
};

// The printer's stored device mode, copied out of its PRINTER_INFO_2W when
// it lies whole inside the record's buffer.
bool StoredDevMode(const std::vector<uint8_t>& info2, std::vector<uint8_t>& mode) {
  // Cleared first, so a false return leaves the mode empty. The caller must already have checked
  // that info2 holds a whole PRINTER_INFO_2W, since the copy below reads that much.
  mode.clear();
  PRINTER_INFO_2W info;
  std::memcpy(&info, info2.data(), sizeof info);
  if (!info.pDevMode) return false;
  const auto* begin = info2.data();
  const auto* at = reinterpret_cast<const uint8_t*>(info.pDevMode);
  // The pointer is tested against both ends before the subtraction, so the remaining length cannot
  // go negative and turn into a huge size_t.
  if (at < begin || at > begin + info2.size() || static_cast<size_t>(begin + info2.size() - at) < sizeof(DEVMODEW)) {
    return false;
  }
  DEVMODEW head;
  std::memcpy(&head, at, sizeof head);
  // The full length is the public part plus the driver's private part: dmSize 220 with
  // dmDriverExtra 64 needs 284 bytes left in the record. A mode that claims more than remains is
  // refused, not cut.
  const size_t bytes = size_t{head.dmSize} + head.dmDriverExtra;
  if (bytes < sizeof(DEVMODEW) || bytes > static_cast<size_t>(begin + info2.size() - at)) return false;
  mode.assign(at, at + bytes);
  return true;
}

}  // namespace

common::SeamSlot<DevModeDriver>& DevModeDriverSeam() {
  // Built before the slot, which is constructed on it.
  static PlatformDevModeDriver platform;
  static common::SeamSlot<DevModeDriver> slot(platform);
  return slot;
}

int StorePrinterDevMode(HANDLE printer, const std::wstring& name, std::vector<uint8_t>& info2, bool administer,
                        const DEVMODEW* current, size_t currentBytes) {
  DevModeDriver& driver = DevModeDriverSeam().Active();
  // With mode 0 and no buffers the driver only reports the size it needs; zero or less counts as
  // failure.
  const LONG reported = driver.DeviceModeCall(printer, name, nullptr, nullptr, 0);
  if (reported <= 0 || !current || currentBytes < sizeof(DEVMODEW)) return 0;
  // The driver writes its whole device mode, which may be larger than the
  // one stored with the printer: the answer goes into a buffer of the size
  // it reports.
  std::vector<uint8_t> answer(static_cast<size_t>(reported) > sizeof(DEVMODEW) ? static_cast<size_t>(reported)
                                                                                 : sizeof(DEVMODEW),
                              0);
  // A private copy, because the driver takes a non-const input while `current` is const. It also
  // keeps input and answer in separate buffers.
  std::vector<uint8_t> input(reinterpret_cast<const uint8_t*>(current),
                             reinterpret_cast<const uint8_t*>(current) + currentBytes);
  auto* mode = reinterpret_cast<DEVMODEW*>(answer.data());
  if (driver.DeviceModeCall(printer, name, mode, reinterpret_cast<DEVMODEW*>(input.data()),
                                DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER) != IDOK) {
    return 0;
  }
  if (administer && info2.size() >= sizeof(PRINTER_INFO_2W)) {
    PRINTER_INFO_2W all;
    // Only the fixed part is copied. Its string pointers still refer to the printer's record, so
    // info2 must stay alive and unchanged until the level 2 call returns.
    std::memcpy(&all, info2.data(), sizeof all);
    all.pDevMode = mode;
    all.pSecurityDescriptor = nullptr;  // the printer keeps its own
    if (driver.StoreAtLevel(printer, 2, reinterpret_cast<BYTE*>(&all))) return 1;
  }
  // Reached without administer rights, and also when level 2 was refused.
  PRINTER_INFO_8W global = {mode};
  if (driver.StoreAtLevel(printer, 8, reinterpret_cast<BYTE*>(&global))) return 1;
  PRINTER_INFO_9W user = {mode};
  return driver.StoreAtLevel(printer, 9, reinterpret_cast<BYTE*>(&user)) ? 1 : 0;
}

int ShowDocumentPropertiesNT(const std::wstring& printer) {
  CTraceScope trace(L"ShowDocumentPropertiesNT");
  bool administer = true;
  UniquePrinter handle = OpenPrinterHandle(printer, PrinterAccess::kAdminister);
  if (!handle) {
    // Without administer rights the settings can still be the caller's own.
    administer = false;
    handle = OpenPrinterHandle(printer, PrinterAccess::kSpoolerDefault);
  }
  if (!handle) return 0;
  std::vector<uint8_t> info2;
  // The record is read with the same access the handle was opened with, so a caller without
  // administer rights is not refused here for asking too much.
  if (ReadPrinterInfo2(printer, administer ? PrinterAccess::kAdminister : PrinterAccess::kSpoolerDefault, info2) !=
          SpoolerRead::kRead ||
      info2.size() < sizeof(PRINTER_INFO_2W)) {
    return 0;
  }
  std::vector<uint8_t> current;
  // With no usable stored mode, the driver is asked for its size and then for a mode of its own,
  // without a prompt.
  if (!StoredDevMode(info2, current)) {
    DevModeDriver& driver = DevModeDriverSeam().Active();
    const LONG size = driver.DeviceModeCall(handle.get(), printer, nullptr, nullptr, 0);
    // Casting sizeof to LONG keeps the comparison signed; otherwise a reported -1 could convert to
    // a huge unsigned value and pass.
    if (size < static_cast<LONG>(sizeof(DEVMODEW))) return 0;
    current.assign(static_cast<size_t>(size), 0);
    if (driver.DeviceModeCall(handle.get(), printer, reinterpret_cast<DEVMODEW*>(current.data()), nullptr,
                                  DM_OUT_BUFFER) != IDOK) {
      return 0;
    }
  }
  return StorePrinterDevMode(handle.get(), printer, info2, administer,
                             reinterpret_cast<const DEVMODEW*>(current.data()), current.size());
}

int ShowDocumentPropertiesLegacy(const std::wstring& printer) {
  CTraceScope trace(L"ShowDocumentPropertiesLegacy");
  const UniquePrinter handle = OpenPrinterHandle(printer, PrinterAccess::kSpoolerDefault);
  if (!handle) return 0;
  DevModeDriver& driver = DevModeDriverSeam().Active();
  const LONG size = driver.DeviceModeCall(handle.get(), printer, nullptr, nullptr, 0);
  if (size < static_cast<LONG>(sizeof(DEVMODEW))) return 0;
  std::vector<uint8_t> mode(static_cast<size_t>(size), 0);
  // No StoreAtLevel call follows: the result depends on the dialog call alone, and a cancel gives
  // 0.
  return driver.DeviceModeCall(handle.get(), printer, reinterpret_cast<DEVMODEW*>(mode.data()), nullptr,
                                   DM_IN_PROMPT | DM_UPDATE) == IDOK
             ? 1
             : 0;
}

int CallDocumentProperties(const std::wstring& printer) {
  CTraceScope trace(L"CallDocumentProperties");
  if (printer.empty() || IsMyTargetPrinter(printer, kTargetNameIsPrinter) == 0) return 0;
  const OsVersion os = QueryOsVersion();
  if (!os.valid) return 0;
  // The platform is tested along with the version: NT 4 fails this test and the next one and gets
  // 0, while NT 6 takes this form.
  if (os.platformId == kPlatformNt && os.major > 4) return ShowDocumentPropertiesNT(printer);
  if (os.platformId == kPlatformWindows9x) return ShowDocumentPropertiesLegacy(printer);
  return 0;
}

}  // namespace pellark
