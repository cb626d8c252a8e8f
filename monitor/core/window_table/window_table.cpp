/*
 * Keeps a table in named shared memory that tells which window serves which printer, so that
 * processes find each other's windows. MultiExecuteCheck picks the table by the printer's driver,
 * opens it, looks the name up and either registers the caller's window or returns the one already
 * there. The caller receives the mapping and passes it back to ReleaseMapPrinter; the table lasts
 * only while some process holds it. Scans run from record 0 to an end marker and step over freed
 * records.
 */
#include "monitor/core/window_table/window_table.h"

#include "common/win32/same_text.h"
#include "monitor/core/datafile/dat_reader.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/install/printer_info.h"
#include "monitor/core/window_table/map_printer_entry.h"
#include "monitor/core/window_table/window_owner.h"

namespace pellark {
namespace {

struct ViewTraits {
  static void* Invalid() { return nullptr; }
  static void Close(void* view) { ::UnmapViewOfFile(view); }
};
using UniqueView = common::UniqueAny<void*, ViewTraits>;

UniqueView MapTable(HANDLE mapping) {
  if (!mapping) return UniqueView();
  // Asking for the full table size makes the call fail on a smaller mapping of the same name, so
  // record access stays inside the view.
  return UniqueView(::MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, kMapTableBytes));
}

std::u16string ToTableName(const std::wstring& name) {
  std::u16string out;
  out.reserve(name.size());
  for (wchar_t c : name) out.push_back(static_cast<char16_t>(c));
  return out;
}

}  // namespace

common::UniqueHandle OpenMapPrinterTable(const std::wstring& tableName) {
  if (tableName.empty()) return common::UniqueHandle();
  common::UniqueHandle mapping(::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                    static_cast<DWORD>(kMapTableBytes), tableName.c_str()));
  if (!mapping) return mapping;
  // Only the creator writes the end marker; doing so in a table that already existed would hide
  // its records. The error code must be read before another system call can change it.
  if (::GetLastError() != ERROR_ALREADY_EXISTS) {
    UniqueView view = MapTable(mapping.get());
    if (!view) return common::UniqueHandle();
    MapPrinterEntry(static_cast<uint8_t*>(view.get()), 0).SetFirstUnit(kMapEndMarker);
  }
  return mapping;
}

int GetMapFileName(const std::wstring& printer, std::wstring& out) {
  out.clear();
  std::wstring driver;
  if (printer.empty() || !GetPrinterDriverName(printer, driver)) return 0;
  std::wstring value = CDatReader().GetPrivateRegString(printer, DriverKeyPath(driver), driver_value::kMapFileName);
  if (value.empty() || !FitsPathBuffer(value)) return 0;
  out = std::move(value);
  return 1;
}

size_t GetMapTableName(const std::wstring& name, std::wstring& out) {
  // A failed lookup leaves the name empty, so the default fills it. The result is the length:
  // "RkvTestMap_4" gives 12.
  if (!GetMapFileName(name, out)) out = kDefaultMapTableName;
  return out.size();
}

