/*
 * Reads and writes one record of the shared table a byte at a time, so host byte order and the
 * slots' uneven alignment do not matter. Names pass through Unit and SetUnit, window values
 * through Slot and SetSlot at an offset SlotOf supplies. No lock is taken here.
 */
#include "monitor/core/window_table/map_printer_entry.h"

namespace pellark {

uint16_t MapPrinterEntry::Unit(size_t index) const {
  const uint8_t* p = record_ + kMapNameOffset + index * 2;
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void MapPrinterEntry::SetUnit(size_t index, uint16_t unit) {
  uint8_t* p = record_ + kMapNameOffset + index * 2;
  p[0] = static_cast<uint8_t>(unit);
  p[1] = static_cast<uint8_t>(unit >> 8);
}

std::u16string MapPrinterEntry::Name() const {
  std::u16string name;
  for (size_t i = 0; i < kMapNameUnits; ++i) {
    const uint16_t unit = Unit(i);
    if (unit == 0) break;
    name.push_back(static_cast<char16_t>(unit));
  }
  return name;
}

bool MapPrinterEntry::SetName(const std::u16string& name) {
  if (name.size() >= kMapNameUnits) return false;
  for (size_t i = 0; i < name.size(); ++i) SetUnit(i, static_cast<uint16_t>(name[i]));
  // Units behind the terminator keep the old name's remains; Name stops before them.
  SetUnit(name.size(), 0);
  return true;
}

bool MapPrinterEntry::Take(const std::u16string& name) {
  // Tested before the clearing, so a name that is too long leaves the old record intact.
  if (name.size() >= kMapNameUnits) return false;
  for (size_t i = 0; i < kMapRecordBytes; ++i) record_[i] = 0;
  return SetName(name);
}

bool MapPrinterEntry::SlotOf(int kind, size_t& offset) {
  switch (kind) {
    case 0: offset = kMapSlotPreferences; return true;
    case 1:
    case 2: offset = kMapSlotStatus; return true;
    case 3: offset = kMapSlotTray; return true;
    default: return false;
  }
}

uint32_t MapPrinterEntry::Slot(size_t offset) const {
  const uint8_t* p = record_ + offset;
  // Widened before shifting: a top byte of 0x80 or more would overflow a signed int.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

void MapPrinterEntry::SetSlot(size_t offset, uint32_t value) {
  uint8_t* p = record_ + offset;
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace pellark
