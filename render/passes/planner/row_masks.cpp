/*
 * Chooses the dot masks of a pass from the group's pattern and from what its lines have already
 * received. PassRowMasks takes a base mask, finds the first unfinished row and lets ChooseRowMask
 * refine the base for each slot, through the pair rule or the tables depending on the split mode.
 * The result is one mask per slot, not per row, so that one row speaks for the whole pass.
 * MarkRowMask and MarkRowSkipped then store the outcome in the rows.
 */
#include "render/passes/planner/row_masks.h"

#include "common/numeric.h"
#include "render/passes/planner/line_rings.h"
#include "render/passes/state/pass_list.h"
#include "render/passes/state/fv_state.h"

namespace weftrun {
namespace {

// The columns are the slots first, middle and last. In each row of this table and of kTriples, the
// outer two masks share no bit and together make the middle one, so two overlap passes print what
// one middle pass would.
constexpr uint16_t kPairs[4][3] = {
    {0x2222, 0xAAAA, 0x8888}, {0x1111, 0x5555, 0x4444}, {0x0C0C, 0xCCCC, 0xC0C0}, {0x0303, 0x3333, 0x3030}};
constexpr uint16_t kTriples[8][3] = {
    {0x0808, 0x8888, 0x8080}, {0x0404, 0x4444, 0x4040}, {0x0202, 0x2222, 0x2020}, {0x0101, 0x1111, 0x1010},
    {0x00C0, 0xC0C0, 0xC000}, {0x0030, 0x3030, 0x3000}, {0x000C, 0x0C0C, 0x0C00}, {0x0003, 0x0303, 0x0300}};
// These are the outer column entries of kTriples.
constexpr uint16_t kSingles[16] = {0x8080, 0x4040, 0x2020, 0x1010, 0x0808, 0x0404, 0x0202, 0x0101,
                                   0xC000, 0x3000, 0x0C00, 0x0300, 0x00C0, 0x0030, 0x000C, 0x0003};

template <size_t R>
bool Find(const uint16_t (&table)[R][3], uint16_t mask, int32_t& row, int32_t& column) {
  for (int32_t r = 0; r < static_cast<int32_t>(R); ++r) {
    for (int32_t c = 0; c < 3; ++c) {
      if (table[r][c] == mask) {
        row = r;
        column = c;
        return true;
      }
    }
  }
  return false;
}

uint16_t PairEntry(int32_t row, int32_t column, int32_t slot) {
  return kPairs[row][slot == kSlotKeep ? column : slot];
}

bool PatternValue(const FvPattern& pattern, int32_t pass, uint16_t& out) {
  if (pattern.count <= 0 || !pattern.data()) return false;
  out = pattern.data()[common::PositiveMod(pass, pattern.count)];
  return true;
}

// Aims at the dots still missing from the line. With 0x5555 printed, the complement 0xAAAA is in
// row 0, and the first slot gives 0x2222. If only half a class is printed, the opposite class is
// taken: 0x2222 belongs to 0xAAAA, whose complement 0x5555 gives 0x4444 for the last slot. On an
// untouched line, a mask outside the table stays as it is.
int32_t PairRule(uint16_t printed, bool hasRecord, uint16_t& mask, int32_t slot) {
  int32_t r = 0;
  int32_t c = 0;
  if (!hasRecord || printed == 0) {
    if (Find(kPairs, mask, r, c)) mask = PairEntry(r, c, slot);
    return 1;
  }
  if (Find(kPairs, static_cast<uint16_t>(~printed), r, c)) {
    mask = PairEntry(r, c, slot);
    return 1;
  }
  int32_t pr = 0;
  int32_t pc = 0;
  if (Find(kPairs, printed, pr, pc)) {
    const uint16_t complement = static_cast<uint16_t>(~kPairs[pr][1]);
    if (Find(kPairs, complement, r, c)) {
      mask = PairEntry(r, c, slot);
      return 1;
    }
  }
  return 0;
}

int32_t RowsPrinted(const FvGeometry& g) { return g.rows[0] + g.rows[1] + g.rows[2] + g.rows[4]; }

}  // namespace

bool PickMaskTriple(uint16_t mask, uint16_t& out, int32_t a, int32_t slot) {
  int32_t r = 0;
  int32_t c = 0;
  if (!Find(kTriples, mask, r, c)) return false;
  out = a == 0 ? kTriples[r][1] : kTriples[r][slot == kSlotKeep ? c : slot];
  return true;
}

bool PickSingleMask(uint16_t mask, uint16_t& out) {
  for (uint16_t single : kSingles) {
    if (single == mask) {
      out = mask;
      return true;
    }
  }
  return false;
}

// The raw split selects the mode unless it is -1, and it also changes which rows are counted.
// Modes 1 and 2 look at the printed dots. In other modes, groups apart from 3 and 5 follow their
// pattern by pass number alone and fail without one.
int32_t ChooseRowMask(const FvState& state, const PassRow& row, int32_t g, int32_t pass, uint16_t& mask,
                      int32_t slot) {
  if (g < 0 || g >= kPassGroups) return 0;
  const FvGeometry& geometry = state.geometry[g];
  const bool raw = geometry.splitRaw != -1;
  const int32_t mode = raw ? geometry.splitRaw : geometry.split;
  const int32_t n = raw ? RowsPrinted(geometry) : geometry.rows[1];
  // Without such rows a line is printed in one go, so the mask is full.
  if (n < 1) {
    mask = 0xFFFF;
    return 1;
  }
  const bool hasRecord = row.record != nullptr;
  const uint16_t printed = hasRecord ? row.record->printedMask : 0;
  if (mode == 1 || mode == 2) return PairRule(printed, hasRecord, mask, slot);
  const FvPattern& pattern = state.groups[g].masks;
  uint16_t v = 0;
  uint16_t picked = 0;
  if (g != 3 && g != 5) {
    if (!PatternValue(pattern, pass, v)) return 0;
    if (mode == 4) {
      if (PickMaskTriple(v, picked, 1, slot)) mask = picked;
    } else {
      mask = v;
    }
    return 1;
  }
  // Groups 3 and 5 can do without a pattern: they aim at whatever the line still lacks.
  if (!PatternValue(pattern, pass, v)) v = static_cast<uint16_t>(~printed);
  if (mode == 4) {
    // The caller's mask is the second choice, and only while it touches no printed dot. In mode 4,
    // 0x8888 becomes 0x0808 for the first slot.
    if (PickMaskTriple(v, picked, 1, slot) ||
        ((printed & mask) == 0 && PickMaskTriple(mask, picked, 1, slot))) {
      mask = picked;
      return 1;
    }
    return 0;
  }
  if (mode == 8) {
    if (PickSingleMask(v, picked)) mask = picked;
    return 1;
  }
  mask = v;
  return 1;
}

int32_t PassRowMasks(const FvState& state, const FvPageState& cursor, PassList& list, uint16_t (&masks)[3]) {
  masks[0] = masks[1] = masks[2] = 0xFFFF;
  const int32_t g = cursor.currentGroup;
  if (g < 0 || g >= kPassGroups) return 0;
  const FvGeometry& geometry = state.geometry[g];
  if (geometry.rows[1] == 0 && geometry.rows[4] == 0) return 1;
  uint16_t base = 0;
  // Group 2's pattern stands in for a missing one. With neither, only splits 1 and 2 can go on, by
  // alternating two masks: pass 0 takes evenMask and pass 1 oddMask.
  if (!PatternValue(state.groups[g].masks, cursor.groupPass, base) &&
      !PatternValue(state.groups[2].masks, cursor.groupPass, base)) {
    if (geometry.split != 1 && geometry.split != 2) return 0;
    base = common::PositiveMod(static_cast<int64_t>(cursor.groupPass) + 1, 2) == 0 ? state.oddMask : state.evenMask;
  }
  const PassRow* found = nullptr;
  const int32_t rows = RowsPrinted(geometry);
  for (int32_t i = 0; i < rows && i < list.rowCount; ++i) {
    PassRow& row = list.rows[i];
    row.record = FindLineRecord(state, row.line);
    // Finished lines are passed over, since they say nothing about which dots are still due.
    if (row.record && row.record->printedMask != 0xFFFF) {
      found = &row;
      break;
    }
  }
  if (!found) {
    masks[0] = masks[1] = masks[2] = base;
    return 1;
  }
  uint16_t middle = base;
  if (!ChooseRowMask(state, *found, g, cursor.groupPass, middle, kSlotMiddle)) return 0;
  masks[0] = masks[2] = middle;
  // When rows[0] exceeds rows[1], some rows are met by no overlap and must print all their dots at
  // once.
  masks[1] = geometry.rows[0] > geometry.rows[1] ? 0xFFFF : middle;
  // Only with rows[4] do the first and last slots get masks of their own; otherwise both keep the
  // middle choice.
  if (geometry.rows[4] > 0) {
    uint16_t first = base;
    uint16_t last = base;
    if (!ChooseRowMask(state, *found, g, cursor.groupPass, first, kSlotFirst) ||
        !ChooseRowMask(state, *found, g, cursor.groupPass, last, kSlotLast)) {
      return 0;
    }
    masks[0] = first;
    masks[2] = last;
  }
  return 1;
}

// Clears the completes flag too, because a skipped row cannot finish its line.
int32_t MarkRowSkipped(PassRow& row, uint16_t mask) {
  row.flags = (row.flags | kRowSkipped) & ~kRowCompletes;
  row.mask = mask;
  row.record = nullptr;
  return 1;
}

int32_t MarkRowMask(PassRow& row, uint16_t mask) {
  if (!row.record) return 0;
  row.flags &= ~kRowSkipped;
  row.mask = mask;
  // With 0x5555 already printed, mask 0xAAAA fills all 16 positions and completes the line. The
  // record's printedMask itself is not changed here.
  if (static_cast<uint16_t>(mask | row.record->printedMask) == 0xFFFF) {
    row.flags |= kRowCompletes;
  } else {
    row.flags &= ~kRowCompletes;
  }
  return 1;
}

}  // namespace weftrun
