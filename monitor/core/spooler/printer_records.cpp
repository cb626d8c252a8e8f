/*
 * Reads variable-length spooler records into byte buffers and checks their sizes before the
 * records are used. The printer and driver readers share one template that offers a large buffer
 * first and opens a new handle for each try; the device mode reader and the two enumerations ask
 * for the size first. Pointers in a record lead into the buffer it was read into, so a raw buffer
 * handed back must outlive their use, while EnumLocalPrinters copies its strings out.
 */
#include "monitor/core/spooler/printer_records.h"

#include <winspool.h>

#include <algorithm>
#include <cstddef>

namespace pellark {
namespace {

// minimum is the fixed part of the structure that call fills. On success buffer keeps the full
// size offered, so a 3000-byte record still comes back in 16384 bytes: buffer.size() is not the
// record's length.
template <typename Call>
SpoolerRead ReadSpoolerRecord(const std::wstring& printerName, PrinterAccess access, size_t minimum, Call call,
                              std::vector<unsigned char>& buffer) {
  DWORD needed = 0;
  buffer.assign(16 * 1024, 0);
  int done = QueryOnFreshPrinterHandle(printerName, access, [&](HANDLE h) {
    return call(h, buffer.data(), static_cast<DWORD>(buffer.size()), &needed);
  });
  // Only a failed query that asks for more room is repeated, and just once. With needed at 20000
  // against 16384 the buffer grows to 20000; a printer that did not open (-1) is not tried again.
  if (done == 0 && needed > buffer.size()) {
    buffer.assign(needed, 0);
    done = QueryOnFreshPrinterHandle(printerName, access, [&](HANDLE h) {
      return call(h, buffer.data(), static_cast<DWORD>(buffer.size()), &needed);
    });
  }
  // A success that reports fewer bytes than the structure, or more than the buffer, counts as no
  // answer.
  if (done == 1 && needed >= minimum && needed <= buffer.size()) return SpoolerRead::kRead;
  buffer.clear();
  return done < 0 ? SpoolerRead::kNotOpened : SpoolerRead::kNoAnswer;
}

}  // namespace

SpoolerRead ReadPrinterInfo2(const std::wstring& printerName, PrinterAccess access,
                             std::vector<unsigned char>& buffer) {
  return ReadSpoolerRecord(printerName, access, sizeof(PRINTER_INFO_2W),
                           [](HANDLE h, BYTE* data, DWORD size, DWORD* needed) {
                             return ::GetPrinterW(h, 2, data, size, needed) != FALSE;
                           },
                           buffer);
}

SpoolerRead ReadPrinterDriverInfo3(const std::wstring& printerName, PrinterAccess access,
                                   std::vector<unsigned char>& buffer) {
  return ReadSpoolerRecord(printerName, access, sizeof(DRIVER_INFO_3W),
                           [](HANDLE h, BYTE* data, DWORD size, DWORD* needed) {
                             return ::GetPrinterDriverW(h, nullptr, 3, data, size, needed) != FALSE;
                           },
                           buffer);
}

std::vector<unsigned char> ReadPrinterDevMode(const std::wstring& printerName) {
  std::vector<unsigned char> devMode;
  const UniquePrinter printer = OpenPrinterHandle(printerName, PrinterAccess::kSpoolerDefault);
  if (!printer) return devMode;
  // The order is the preference. A level that fails one of the checks below passes the turn to the
  // next, and devMode stays empty if all three do.
  for (DWORD level : {9u, 8u, 2u}) {
    DWORD needed = 0;
    ::GetPrinterW(printer.get(), level, nullptr, 0, &needed);
    if (needed == 0) continue;
    // Levels 8 and 9 share one layout: the device mode pointer alone.
    const size_t recordSize = level == 2 ? sizeof(PRINTER_INFO_2W) : sizeof(PRINTER_INFO_9W);
    if (needed < recordSize) continue;
    std::vector<unsigned char> buffer(needed);
    if (!::GetPrinterW(printer.get(), level, buffer.data(), needed, &needed)) continue;
    const DEVMODEW* mode = level == 2 ? reinterpret_cast<PRINTER_INFO_2W*>(buffer.data())->pDevMode
                                      : reinterpret_cast<PRINTER_INFO_9W*>(buffer.data())->pDevMode;
    if (!mode) continue;
    // The sizes are read only once they lie inside the record, and so must
    // the whole device mode they give.
    const auto* start = reinterpret_cast<const unsigned char*>(mode);
    const unsigned char* end = buffer.data() + buffer.size();
    const size_t sizesEnd = offsetof(DEVMODEW, dmDriverExtra) + sizeof(mode->dmDriverExtra);
    // The range tests come before the subtraction: with start beyond end the difference would be
    // negative and turn into a huge size_t that passes the length test.
    if (start < buffer.data() || start > end || static_cast<size_t>(end - start) < sizesEnd) continue;
    // With dmSize 220 and dmDriverExtra 500 the mode takes 720 bytes, and is refused if only 700
    // are left in the buffer.
    const size_t bytes = size_t{mode->dmSize} + mode->dmDriverExtra;
    if (bytes < sizesEnd || bytes > static_cast<size_t>(end - start)) continue;
    devMode.assign(start, start + bytes);
    break;
  }
  return devMode;
}

bool EnumInstalledDrivers(DWORD level, std::vector<unsigned char>& buffer, DWORD& count) {
  const size_t recordSize = level == 3 ? sizeof(DRIVER_INFO_3W) : sizeof(DRIVER_INFO_2W);
  buffer.clear();
  count = 0;
  DWORD needed = 0;
  DWORD returned = 0;
  ::EnumPrinterDriversW(nullptr, nullptr, level, nullptr, 0, &needed, &returned);
  // An unknown level and a system without drivers both end here, with an empty buffer and a count
  // of 0.
  if (needed < recordSize) return false;
  buffer.assign(needed, 0);
  if (!::EnumPrinterDriversW(nullptr, nullptr, level, buffer.data(), needed, &needed, &returned)) {
    buffer.clear();
    return false;
  }
  // The spooler fills `returned` records at the front of the buffer; never
  // trust it beyond what the buffer can hold.
  const DWORD fit = static_cast<DWORD>(buffer.size() / recordSize);
  count = returned < fit ? returned : fit;
  return true;
}

PrinterList EnumLocalPrinters() {
  PrinterList list;
  const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  DWORD needed = 0;
  DWORD returned = 0;
  ::EnumPrintersW(flags, nullptr, 2, nullptr, 0, &needed, &returned);
  list.needed = needed;
  if (needed == 0) return list;
  std::vector<unsigned char> buffer(needed);
  // When this call fails, list.needed keeps the size query's figure and returned stays 0.
  if (!::EnumPrintersW(flags, nullptr, 2, buffer.data(), needed, &needed, &returned)) return list;
  list.needed = needed;
  // No more records than the buffer holds.
  returned = std::min<DWORD>(returned, static_cast<DWORD>(buffer.size() / sizeof(PRINTER_INFO_2W)));
  list.returned = returned;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < returned; ++i) {
    PrinterEntry e;
    // Each member may be null, which leaves that string of the entry empty.
    if (info[i].pPrinterName) e.name = info[i].pPrinterName;
    if (info[i].pDriverName) e.driver = info[i].pDriverName;
    if (info[i].pPortName) e.port = info[i].pPortName;
    list.printers.push_back(e);
  }
  return list;
}

}  // namespace pellark
