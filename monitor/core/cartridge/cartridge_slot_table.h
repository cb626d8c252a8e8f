// Which text names the cartridge of each ink slot, and which [InkInfo] key
// of the driver data file describes its ink.
#pragma once

#include <cstdint>

namespace pellark {

// The [InkInfo] key of a colour index (0..15); null for any other index.
const wchar_t* InkInfoKey(int colourIndex);

struct CartridgeSlotRow {
  int32_t textId;
  int32_t colourIndex;
  uint16_t inkCode;
  int32_t slot;  // -1 ends the table
};

constexpr int kCartridgeSlotRows = 10;  // nine slots and the end row

// Three tables that share slot, ink code and colour index and differ in
// the text id: the cartridge name, its name in messages, its name in
// ordering.
extern const CartridgeSlotRow kCartridgeNameTable[kCartridgeSlotRows];
extern const CartridgeSlotRow kCartridgeMessageNameTable[kCartridgeSlotRows];
extern const CartridgeSlotRow kCartridgeOrderNameTable[kCartridgeSlotRows];

// The first row (before the end row) with this slot and, when
// `matchInkCode`, this ink code; null when none.
const CartridgeSlotRow* FindCartridgeSlotRow(const CartridgeSlotRow* table, int slot, bool matchInkCode,
                                             uint16_t inkCode);

}  // namespace pellark
