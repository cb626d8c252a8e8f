// Dot table blocks: for each ink, how much of each dot size (small, medium,
// large) is printed at each of 512 input levels, and three dot weights.
// The kind-7 separation keeps the raw values; the second engine rescales
// them to 0..4080. Every reader is bounded by the block's real size.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dithra {

constexpr int32_t kDotRows = 512;
constexpr int32_t kDotTableValues = kDotRows * 3;  // one table: 512 rows of (small, medium, large)
constexpr int32_t kSepDotSlots = 8;
constexpr int32_t kEngineDotSlots = 9;  // slot 8: ink code 0 moved down by one dot size
constexpr int32_t kDotTableSets = 3;
constexpr int32_t kDotTop = 4080;  // the weight of one dot of any size
// The most a row at its block's full scale becomes: 4095 stored in 12 bits
// and not shifted. The expansion between two such rows may add one.
constexpr int32_t kDotRowMax = 4095;
constexpr uint32_t kUnreadableDotTable = 992;
constexpr uint32_t kUnsupportedDotTable = 993;

// The block's header fields, as every reader takes them.
struct DotTableHeader {
  uint32_t version;
  int32_t columns;    // version 3
  int32_t rows;
  int32_t width;      // cell width in bits: 0 or 8 (unsigned bytes), 16 (signed)
  int32_t extraBits;  // stored values have 8 + extraBits bits
  int32_t rescale;    // non-zero: scale to 0..4080 by division; 0: shift
  int32_t entryCount; // version 4
};

// One version-4 directory entry with the fields of its ink entry.
struct DotInkEntry {
  uint32_t code;
  uint32_t offset;
  uint32_t columns;
  uint8_t present[3];
};

// The slot of an ink code: 0..3 keep their number, 4 and 8 -> 4, 5 and 9 -> 5,
// 6, 7 and 10 -> 6, 11 -> 7; -1 for codes above 11.
int32_t InkSlotMap(uint32_t code);

// 768 when the block is too short for the fixed header.
uint32_t ReadDotTableHeader(const uint8_t* block, size_t size, DotTableHeader* header);
// Entry `index` of the version-4 directory: 768 when it or its fixed fields
// lie outside the block.
uint32_t ReadDotInkEntry(const uint8_t* block, size_t size, int32_t index, DotInkEntry* entry);

// Version 4: rows 512, width 0/8/16, the ink set's codes present, every entry
// well formed (three columns, columns 1 and 2 present, column 0 absent only
// for code 0, a code with a slot) and its cells inside the block; else 768.
uint32_t CheckDotTableInks(const uint8_t* block, size_t size, const DotTableHeader& header, int32_t inkSet);
// The header of a version-4 block and CheckDotTableInks on it.
uint32_t OpenDotTablesV4(const uint8_t* block, size_t size, int32_t inkSet, DotTableHeader* header);
// The present columns of an entry into `table` (absent ones read 0). The
// caller has checked the entry.
void ReadDotTableInk(const uint8_t* block, const DotInkEntry& entry, const DotTableHeader& header, int32_t* table);
// 512 rows of three cells from `cells` (3 or 6 bytes a row, by width) into
// two consecutive tables.
void ReadDotTriples(const uint8_t* cells, int32_t* tables, int32_t width);
void ReadTriplesLe16(int32_t* table, int32_t rows, const uint8_t* cells);
// The older version-3 forms into `table`: 0, 992, 993, 257, 258, or a release failure.
uint32_t ReadLegacyDotTable(int32_t* table, const uint8_t* block, size_t size, DotTableHeader* header);
// Widens 256 rows to 512 in place, halfway rows between; `scratch` holds 768 values.
void ExpandDotTable256(int32_t* table, int32_t from, int32_t to, int32_t* scratch);
uint32_t ExpandDotTable256Buffered(int32_t* table, int32_t from, int32_t to);

// The three i16 weights behind the version-3 cells; 768 outside the block.
uint32_t ReadV3DotWeights(const uint8_t* block, size_t size, const DotTableHeader& header, int32_t dotWeights[3]);

// The separation's readers: the raw values into eight per-slot tables.
uint32_t ReadDotTablesV3(const uint8_t* block, size_t size, int32_t tables[kSepDotSlots][kDotTableValues],
                         int32_t dotWeights[3]);
uint32_t ReadDotTablesV4(const uint8_t* block, size_t size, int32_t inkSet,
                         int32_t tables[kSepDotSlots][kDotTableValues], int32_t dotWeights[3]);

// The engine's readers, values brought to 0..4080.
using DotLevelSets = int32_t[kEngineDotSlots][kDotTableSets][kDotTableValues];
uint32_t LoadEngineDotTablesV3(const uint8_t* block, size_t size, int32_t dotWeights[3],
                               int32_t area[2][kDotTableValues]);
uint32_t LoadEngineDotTablesV4(const uint8_t* block, size_t size, int32_t setIndex,
                               int32_t dotWeights[kEngineDotSlots][3], DotLevelSets& sets, int32_t inkSet,
                               uint32_t* code0Split);
// Scales or shifts one table to the kernels' scale (one dot 4080) by the
// header's rule: 0, or 768 for extra bits outside 0..4, a value below 0 or
// a row whose stored values add up to more than the block's full scale
// (8 + extra bits all set). An accepted row adds up to at most kDotRowMax.
uint32_t ScaleDotTable(int32_t* table, const DotTableHeader& header);

}  // namespace dithra
