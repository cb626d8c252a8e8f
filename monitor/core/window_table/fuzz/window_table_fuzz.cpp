// Any bytes as the records of the shared window table, which other processes
// write: each record is walked as the table's users walk it (first unit,
// name, the slots of every kind), and a name read back is bounded by its
// field. The table is exactly as long as its records, so a read past the
// last one is caught.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "monitor/core/window_table/map_printer_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using pellark::MapPrinterEntry;
  const size_t records = size / pellark::kMapRecordBytes + (size % pellark::kMapRecordBytes != 0 ? 1 : 0);
  if (records == 0 || records > pellark::kMapRecordCount) return 0;
  std::vector<uint8_t> table(data, data + size);
  table.resize(records * pellark::kMapRecordBytes, 0);
  table.shrink_to_fit();
  for (size_t i = 0; i < records; ++i) {
    MapPrinterEntry entry(table.data(), i);
    if (entry.FirstUnit() == pellark::kMapEndMarker) break;
    const std::u16string name = entry.Name();
    if (name.size() > pellark::kMapNameUnits || name.find(u'\0') != std::u16string::npos) __builtin_trap();
    for (int kind = -1; kind <= 4; ++kind) {
      size_t slot = 0;
      if (MapPrinterEntry::SlotOf(kind, slot)) entry.Slot(slot);
    }
    // What was read is written back as a newcomer would take the record:
    // it fits (it was read from the field) and reads back the same.
    if (name.size() < pellark::kMapNameUnits) {
      if (!entry.Take(name) || entry.Name() != name) __builtin_trap();
    } else if (entry.SetName(name)) {
      __builtin_trap();
    }
  }
  return 0;
}
