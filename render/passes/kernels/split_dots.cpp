/*
 * Packs the dots of one position class out of a row by looking source bytes up in mask tables and
 * ORing the results. SplitDots hands the row to a splitter by the geometry's split; the splitter
 * checks the geometry, turns mask and bit depth into a first table, collects the tables it needs
 * and runs over the row. Splits 1, 2 and 4 share PickTables and Pack, while split 8 reads
 * alternate source bytes in loops of its own. The checks come before the first write, so a refused
 * row returns 0 with `out` and `length` unchanged.
 */
#include "render/passes/kernels/split_dots.h"

#include "render/passes/state/fv_state.h"

namespace weftrun {
namespace {

enum class TableSet { kMain, kHigh, kLow };

// The mask is compared with oneBit or twoBits, whichever fits the bit depth, and a match gives the
// set and its first table.
struct MaskChoice {
  uint16_t oneBit;
  uint16_t twoBits;
  TableSet set;
  int first;  // index of T0 in the set
};

// A mask can lead to different tables at different splits, hence two lists: at one bit per dot
// 0x1111 is table 0 of the low set here, but table 0 of the main set in kSplit4.
constexpr MaskChoice kSplit2[] = {
    {0x5555, 0x3333, TableSet::kMain, 0}, {0xAAAA, 0xCCCC, TableSet::kMain, 4},
    {0x4444, 0x3030, TableSet::kHigh, 0}, {0x8888, 0xC0C0, TableSet::kHigh, 4},
    {0x1111, 0x0303, TableSet::kLow, 0},  {0x2222, 0x0C0C, TableSet::kLow, 4},
};
// Up to four tables are read from `first`, so the entries that start at 12 reach index 15 of their
// set.
constexpr MaskChoice kSplit4[] = {
    {0x1111, 0x0303, TableSet::kMain, 0}, {0x2222, 0x0C0C, TableSet::kMain, 4},
    {0x4444, 0x3030, TableSet::kMain, 8}, {0x8888, 0xC0C0, TableSet::kMain, 12},
    {0x1010, 0x0300, TableSet::kHigh, 0}, {0x2020, 0x0C00, TableSet::kHigh, 4},
    {0x4040, 0x3000, TableSet::kHigh, 8}, {0x8080, 0xC000, TableSet::kHigh, 12},
    {0x0101, 0x0003, TableSet::kLow, 0},  {0x0202, 0x000C, TableSet::kLow, 4},
    {0x0404, 0x0030, TableSet::kLow, 8},  {0x0808, 0x00C0, TableSet::kLow, 12},
};

// Must pass before the callers divide: it rules out a zero divisor and a quotient of 0, as split 2
// with 4 passes would give.
bool Supported(const FvGeometry& g, int32_t bitsPerDot) {
  return (bitsPerDot == 1 || bitsPerDot == 2) && g.split >= 1 && g.passesPerPosition > 0 &&
         g.split >= g.passesPerPosition;
}

const uint8_t* const* Tables(const FvGeometry& g, TableSet set) {
  switch (set) {
    case TableSet::kHigh: return g.maskTablesHigh;
    case TableSet::kLow: return g.maskTablesLow;
    default: return g.maskTables;
  }
}

// The `count` tables from the chosen one; false when one is missing.
template <size_t N>
bool PickTables(const MaskChoice (&choices)[N], uint16_t mask, int32_t bitsPerDot, const FvGeometry& g, int count,
                const uint8_t* (&tables)[4]) {
  for (const MaskChoice& c : choices) {
    // No mask occurs twice in one column of a list, so the first match is the only one.
    if ((bitsPerDot == 1 ? c.oneBit : c.twoBits) != mask) continue;
    const uint8_t* const* set = Tables(g, c.set);
    for (int i = 0; i < count; ++i) {
      tables[i] = set[c.first + i];
      // Only the `count` tables in use are tested, so a split that needs one table works without
      // the ones after it.
      if (!tables[i]) return false;
    }
    return true;
  }
  return false;
}

// Output byte k from `per` consecutive source bytes through tables 0..per-1;
// the last byte from those source bytes that remain. Whole groups take the
// tables from locals with no bound test per byte, as every row of a split
// pass comes through here.
void Pack(const uint8_t* source, uint8_t* out, size_t& length, const uint8_t* const (&tables)[4], size_t per) {
  const uint8_t* t0 = tables[0];
  const uint8_t* t1 = tables[1];
  const uint8_t* t2 = tables[2];
  const uint8_t* t3 = tables[3];
  // Rounds down to whole groups: 7 bytes at 4 per output byte give 4 here, and the other 3 are
  // left to the last loop.
  const size_t whole = length / per * per;
  size_t produced = 0;
  size_t at = 0;
  switch (per) {
    case 1:
      for (; at < whole; at += 1, ++produced) out[produced] = t0[source[at]];
      break;
    case 2:
      for (; at < whole; at += 2, ++produced) out[produced] = static_cast<uint8_t>(t0[source[at]] | t1[source[at + 1]]);
      break;
    case 4:
      for (; at < whole; at += 4, ++produced) {
        out[produced] = static_cast<uint8_t>(t0[source[at]] | t1[source[at + 1]] | t2[source[at + 2]] |
                                             t3[source[at + 3]]);
      }
      break;
    default: break;
  }
  // Fewer than `per` bytes remain, so this runs at most once. The last 3 of 7 bytes go through
  // tables 0..2 and make the second output byte.
  for (; at < length; at += per, ++produced) {
    uint8_t value = 0;
    for (size_t j = 0; j < per && at + j < length; ++j) value |= tables[j][source[at + j]];
    out[produced] = value;
  }
  length = produced;
}

}  // namespace

int32_t SplitDots2(const uint8_t* source, uint8_t* out, uint16_t mask, size_t& length, const FvGeometry& g,
                   int32_t bitsPerDot) {
  if (!Supported(g, bitsPerDot)) return 0;
  const uint8_t* tables[4] = {};
  const int32_t q = g.split / g.passesPerPosition;
  // A quotient of 2, or a single pass, maps each source byte to one output byte. Split 2 in 2
  // passes has quotient 1 and ORs two source bytes into one.
  const bool perByte = g.passesPerPosition == 1 || q == 2;
  if (!perByte && q != 1) return 0;
  if (!PickTables(kSplit2, mask, bitsPerDot, g, perByte ? 1 : 2, tables)) return 0;
  Pack(source, out, length, tables, perByte ? 1 : 2);
  return 1;
}

int32_t SplitDots4(const uint8_t* source, uint8_t* out, uint16_t mask, size_t& length, const FvGeometry& g,
                   int32_t bitsPerDot) {
  if (!Supported(g, bitsPerDot)) return 0;
  const int32_t q = g.split / g.passesPerPosition;
  // Split 4 in 2 passes gives q = 2 and so two source bytes per output byte. A quotient such as 3
  // gives 0 and is refused.
  size_t per = q == 4 ? 1 : q == 2 ? 2 : q == 1 ? 4 : 0;
  if (per == 0) return 0;
  const uint8_t* tables[4] = {};
  if (!PickTables(kSplit4, mask, bitsPerDot, g, static_cast<int>(per), tables)) return 0;
  Pack(source, out, length, tables, per);
  return 1;
}

int32_t SplitDots8(const uint8_t* source, uint8_t* out, uint16_t mask, size_t& length, const FvGeometry& g,
                   int32_t bitsPerDot) {
  if (!Supported(g, bitsPerDot)) return 0;
  // The mask names the table group and whether the odd or even source bytes
  // of each group of eight are used.
  int first = -1;
  size_t offset = 0;
  // Mask bits in the upper byte select source bytes 0, 2, 4, 6 of each eight, those in the lower
  // byte 1, 3, 5, 7. The masks are the same for both bit depths.
  switch (mask) {
    case 0x0003: first = 0; offset = 1; break;
    case 0x0300: first = 0; offset = 0; break;
    case 0x000C: first = 4; offset = 1; break;
    case 0x0C00: first = 4; offset = 0; break;
    case 0x0030: first = 8; offset = 1; break;
    case 0x3000: first = 8; offset = 0; break;
    case 0x00C0: first = 12; offset = 1; break;
    case 0xC000: first = 12; offset = 0; break;
    default: return 0;
  }
  const uint8_t* tables[4] = {};
  for (int i = 0; i < 4; ++i) {
    tables[i] = g.maskTables[first + i];
    if (!tables[i]) return 0;
  }
  // Whole groups of eight with no bound test, then the rest of the row.
  size_t produced = 0;
  size_t at = 0;
  // offset is at most 1, so the highest index read is at + 7, which the loop test keeps inside the
  // row.
  for (; at + 8 <= length; at += 8, ++produced) {
    const size_t k = at + offset;
    out[produced] = static_cast<uint8_t>(tables[0][source[k]] | tables[1][source[k + 2]] | tables[2][source[k + 4]] |
                                         tables[3][source[k + 6]]);
  }
  // A rest of 1 to 7 bytes still makes one output byte, even if none of its bytes is used: 9 bytes
  // with offset 1 end in a 0.
  for (; at < length; at += 8, ++produced) {
    uint8_t value = 0;
    for (size_t j = 0; j < 4; ++j) {
      size_t index = at + 2 * j + offset;
      if (index < length) value |= tables[j][source[index]];
    }
    out[produced] = value;
  }
  length = produced;
  return 1;
}

int32_t SplitDots(const uint8_t* source, uint8_t* out, uint16_t mask, size_t& length, const FvGeometry& g,
                  int32_t bitsPerDot) {
  // Split 1 fits SplitDots2 because Supported then admits just one pass, which means one table per
  // byte.
  switch (g.split) {
    case 1:
    case 2: return SplitDots2(source, out, mask, length, g, bitsPerDot);
    case 4: return SplitDots4(source, out, mask, length, g, bitsPerDot);
    case 8: return SplitDots8(source, out, mask, length, g, bitsPerDot);
    default: return 0;
  }
}

}  // namespace weftrun
