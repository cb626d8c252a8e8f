/*
 * Checks the record layout against the table's raw bytes, then the limits of the name field. The
 * first test writes to record 1 of a table filled with 0xAB, so a stray write into a neighbour
 * shows. The second reads a field without a terminator and tries names one unit below the limit
 * and at it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "monitor/core/window_table/map_printer_entry.h"

namespace pellark {
namespace {

TEST(MapPrinterEntryTest, FieldsSitAtTheirOffsets) {
  std::vector<uint8_t> table(kMapTableBytes, 0xAB);
  MapPrinterEntry entry(table.data(), 1);
  ASSERT_TRUE(entry.Take(u"Pr"));
  const size_t base = kMapRecordBytes;
  EXPECT_EQ(table[base + 0], 'P');
  EXPECT_EQ(table[base + 1], 0);
  EXPECT_EQ(table[base + 2], 'r');
  EXPECT_EQ(table[base + 4], 0);
  EXPECT_EQ(table[base - 1], 0xAB);                   // record 0 untouched
  EXPECT_EQ(table[base + kMapRecordBytes], 0xAB);     // record 2 untouched
  size_t slot = 0;
  // Plain numbers, so that a changed layout constant fails here.
  struct Row {
    int kind;
    size_t offset;
  } rows[] = {{0, 1046}, {1, 1042}, {2, 1042}, {3, 1050}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    ASSERT_TRUE(MapPrinterEntry::SlotOf(row.kind, slot));
    EXPECT_EQ(slot, row.offset);
  }
  EXPECT_FALSE(MapPrinterEntry::SlotOf(4, slot));
  EXPECT_FALSE(MapPrinterEntry::SlotOf(-1, slot));
  entry.SetSlot(kMapSlotTray, 0x11223344u);
  // Lowest byte first: 0x44 lands at 1050 and 0x11 at 1053, the record's last byte.
  EXPECT_EQ(table[base + 1050], 0x44);
  EXPECT_EQ(table[base + 1053], 0x11);
  EXPECT_EQ(entry.Slot(kMapSlotTray), 0x11223344u);
  // Zero, not 0xABABABAB, because Take cleared the slots.
  EXPECT_EQ(entry.Slot(kMapSlotStatus), 0u);
  entry.SetFirstUnit(kMapEndMarker);
  EXPECT_EQ(table[base], 0xFF);
  EXPECT_EQ(table[base + 1], 0x00);
}

TEST(MapPrinterEntryTest, NamesAreBoundedByTheirField) {
  std::vector<uint8_t> table(kMapTableBytes, 0);
  // A name field filled to its end by another process, no terminator.
  for (size_t i = 0; i < kMapZeroOffset; i += 2) table[i] = 'x';
  table[kMapZeroOffset] = 'y';  // what follows is not part of the name
  EXPECT_EQ(MapPrinterEntry(table.data(), 0).Name(), std::u16string(kMapNameUnits, u'x'));
  MapPrinterEntry entry(table.data(), 1);
  // 519 units and the terminator fill the field exactly; 520 would leave no room for it.
  EXPECT_TRUE(entry.Take(std::u16string(kMapNameUnits - 1, u'n')));
  EXPECT_EQ(entry.Name().size(), kMapNameUnits - 1);
  EXPECT_FALSE(entry.Take(std::u16string(kMapNameUnits, u'n')));
  EXPECT_FALSE(entry.SetName(std::u16string(kMapNameUnits, u'n')));
}

}  // namespace
}  // namespace pellark
