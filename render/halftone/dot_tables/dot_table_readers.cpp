// The header, directory and cell readers both halves of the second engine
// share, and the older version-3 forms.
#include <cstring>

#include "render/halftone/dot_tables/dot_table_block.h"
#include "render/halftone/support/block_fields.h"
#include "render/halftone/support/ink_tables.h"
#include "render/halftone/support/memory.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

// Reads little-endian dot table blocks into rows of three int32 values. On the version-4 path
// OpenDotTablesV4 checks the header, the directory and the extent of the cells before any cell is
// copied; the copy itself has no bounds tests, so that order must stay. The version-3 path reads
// one 512-row table directly or falls back on the older forms, which are shifted to 12 bits and
// widened from 256 rows, and then gives every slot the same table. A reader that fails may already
// have written part of its output.
constexpr uint64_t kHeaderBytes = 36;
constexpr uint64_t kDirectoryAt = 48;
constexpr uint64_t kEntryBytes = 8;
constexpr uint64_t kInkCellsAt = 96;
constexpr uint64_t kLegacyCellsAt = 32;
constexpr uint8_t kLegacySignature[4] = {0xFB, 0x69, 0xF7, 0xDC};
constexpr int32_t kLegacyRows = 256;
// ExpandDotTable256 uses 768 values of four bytes, 3072 bytes, of this; the size must not fall
// below that.
constexpr uint64_t kExpandScratchBytes = 12288;

// The ink sets whose every ink needs a dot table; sets 2 and 8 have none.
bool HasDotTables(int32_t inkSet) {
  switch (inkSet) {
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 9:
      return true;
    default:
      return false;
  }
}

// Width 0 counts as bytes, just as 8 does.
uint64_t CellBytes(int32_t width) { return width == 16 ? 2 : 1; }

bool WidthKnown(int32_t width) { return width == 0 || width == 8 || width == 16; }

// Two-byte cells are sign-extended, single bytes are not: FF FF gives -1, while FF alone gives
// 255.
int32_t Cell(const uint8_t* p, uint64_t cellBytes) {
  if (cellBytes == 2) return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
  return p[0];
}

// value x 2^n without shifting a negative value.
int32_t ShiftUp(int32_t value, int32_t n) { return value * (int32_t{1} << n); }

}  // namespace

int32_t InkSlotMap(uint32_t code) {
  static constexpr int32_t kSlots[12] = {0, 1, 2, 3, 4, 5, 6, 6, 4, 5, 6, 7};
  return code < 12 ? kSlots[code] : -1;
}

// The 16-bit fields are taken as signed and unchecked, so rows, columns or counts may be negative
// and callers must test them before use.
uint32_t ReadDotTableHeader(const uint8_t* block, size_t size, DotTableHeader* h) {
  const BlockFields f(block, size);
  if (!f.Has(0, kHeaderBytes)) return kBadData;
  h->version = f.LoadU32LE(8);
  h->columns = f.LoadI16LE(16);
  h->rows = f.LoadI16LE(18);
  h->width = f.LoadI16LE(20);
  h->extraBits = f.LoadI16LE(22);
  h->rescale = f.LoadI16LE(24);
  h->entryCount = f.LoadI16LE(34);
  return kOk;
}

uint32_t ReadDotInkEntry(const uint8_t* block, size_t size, int32_t index, DotInkEntry* e) {
  const BlockFields f(block, size);
  const uint64_t at = kDirectoryAt + kEntryBytes * static_cast<uint64_t>(index);
  // A negative index would turn into a huge position, so it is refused before the position is
  // used.
  if (index < 0 || !f.Has(at, kEntryBytes)) return kBadData;
  e->code = f.LoadU8(at);
  // The offset follows the code byte directly and is therefore unaligned; five of the entry's
  // eight bytes are used.
  e->offset = f.LoadU32LE(at + 1);
  if (!f.Has(e->offset, kInkCellsAt)) return kBadData;
  // The 64-bit constant keeps an offset near 4 GiB from wrapping round to the start of the block.
  e->columns = f.LoadU32LE(e->offset + 8ull);
  for (int c = 0; c < 3; ++c) e->present[c] = f.LoadU8(e->offset + 16ull + c);
  return kOk;
}

