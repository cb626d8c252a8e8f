/*
 * Writes one plane of a line into a buffer, moved right or mirrored, and measures the zero bytes
 * around its dots. StorePlaneLine picks the buffer and the direction, calls one of the two stores
 * and copies the margins into the record, or sets pageState and returns 0. For a shift within a
 * byte both stores zero a prefix, OR a source byte into the current line byte, leave its carry in
 * the next one and zero the rest. A store that fails may already have changed the line, but has
 * not set the margins.
 */
#include "render/passes/kernels/store_line.h"

#include <array>
#include <cstring>

#include "render/passes/planner/line_rings.h"
#include "render/passes/state/fv_state.h"

namespace weftrun {
namespace {

constexpr int32_t kPageNoDataBlock = 11;

// Two-bit dots change places but keep their own bit order: 0x1B holds the dots 0, 1, 2, 3 from the
// top and becomes 0xE4, which holds 3, 2, 1, 0.
constexpr std::array<uint8_t, 256> MakeReversal(int bitsPerDot) {
  std::array<uint8_t, 256> table{};
  for (int v = 0; v < 256; ++v) {
    int out = 0;
    if (bitsPerDot == 1) {
      for (int b = 0; b < 8; ++b) out |= ((v >> b) & 1) << (7 - b);
    } else {
      for (int d = 0; d < 4; ++d) out |= ((v >> (2 * d)) & 3) << (6 - 2 * d);
    }
    table[static_cast<size_t>(v)] = static_cast<uint8_t>(out);
  }
  return table;
}
constexpr std::array<uint8_t, 256> kReverse1 = MakeReversal(1);
constexpr std::array<uint8_t, 256> kReverse2 = MakeReversal(2);

// Counts blank bytes the way both stores report margins.
struct BlankCounter {
  // Zero bytes since the last non-zero one; after the final byte this is the margin behind the
  // dots.
  int32_t running = 0;
  // Stays -1 until a byte with a dot arrives and is then fixed, so any() can tell a blank line by
  // its sign.
  int32_t beforeFirst = -1;
  void Byte(uint8_t b) {
    if (b == 0) {
      ++running;
      return;
    }
    if (beforeFirst < 0) beforeFirst = running;
    running = 0;
  }
  bool any() const { return beforeFirst >= 0; }
};

// Index of the first and one past the last non-zero byte (first == count
// when all are zero), eight bytes at a time over the zero stretches.
void DotSpan(const uint8_t* bytes, size_t count, size_t& first, size_t& end) {
  first = 0;
  // memcpy reads a word at any alignment, and since it is only tested for zero the byte order does
  // not matter.
  while (first + 8 <= count) {
    uint64_t word;
    std::memcpy(&word, bytes + first, 8);
    if (word) break;
    first += 8;
  }
  while (first < count && bytes[first] == 0) ++first;
  end = count;
  if (first == count) return;
  // bytes[first] is not zero, so the backward scan cannot move past it.
  while (end - first >= 8) {
    uint64_t word;
    std::memcpy(&word, bytes + end - 8, 8);
    if (word) break;
    end -= 8;
  }
  while (end > first && bytes[end - 1] == 0) --end;
}

}  // namespace

uint8_t ReverseDots(uint8_t byte, int32_t bitsPerDot) { return bitsPerDot == 2 ? kReverse2[byte] : kReverse1[byte]; }

bool StoreLineShifted(uint8_t* line, int32_t lineBytes, const uint8_t* source, int32_t lead, int32_t count,
                      int32_t shift, LineMargins& out) {
  if (lineBytes < 0 || lead < 0 || shift < 0 || count < 0) return false;
  const int32_t s = shift % 8;
  // 64 bits wide, so that a large lead plus the whole bytes of the shift cannot overflow before
  // the comparison with lineBytes.
  const int64_t start = static_cast<int64_t>(shift / 8) + lead;
  if (s == 0 && start + count <= lineBytes) {
    // The whole line fits unshifted: a copy, and its margins from the first
    // and last byte with dots.
    std::memset(line, 0, static_cast<size_t>(start));
    if (count) std::memcpy(line + start, source, static_cast<size_t>(count));
    std::memset(line + start + count, 0, static_cast<size_t>(lineBytes - start - count));
    size_t first = 0;
    size_t end = 0;
    DotSpan(source, static_cast<size_t>(count), first, end);
    const bool any = first < static_cast<size_t>(count);
    out.blank = any ? 0 : 1;
    // The `start` bytes are not counted: 0F with lead 1 and shift 8 in a 4-byte line is stored as
    // 00 00 0F 00 with leadBlank 0 and tailBlank 1.
    out.leadBlank = any ? static_cast<int32_t>(first) : lineBytes;
    out.tailBlank = any ? static_cast<int32_t>(count - static_cast<int64_t>(end) + (lineBytes - start - count)) : lineBytes;
    return true;
  }
  // The prefix, and the first byte the shifted data is ORed into.
  const int64_t cleared = start + (s ? 1 : 0);
  // Clamped because `start` may lie past the line's end, where zero source bytes are still
  // accepted.
  std::memset(line, 0, static_cast<size_t>(cleared < lineBytes ? cleared : lineBytes));
  BlankCounter blanks;
  int64_t pos = start;
  for (int32_t i = 0; i < count; ++i, ++pos) {
    const uint8_t b = source[i];
    // Zero bytes past the line's end are dropped (and not counted as blank
    // bytes of the line); a dot there cannot be stored.
    if (pos >= lineBytes) {
      if (b) return false;
      continue;
    }
    // Source bytes are counted, not stored ones. 00 81 00 shifted by 3 in an 8-byte line is stored
    // as 00 10 20 and zeros; tailBlank is 5, the last source zero plus the four bytes after the
    // spill byte.
    blanks.Byte(b);
    if (s == 0) {
      line[pos] = b;
      continue;
    }
    line[pos] = static_cast<uint8_t>(line[pos] | (b >> s));
    const uint8_t carry = static_cast<uint8_t>(b << (8 - s));
    if (pos + 1 < lineBytes) {
      // Assigned, not ORed, because this byte still holds old buffer contents; the next source
      // byte is then ORed onto the carry.
      line[pos + 1] = carry;
    } else if (carry) {
      return false;
    }
  }
  if (s) ++pos;  // the spill byte holds the last carry
  for (; pos < lineBytes; ++pos) {
    line[pos] = 0;
    blanks.Byte(0);
  }
  out.blank = blanks.any() ? 0 : 1;
  out.leadBlank = blanks.any() ? blanks.beforeFirst : lineBytes;
  out.tailBlank = blanks.any() ? blanks.running : lineBytes;
  return true;
}

bool StoreLineMirrored(uint8_t* line, int32_t lineBytes, int32_t lineLead, const uint8_t* source, int32_t lead,
                       int32_t count, int32_t shift, int32_t bitsPerDot, LineMargins& out) {
  if (lineBytes < 0 || lineLead < 0 || lead < 0 || shift < 0 || count < 0) return false;
  const int32_t s = shift % 8;
  // Signed, since idx runs below 0 when the zeros or the source reach past the line's start.
  int64_t idx = static_cast<int64_t>(lineBytes) - 1;
  for (int64_t j = 0; j < static_cast<int64_t>(lineLead) + lead; ++j, --idx) {
    if (idx >= 0) line[idx] = 0;
  }
  if (s && idx >= 0) line[idx] = 0;
  BlankCounter blanks;
  for (int32_t i = 0; i < count; ++i, --idx) {
    const uint8_t b = source[i];
    if (idx < 0) {
      if (b) return false;
      continue;
    }
    blanks.Byte(b);
    const uint8_t r = ReverseDots(b, bitsPerDot);
    if (s == 0) {
      line[idx] = r;
      continue;
    }
    // The low s bits of r go to the top of this byte and the rest to the bottom of the byte before
    // it. With s = 1, r = 0x02 leaves 0 here and a carry of 0x01, which fails the store at line
    // byte 0.
    line[idx] = static_cast<uint8_t>(line[idx] | (r << (8 - s)));
    const uint8_t carry = static_cast<uint8_t>(r >> s);
    if (idx - 1 >= 0) {
      line[idx - 1] = carry;
    } else if (carry) {
      return false;
    }
  }
  if (s && idx >= 0) --idx;  // the spill byte
  for (; idx >= 0; --idx) {
    line[idx] = 0;
    blanks.Byte(0);
  }
  // Stored right to left: the source's leading zeros are the line's tail.
  out.blank = blanks.any() ? 0 : 1;
  out.tailBlank = blanks.any() ? blanks.beforeFirst : lineBytes;
  out.leadBlank = blanks.any() ? blanks.running : lineBytes;
  return true;
}

int32_t StorePlaneLine(FvState& state, FvLineRecord& record, const uint8_t* source, int32_t lead, int32_t count,
                       int32_t plane, int32_t shift) {
  const FvParams& p = state.params;
  // `plane` also indexes the record's margins below, so it is checked before a buffer or the
  // record is touched.
  if (plane < 0 || plane >= kMaxPlanes || plane >= p.planes) {
    state.page.pageState = kPageStoreFailed;
    return 0;
  }
  const bool ownData = (record.flags & kRecordHasData) != 0;
  uint8_t* base = ownData ? record.data : state.rowBuffer;
  LineMargins margins;
  bool stored = base != nullptr;
  if (stored) {
    // Planes lie lineBytes apart: with 4-byte lines plane 1 starts at byte 4.
    uint8_t* line = base + static_cast<size_t>(plane) * static_cast<size_t>(p.lineBytes);
    stored = state.run.mirrored
                 ? StoreLineMirrored(line, p.lineBytes, p.lineLead, source, lead, count, shift, p.bitsPerDot, margins)
                 : StoreLineShifted(line, p.lineBytes, source, lead, count, shift, margins);
  }
  if (!stored) {
    state.page.pageState = kPageStoreFailed;
    return 0;
  }
  record.leadBlank[plane] = state.run.alignStart ? margins.leadBlank : 0;
  record.tailBlank[plane] = margins.tailBlank;
  record.blank[plane] = margins.blank;
  // The last plane has to be stored after the others, because the blank flags of all planes are
  // read here. A plane with dots is refused, as the record has no block to keep them.
  if (!ownData && plane == p.planes - 1) {
    for (int32_t k = 0; k < p.planes; ++k) {
      if (!record.blank[k]) {
        state.page.pageState = kPageNoDataBlock;
        return 0;
      }
    }
  }
  return 1;
}

}  // namespace weftrun
