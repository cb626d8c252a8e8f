// The shared window table's record layout: 500 records of 1054 bytes back to
// back, each a printer (or port) name of 520 UTF-16 units, a zero unit and
// three 32-bit window slots, all little-endian. The table lives in memory
// shared with other processes, which may have written anything into it: every
// access goes through these bounded accessors, and names are read only up to
// their field's end. Platform-free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pellark {

constexpr size_t kMapRecordBytes = 1054;
constexpr size_t kMapRecordCount = 500;
constexpr size_t kMapTableBytes = kMapRecordBytes * kMapRecordCount;  // 527000
constexpr size_t kMapNameUnits = 520;                                  // terminator included
constexpr size_t kMapNameOffset = 0;
constexpr size_t kMapZeroOffset = 1040;
constexpr size_t kMapSlotStatus = 1042;       // kinds 1 and 2
constexpr size_t kMapSlotPreferences = 1046;  // kind 0
constexpr size_t kMapSlotTray = 1050;         // kind 3
static_assert(kMapSlotTray + 4 == kMapRecordBytes, "the tray slot ends the record");
static_assert(kMapNameUnits * 2 == kMapZeroOffset, "the name fills the record up to the zero unit");

constexpr uint16_t kMapEndMarker = 0x00FF;  // first unit of the end record
constexpr uint16_t kMapFreeRecord = 0;      // first unit of a released record

// One record inside a table of kMapTableBytes bytes.
class MapPrinterEntry {
 public:
  // `table` holds kMapTableBytes bytes; `index` is below kMapRecordCount.
  MapPrinterEntry(uint8_t* table, size_t index) : record_(table + index * kMapRecordBytes) {}

  uint16_t FirstUnit() const { return Unit(0); }
  void SetFirstUnit(uint16_t unit) { SetUnit(0, unit); }
  // The name up to its first zero unit or the end of its field.
  std::u16string Name() const;
  // False (nothing written) for a name of kMapNameUnits units or more.
  bool SetName(const std::u16string& name);
  // Name, zero unit and the three slots cleared, then the name written.
  bool Take(const std::u16string& name);

  // The slot of a kind (0 preferences, 1 and 2 status window, 3 tray agent);
  // false for any other kind.
  static bool SlotOf(int kind, size_t& offset);
  uint32_t Slot(size_t offset) const;
  void SetSlot(size_t offset, uint32_t value);

 private:
  uint16_t Unit(size_t index) const;
  void SetUnit(size_t index, uint16_t unit);
  uint8_t* record_;
};

}  // namespace pellark