uint32_t CheckDotTableInks(const uint8_t* block, size_t size, const DotTableHeader& h, int32_t inkSet) {
  if (h.rows != kDotRows || !WidthKnown(h.width)) return kBadData;
  bool present[12] = {};
  // A negative count is taken as an empty directory, which then fails on the first code the ink
  // set requires.
  const int32_t entries = h.entryCount > 0 ? h.entryCount : 0;
  for (int32_t i = 0; i < entries; ++i) {
    DotInkEntry e{};
    if (ReadDotInkEntry(block, size, i, &e) != kOk) return kBadData;
    // A code without a slot would be read into no table at all.
    if (InkSlotMap(e.code) < 0) return kBadData;
    // The slot test above limits the code to 0..11, which is what keeps this index inside the
    // array.
    present[e.code] = true;
  }
  // Comes before the table lookup, so that an ink set outside the listed ones, such as 10 or -1,
  // does not index kInkSetTable.
  if (!HasDotTables(inkSet)) return kBadData;
  const InkSetRow& required = kInkSetTable[inkSet];
  for (uint32_t i = 0; i < required.count; ++i) {
    if (!present[required.codes[i]]) return kBadData;
  }
  const BlockFields f(block, size);
  const uint64_t cells = 3ull * kDotRows * CellBytes(h.width);
  for (int32_t i = 0; i < entries; ++i) {
    DotInkEntry e{};
    // The result can be ignored: the first pass has already read the same entry successfully.
    ReadDotInkEntry(block, size, i, &e);
    if (e.columns != 3 || !e.present[1] || !e.present[2] || (!e.present[0] && e.code != 0)) return kBadData;
    // Room for all three columns is required even when column 0 is marked absent, because the
    // places of columns 1 and 2 are counted past it. That is 1536 bytes, or 3072 at width 16.
    if (!f.Has(e.offset + kInkCellsAt, cells)) return kBadData;
  }
  return kOk;
}

uint32_t OpenDotTablesV4(const uint8_t* block, size_t size, int32_t inkSet, DotTableHeader* header) {
  const uint32_t code = ReadDotTableHeader(block, size, header);
  if (code != kOk) return code;
  return CheckDotTableInks(block, size, *header, inkSet);
}

void ReadDotTableInk(const uint8_t* block, const DotInkEntry& e, const DotTableHeader& h, int32_t* table) {
  const uint64_t cellBytes = CellBytes(h.width);
  for (int c = 0; c < 3; ++c) {
    // Cells are stored column by column but the table is row by row. With byte cells, column 2 of
    // row 5 lies at offset + 96 + 1024 + 5 and goes to table[17].
    const uint8_t* cells = block + e.offset + kInkCellsAt + static_cast<uint64_t>(c) * h.rows * cellBytes;
    for (int32_t r = 0; r < h.rows; ++r) table[3 * r + c] = e.present[c] ? Cell(cells + r * cellBytes, cellBytes) : 0;
  }
}

void ReadDotTriples(const uint8_t* cells, int32_t* tables, int32_t width) {
  const uint64_t cellBytes = CellBytes(width);
  for (int32_t i = 0; i < kDotTableValues; ++i) {
    const int32_t v = Cell(cells + i * cellBytes, cellBytes);
    tables[i] = v;
    // The second copy means that the caller must provide room for 3072 values, not 1536.
    tables[kDotTableValues + i] = v;
  }
}

void ReadTriplesLe16(int32_t* table, int32_t rows, const uint8_t* cells) {
  for (int32_t i = 0; i < 3 * rows; ++i) table[i] = Cell(cells + 2 * i, 2);
}

