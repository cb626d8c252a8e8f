/*
 * Holds the ink keys and the three slot tables, and the search that joins them. A caller picks the
 * table for its kind of text, finds the row of a slot with FindCartridgeSlotRow, and can pass that
 * row's colour index to InkInfoKey for the ink's key.
 */
#include "monitor/core/cartridge/cartridge_slot_table.h"

#include "monitor/resources/resource_ids.h"

namespace pellark {
namespace {

// The position is the colour index, so the order must not change: slot 0 has colour index 6, which
// gives LM.
const wchar_t* const kInkInfoKeys[16] = {L"BK", L"CL", L"CY", L"MA", L"YE", L"LC", L"LM", L"DY",
                                         L"PK", L"LK", L"MK", L"RD", L"BL", L"LLK", L"CB", L"OR"};

}  // namespace

const wchar_t* InkInfoKey(int colourIndex) {
  return colourIndex >= 0 && colourIndex < 16 ? kInkInfoKeys[colourIndex] : nullptr;
}

// The end row's colour index 16 lies just past the keys, so InkInfoKey gives null for it.
const CartridgeSlotRow kCartridgeNameTable[kCartridgeSlotRows] = {
    {IDS_CARTRIDGE_NAME_SLOT0, 6, 7, 0},  {IDS_CARTRIDGE_NAME_SLOT1, 13, 15, 1}, {IDS_CARTRIDGE_NAME_SLOT2, 10, 11, 2},
    {IDS_CARTRIDGE_NAME_SLOT3, 9, 10, 3}, {IDS_CARTRIDGE_NAME_SLOT4, 5, 6, 4},   {IDS_CARTRIDGE_NAME_SLOT5, 2, 3, 5},
    {IDS_CARTRIDGE_NAME_SLOT6, 3, 4, 6},  {IDS_CARTRIDGE_NAME_SLOT7, 8, 1, 7},   {IDS_CARTRIDGE_NAME_SLOT8, 4, 5, 8},
    {-1, 16, 0, -1},
};

const CartridgeSlotRow kCartridgeMessageNameTable[kCartridgeSlotRows] = {
    {IDS_CARTRIDGE_MESSAGE_NAME_SLOT0, 6, 7, 0},  {IDS_CARTRIDGE_MESSAGE_NAME_SLOT1, 13, 15, 1},
    {IDS_CARTRIDGE_MESSAGE_NAME_SLOT2, 10, 11, 2}, {IDS_CARTRIDGE_MESSAGE_NAME_SLOT3, 9, 10, 3},
    {IDS_CARTRIDGE_MESSAGE_NAME_SLOT4, 5, 6, 4},  {IDS_CARTRIDGE_MESSAGE_NAME_SLOT5, 2, 3, 5},
    {IDS_CARTRIDGE_MESSAGE_NAME_SLOT6, 3, 4, 6},  {IDS_CARTRIDGE_MESSAGE_NAME_SLOT7, 8, 1, 7},
    {IDS_CARTRIDGE_MESSAGE_NAME_SLOT8, 4, 5, 8},  {-1, 16, 0, -1},
};

const CartridgeSlotRow kCartridgeOrderNameTable[kCartridgeSlotRows] = {
    {IDS_CARTRIDGE_ORDER_NAME_SLOT0, 6, 7, 0},  {IDS_CARTRIDGE_ORDER_NAME_SLOT1, 13, 15, 1},
    {IDS_CARTRIDGE_ORDER_NAME_SLOT2, 10, 11, 2}, {IDS_CARTRIDGE_ORDER_NAME_SLOT3, 9, 10, 3},
    {IDS_CARTRIDGE_ORDER_NAME_SLOT4, 5, 6, 4},  {IDS_CARTRIDGE_ORDER_NAME_SLOT5, 2, 3, 5},
    {IDS_CARTRIDGE_ORDER_NAME_SLOT6, 3, 4, 6},  {IDS_CARTRIDGE_ORDER_NAME_SLOT7, 8, 1, 7},
    {IDS_CARTRIDGE_ORDER_NAME_SLOT8, 4, 5, 8},  {-1, 16, 0, -1},
};

const CartridgeSlotRow* FindCartridgeSlotRow(const CartridgeSlotRow* table, int slot, bool matchInkCode,
                                             uint16_t inkCode) {
  // No length is checked, so a table without its -1 row would be read past the end. Slot 7 with
  // ink code 1 finds the row with colour index 8; with code 2 it gives null.
  for (const CartridgeSlotRow* row = table; row->slot != -1; ++row) {
    if (row->slot == slot && (!matchInkCode || row->inkCode == inkCode)) return row;
  }
  return nullptr;
}

}  // namespace pellark
