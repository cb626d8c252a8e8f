/*
 * Builds the 256-byte lookup tables that split a row's dots over positions and passes, for the
 * groups whose row counts call for them. Each group's tables are read from the set chosen by bits
 * per dot, either copied as they stand or composed from two blocks, and then optionally divided
 * into a high and a low half. The geometry receives raw pointers into blocks that the state owns,
 * so the pointers last only as long as those blocks.
 */
#include <cstring>

#include "render/passes/init/init_state.h"
#include "render/passes/state/fv_state.h"
#include "render/passes/tables/mask_table_set.h"

namespace weftrun {
namespace {

constexpr size_t kTableBytes = 256;
constexpr int kTablesPerPosition = 4;

// One group's tables: table (i, j) for position i and pass j.
bool BuildMaskTables(FvState& state, const TableValues& set, int32_t g) {
  FvGeometry& geometry = state.geometry[g];
  const int32_t s = geometry.split;
  const int32_t p = geometry.passesPerPosition;
  if (s <= 0 || p <= 0 || s < p) return false;
  // Eight passes or an eightfold split share four tables.
  const int32_t count = p == 8 ? 4 : p;
  int32_t n = s == 8 ? 4 : s;
  // A split of 1 implies one pass here, so this gives n = 2 and count = 1: two tables, made by the
  // composing branch below instead of the straight copy.
  if (s == 1 && n == count) n = 2;
  if (n > kTablesPerPosition || count > kTablesPerPosition) return false;
  MaskBlock block{};
  if (p == 1 && (n == 1 || n == 2)) {
    block = kMaskBlockOnePass;
  } else if (p == 1 && n == 4) {
    block = kMaskBlockOnePassSplit4;
  } else if (p == 2) {
    block = kMaskBlockTwoPasses;
  } else if (count == 4) {
    block = kMaskBlockFourOrEight;
  } else {
    return false;
  }
  const size_t bytes = static_cast<size_t>(count) * static_cast<size_t>(n) * kTableBytes;
  FvBlock tables(FvAlloc(bytes));
  if (!tables) return false;
  uint8_t* base = tables.as<uint8_t>();
  if (count == n) {
    if (block.count < bytes) return false;
    MaskBlock first{block.byteOffset, bytes};
    if (!ReadMaskBlock(set, first, base)) return false;
  } else {
    const size_t len = p == 1 ? static_cast<size_t>(n) * kTableBytes : static_cast<size_t>(count) * count * kTableBytes;
    MaskBlock index{};
    if (n == 2) {
      index = kMaskBlockOnePass;
    } else if (n == 4) {
      index = kMaskBlockOnePassSplit4;
    } else {
      return false;
    }
    uint8_t tmp[4096];
    uint8_t order[1024];
    if (len > sizeof tmp || block.count < len || index.count > sizeof order) return false;
    if (!ReadMaskBlock(set, MaskBlock{block.byteOffset, len}, tmp) || !ReadMaskBlock(set, index, order)) return false;
    size_t next = 0;
    for (int32_t i = 0; i < n; ++i) {
      // Source tables are reused when there are fewer of them than positions: with two passes and
      // n = 4, len is 1024 and positions 0 to 3 read from 0, 512, 0 and 512.
      const size_t pos = (static_cast<size_t>(i) * count * kTableBytes) % len;
      for (size_t k = 0; k < kTableBytes; ++k, ++next) {
        if (next >= index.count) return false;
        // The order byte picks the entry within a source table, so the result is one lookup fed
        // through another. It is at most 255 and therefore stays inside table j; next runs on
        // across positions, giving each its own 256 order entries.
        const size_t x = order[next];
        for (int32_t j = 0; j < count; ++j) {
          const size_t from = pos + x + kTableBytes * static_cast<size_t>(j);
          if (from >= len) return false;
          base[(static_cast<size_t>(i) * count + j) * kTableBytes + k] = tmp[from];
        }
      }
    }
  }
  const bool twoBits = state.params.bitsPerDot == 2;
  FvBlock high;
  FvBlock low;
  if (geometry.rows[4] >= 1) {
    high.reset(FvAlloc(bytes));
    low.reset(FvAlloc(bytes));
    if (!high || !low) return false;
    for (size_t b = 0; b < bytes; ++b) {
      // The two masks are complements, so the halves never share a bit and together give back the
      // table byte: 0xFF becomes 0xCC and 0x33 with two bits per dot, 0xAA and 0x55 otherwise.
      high.as<uint8_t>()[b] = static_cast<uint8_t>(base[b] & (twoBits ? 0xCC : 0xAA));
      low.as<uint8_t>()[b] = static_cast<uint8_t>(base[b] & (twoBits ? 0x33 : 0x55));
    }
  }
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = 0; j < count; ++j) {
      const size_t at = (static_cast<size_t>(i) * count + j) * kTableBytes;
      // Slots advance by four per position even when fewer passes are stored: with a count of 2,
      // table (1, 0) sits at byte 512 but in slot 4.
      const int slot = i * kTablesPerPosition + j;
      geometry.maskTables[slot] = base + at;
      if (high) {
        geometry.maskTablesHigh[slot] = high.as<uint8_t>() + at;
        geometry.maskTablesLow[slot] = low.as<uint8_t>() + at;
      }
    }
  }
  // Ownership passes to the state only once everything has succeeded; a return before this point
  // frees the blocks with the locals.
  state.maskTableBlocks[g][0] = std::move(tables);
  state.maskTableBlocks[g][1] = std::move(high);
  state.maskTableBlocks[g][2] = std::move(low);
  return true;
}

}  // namespace

int32_t LoadMaskTables(FvState& state) {
  PassTable table(state.env, MaskTableSetId(state.params.bitsPerDot));
  if (!table.found()) return 0;
  for (int32_t g = 0; g < kPassGroups; ++g) {
    FvGeometry& geometry = state.geometry[g];
    // Cleared for every group first, so a group that needs no tables is left with null pointers.
    for (int t = 0; t < kMaskTablesPerSet; ++t) {
      geometry.maskTables[t] = nullptr;
      geometry.maskTablesHigh[t] = nullptr;
      geometry.maskTablesLow[t] = nullptr;
    }
    if ((geometry.rows[1] > 0 || geometry.rows[4] > 0) && !BuildMaskTables(state, table.values(), g)) return 0;
  }
  return 1;
}

}  // namespace weftrun