uint32_t ReadLegacyDotTable(int32_t* table, const uint8_t* block, size_t size, DotTableHeader* h) {
  const BlockFields f(block, size);
  uint64_t cellsAt = kLegacyCellsAt;
  // Six bytes from 4 cover both the signature and the 16-bit kind at 8 that is read next.
  if (f.Has(4, 6) && std::memcmp(block + 4, kLegacySignature, 4) == 0) {
    if (f.LoadI16LE(8) != 3) return kUnreadableDotTable;
    if (!f.Has(16, 10)) return kBadData;
    h->columns = f.LoadI16LE(16);
    h->rows = f.LoadI16LE(18);
    h->width = f.LoadI16LE(20);
    h->extraBits = f.LoadI16LE(22);
    h->rescale = f.LoadI16LE(24);
  } else if (f.Has(0, 4) && block[0] == 0 && block[1] == 0 && block[2] == 0 && block[3] < 21) {
    *h = DotTableHeader{3, 3, kLegacyRows, 8, 0, 0, 0};
    // The bare form has no header: the four bytes just tested are themselves cells, row 0 and the
    // first value of row 1.
    cellsAt = 0;
  } else {
    return kUnreadableDotTable;
  }
  // Width 0 is refused here, although the direct 512-row path accepts it as bytes.
  if (h->columns != 3 || (h->width != 8 && h->width != 16)) return kUnreadableDotTable;
  // Checked before any cell is read: a longer table would not fit the 512 rows.
  if (h->rescale != 0 || h->extraBits < 0 || h->extraBits > 4) return kUnsupportedDotTable;
  if (h->rows != kLegacyRows && h->rows != kDotRows) return kUnsupportedDotTable;
  const uint64_t cellBytes = CellBytes(h->width);
  // The row count is 256 or 512 by now, so the product cannot be negative or wrap.
  if (!f.Has(cellsAt, 3ull * h->rows * cellBytes)) return kBadData;
  if (h->width == 16) {
    ReadTriplesLe16(table, h->rows, block + cellsAt);
  } else {
    for (int32_t i = 0; i < 3 * h->rows; ++i) table[i] = block[cellsAt + i];
  }
  // Brings 8 + extraBits stored bits to 12. With two extra bits the shift is 2 and 100 becomes
  // 400; with none it is 4 and 100 becomes 1600.
  const int32_t shift = 4 - h->extraBits;
  for (int32_t i = 0; i < 3 * h->rows; ++i) table[i] = ShiftUp(table[i], shift);
  if (h->rows == kLegacyRows) return ExpandDotTable256Buffered(table, kLegacyRows, kDotRows);
  return kOk;
}

void ExpandDotTable256(int32_t* table, int32_t from, int32_t to, int32_t* scratch) {
  if (from != kLegacyRows || to != kDotRows) return;
  // The source must be copied first: output row 1 overwrites source row 1 before the loop has
  // finished with it.
  std::memcpy(scratch, table, 3 * kLegacyRows * sizeof(int32_t));
  for (int32_t k = 0; k < kLegacyRows - 1; ++k) {
    for (int c = 0; c < 3; ++c) {
      const int32_t a = scratch[3 * k + c];
      const int32_t b = scratch[3 * (k + 1) + c];
      table[3 * (2 * k) + c] = a;
      // The sum is taken in 64 bits so that it cannot overflow, and the half is cut toward zero: 4
      // and 7 give 5.
      table[3 * (2 * k + 1) + c] = static_cast<int32_t>((static_cast<int64_t>(a) + b) / 2);
    }
  }
  // Source row 255 has no successor to average with, so it fills both of the last two rows.
  for (int c = 0; c < 3; ++c) {
    table[3 * 510 + c] = scratch[3 * 255 + c];
    table[3 * 511 + c] = scratch[3 * 255 + c];
  }
}