// Gives 0 when the caller may go on with its own window, 1 when the name is already taken, and 2
// when the table cannot be used or has no room, in which case the mapping is closed as well.
int CheckMapPrinter(common::UniqueHandle& mapping, const std::wstring& name, int kind, uint32_t value, HWND* window) {
  if (window) *window = nullptr;
  UniqueView view = MapTable(mapping.get());
  if (!view) {
    mapping.reset();
    return 2;
  }
  uint8_t* table = static_cast<uint8_t*>(view.get());
  const std::u16string wanted = ToTableName(name);
  size_t slot = 0;
  const bool knownKind = MapPrinterEntry::SlotOf(kind, slot);

  for (size_t i = 0; i < kMapRecordCount; ++i) {
    MapPrinterEntry entry(table, i);
    const uint16_t first = entry.FirstUnit();
    if (first == kMapEndMarker) {
      // Insertion: the first free record before the end, else the end record.
      size_t at = i;
      // Free records are looked for only now, since the name could have stood anywhere before the
      // end. With A, free, B, end, a new name goes to record 1 and the marker stays at 3.
      for (size_t j = 0; j < i; ++j) {
        if (MapPrinterEntry(table, j).FirstUnit() == kMapFreeRecord) {
          at = j;
          break;
        }
      }
      // The last record can only hold the marker: of 500 records, 499 can carry names.
      if (at == i && i + 1 >= kMapRecordCount) {
        mapping.reset();
        return 2;  // no room behind the end record
      }
      MapPrinterEntry taken(table, at);
      if (!taken.Take(wanted)) {
        mapping.reset();
        return 2;
      }
      // The name has overwritten the old marker, so the next record must become the end.
      if (at == i) MapPrinterEntry(table, i + 1).SetFirstUnit(kMapEndMarker);
      if (knownKind) taken.SetSlot(slot, value);
      return 0;
    }
    if (first == kMapFreeRecord || !common::SameText(entry.Name(), wanted)) continue;
    if (!knownKind) return 1;
    const uint32_t registered = entry.Slot(slot);
    const HWND other = WindowFromValue(registered);
    // An empty slot, a dead window or an unrelated one is simply replaced, which also clears up
    // after a process that ended without releasing.
    if (registered == 0 || !IsProjectWindow(other, kind)) {
      entry.SetSlot(slot, value);
      return 0;
    }
    if (window) *window = other;
    return 1;
  }
  return 0;  // a table without end marker: nothing stored
}

int MultiExecuteCheck(const std::wstring& printer, const std::wstring& port, int kind, uint32_t value, HWND* window,
                      common::UniqueHandle* mapping) {
  if (!window || !mapping) return 2;
  *window = nullptr;
  mapping->reset();
  const std::wstring& name = printer.empty() && !port.empty() ? port : printer;
  std::wstring tableName;
  if (GetMapTableName(name, tableName) == 0) return 2;
  common::UniqueHandle table = OpenMapPrinterTable(tableName);
  // Without a table the caller goes on as if it were alone, with no window and an empty mapping.
  if (!table) return 0;
  // On 2 the table handle has been closed, so the caller's mapping ends up empty too.
  const int result = CheckMapPrinter(table, name, kind, value, window);
  *mapping = std::move(table);
  return result;
}

void ClearMapWindow(HANDLE mapping, const std::wstring& name, int kind, uint32_t value) {
  size_t slot = 0;
  if (!MapPrinterEntry::SlotOf(kind, slot)) return;
  UniqueView view = MapTable(mapping);
  if (!view) return;
  uint8_t* table = static_cast<uint8_t*>(view.get());
  const std::u16string wanted = ToTableName(name);
  for (size_t i = 0; i < kMapRecordCount; ++i) {
    MapPrinterEntry entry(table, i);
    const uint16_t first = entry.FirstUnit();
    if (first == kMapEndMarker) return;
    if (first == kMapFreeRecord || !common::SameText(entry.Name(), wanted)) continue;
    const uint32_t registered = entry.Slot(slot);
    // A slot that is already 0 does not stop here, so a record with no windows left is still
    // freed.
    if (registered != 0 && registered != value) return;  // another window's now
    bool othersEmpty = true;
    for (size_t other : {kMapSlotStatus, kMapSlotPreferences, kMapSlotTray}) {
      if (other != slot && entry.Slot(other) != 0) othersEmpty = false;
    }
    // Marked free, not as the end, or the records behind it would be lost to every scan. If the
    // tray slot is still set, only the caller's slot is cleared.
    if (othersEmpty) entry.SetFirstUnit(kMapFreeRecord);
    entry.SetSlot(slot, 0);
    return;
  }
}

void ReleaseMapPrinter(HANDLE mapping, const std::wstring& printer, const std::wstring& port, int kind,
                       uint32_t value) {
  // The name must be chosen as in MultiExecuteCheck, or a record registered under a port would not
  // be found.
  ClearMapWindow(mapping, printer.empty() && !port.empty() ? port : printer, kind, value);
}

}  // namespace pellark