uint32_t ExpandDotTable256Buffered(int32_t* table, int32_t from, int32_t to) {
  MemBlock block = nullptr;
  void* scratch = nullptr;
  uint32_t code = HtMemAllocLocked(kExpandScratchBytes, 1, &block, &scratch);
  if (code != kOk) return code;
  ExpandDotTable256(table, from, to, static_cast<int32_t*>(scratch));
  // The block is freed even if unlocking fails, and the unlock failure is the one reported. The
  // table is already widened by then, whatever code is returned.
  const uint32_t unlocked = HtMemUnlock(block);
  const uint32_t freed = HtMemFree(block);
  return unlocked != kOk ? unlocked : freed;
}

uint32_t ReadDotTablesV3(const uint8_t* block, size_t size, int32_t tables[kSepDotSlots][kDotTableValues],
                         int32_t dotWeights[3]) {
  DotTableHeader h{};
  uint32_t code = ReadDotTableHeader(block, size, &h);
  if (code != kOk) return code;
  const BlockFields f(block, size);
  // Rows and width alone choose the direct path, so a 512-row block of known width is read
  // unshifted even if it carries the older signature.
  if (h.rows == kDotRows && WidthKnown(h.width)) {
    if (!f.Has(kLegacyCellsAt, 3ull * kDotRows * CellBytes(h.width))) return kBadData;
    ReadDotTriples(block + kLegacyCellsAt, tables[0], h.width);
  } else {
    code = ReadLegacyDotTable(tables[0], block, size, &h);
    if (code != kOk) return code;
  }
  // Starts at slot 1 because the older forms fill only slot 0; on the direct path slot 1 already
  // holds the same values.
  for (int32_t s = 1; s < kSepDotSlots; ++s) std::memcpy(tables[s], tables[0], sizeof tables[0]);
  return ReadV3DotWeights(block, size, h, dotWeights);
}

uint32_t ReadV3DotWeights(const uint8_t* block, size_t size, const DotTableHeader& h, int32_t dotWeights[3]) {
  // Cells of width 0 are read as bytes, so the weights follow bytes too
  // (taken at 36 itself they would be cell values).
  const int64_t width = h.width == 0 ? 8 : h.width;
  // Counts from 36, not from 32 where the cells start: 512 rows of three byte cells put the
  // weights at 36 + 1536 = 1572. Signed 64-bit arithmetic lets a negative header field give a
  // negative position, which the next test refuses.
  const int64_t at = 36 + static_cast<int64_t>(h.columns) * width * h.rows / 8;
  const BlockFields f(block, size);
  if (at < 0 || !f.Has(static_cast<uint64_t>(at), 6)) return kBadData;
  for (int i = 0; i < 3; ++i) dotWeights[i] = f.LoadI16LE(static_cast<uint64_t>(at) + 2 * i);
  return kOk;
}

uint32_t ReadDotTablesV4(const uint8_t* block, size_t size, int32_t inkSet,
                         int32_t tables[kSepDotSlots][kDotTableValues], int32_t dotWeights[3]) {
  DotTableHeader h{};
  const uint32_t code = OpenDotTablesV4(block, size, inkSet, &h);
  if (code != kOk) return code;
  const BlockFields f(block, size);
  // The last of the three weights starts at 216 and takes two bytes, hence ten bytes from 208.
  if (!f.Has(208, 10)) return kBadData;
  for (int32_t i = 0; i < h.entryCount; ++i) {
    DotInkEntry e{};
    ReadDotInkEntry(block, size, i, &e);
    // Codes that share a slot, such as 4 and 8, overwrite each other, so the later directory entry
    // wins. A slot that no entry maps to keeps what the caller had in it.
    ReadDotTableInk(block, e, h, tables[InkSlotMap(e.code)]);
  }
  // The stored weights are tenths, four bytes apart, and the division cuts toward zero.
  for (int i = 0; i < 3; ++i) dotWeights[i] = f.LoadI16LE(208 + 4 * i) / 10;
  return kOk;
}

}  // namespace dithra
