/*
 * Turns a kind number and its data block into meter state, and answers the questions that painting
 * asks of that state. ApplyInkMeterKind stores the kind, handles the kinds that need no block
 * itself and hands the rest to ApplyWithBlock. The values array is shared by these paths: entry 0
 * is an ink id or cartridge type, the others are levels. Kinds 0, 5, 9, 13 and 28 set up entry 0
 * and the module; later kinds that work by chamber, id or slot rely on what was stored, so the
 * set-up has to come first.
 */
#include "ui/controls/ink_meter/ink_meter_state.h"

#include <algorithm>

namespace controls {
namespace {

bool InRange(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

// Chambers of a cartridge: 6 when the state's type is 7, else 5.
int ChamberSlots(const InkMeterState& state) { return state.values[0] == 7 ? 6 : 5; }

bool IsValidSlot(const InkMeterState& state, int32_t slot) { return InRange(slot, 1, state.inkIds); }

// Starts at 1 because entry 0 is an id or type, not a level.
void ClampLevels(InkMeterState& state) {
  for (int i = 1; i <= state.inkIds; ++i) state.values[i] = std::clamp(state.values[i], 0, 100);
}

// These are the kinds with a block except 26, which brings a colour and no levels.
bool ClampsAfter(int32_t kind) {
  switch (kind) {
    case 0: case 1: case 5: case 6: case 7: case 9: case 10: case 11:
    case 13: case 14: case 15: case 18: case 19: case 20:
    case 28: case 29: case 30: case 32: case 33:
      return true;
    default:
      return false;
  }
}

// The count comes from the state's type, so that has to be stored first: type 7 copies entries 2
// to 7, other types 2 to 6.
void CopyChambers(InkMeterState& state, const InkMeterBlock& block) {
  int n = ChamberSlots(state);
  for (int i = 2; i <= 1 + n; ++i) state.values[i] = block.values[i];
}

void FillChambers(InkMeterState& state, int32_t level) {
  int n = ChamberSlots(state);
  for (int i = 2; i <= 1 + n; ++i) state.values[i] = level;
}

void SetAlert(InkMeterState& state, const InkMeterBlock& block) {
  state.alert = block.parameter2;
  state.alertIsError = block.parameter3;
}

// Kinds 13 to 16 and 18; the gauge kinds 28 to 32 run the same steps.
void ApplySlotKind(InkMeterState& state, int32_t slotKind, const InkMeterBlock& block) {
  if (slotKind == 13) {
    // Set-up reads the slot from the block and refuses a bad one before writing its fields; the
    // later kinds use the stored slot and ignore block.slot.
    if (!IsValidSlot(state, block.slot)) return;
    state.values[0] = block.values[0];
    state.values[block.slot] = 0;
    state.module = block.module;
    state.slot = block.slot;
    state.heightPercent = block.parameter1;
    state.bottomAlign = block.parameter2;
    state.notifyId = block.parameter3;
    return;
  }
  if (!IsValidSlot(state, state.slot)) return;
  switch (slotKind) {
    case 14:
      state.values[state.slot] = block.values[state.slot];
      break;
    case 15:
      state.values[state.slot] = block.values[state.slot];
      state.showPercentage = block.parameter2;
      break;
    case 16:
      state.values[state.slot] = 0;
      break;
    case 18:
      state.values[state.slot] = block.values[state.slot];
      SetAlert(state, block);
      break;
    default:
      break;
  }
}

void ApplyWithBlock(InkMeterState& state, int32_t kind, const InkMeterBlock& block) {
  switch (kind) {
    case 0:
      state.values[0] = block.values[0];
      state.module = block.module;
      state.values[1] = 0;
      break;
    case 1:
      state.values[1] = block.values[1];
      break;
    case 5:
      // A refused type returns before the clamp, with the old type, module and levels kept.
      if (!IsValidCartridgeType(block.values[0])) return;
      state.values[0] = block.values[0];
      state.module = block.module;
      for (int i = 2; i <= 7; ++i) state.values[i] = 0;
      break;
    case 6:
      CopyChambers(state, block);
      break;
    case 7:
      // Only types 2 and 3 take chamber levels from the block; others get 5 throughout, so type 4
      // ends up with 5 in entries 2 to 6.
      if (state.values[0] == 2 || state.values[0] == 3) {
        CopyChambers(state, block);
      } else {
        FillChambers(state, 5);
      }
      break;
    case 9:
      if (!IsValidInkId(state, block.values[0])) return;
      state.values[0] = block.values[0];
      state.module = block.module;
      state.values[state.values[0]] = 0;
      break;
    case 10:
    case 11:
      if (!IsValidInkId(state, state.values[0])) return;
      state.values[state.values[0]] = block.values[state.values[0]];
      break;
    case 13: case 14: case 15: case 18:
      ApplySlotKind(state, kind, block);
      break;
    case 19:
      state.values[1] = block.values[1];
      SetAlert(state, block);
      break;
    case 20:
      CopyChambers(state, block);
      SetAlert(state, block);
      break;
    case 26:
      state.background = static_cast<uint32_t>(block.values[0]);
      state.backgroundSet = 1;
      break;
    case 28: case 29: case 30: case 32:
      // 28, 29 and 30 become 13, 14 and 15 by the subtraction; 32 breaks the pattern and becomes
      // 18.
      ApplySlotKind(state, kind == 32 ? 18 : kind - 15, block);
      break;
    case 33:
      // The slot's level and showPercentage change only with a valid stored slot; values[1] and
      // the alert are taken either way.
      if (IsValidSlot(state, state.slot)) {
        state.values[state.slot] = block.values[state.slot];
        state.alert = block.parameter2;
        state.showPercentage = 0;
        state.alertIsError = block.parameter3;
      }
      state.values[1] = block.values[1];
      SetAlert(state, block);
      break;
    default:
      break;
  }
  if (ClampsAfter(kind)) ClampLevels(state);
}

}  // namespace

InkMeterState NewInkMeterState(int inkIds) {
  InkMeterState state;
  // Any count other than 12 becomes 14, which keeps ids inside the 15-entry colour table of
  // InkColourOf.
  state.inkIds = inkIds == 12 ? 12 : 14;
  return state;
}

// Has to agree with ApplyWithBlock: a kind reported as kNone is dropped by ApplyInkMeterKind
// before its block is read.
InkMeterBlockForm BlockFormOf(int32_t kind) {
  switch (kind) {
    case 0: case 5: case 9:
      return InkMeterBlockForm::kShort;
    case 26:
      return InkMeterBlockForm::kColour;
    case 1: case 6: case 7: case 10: case 11: case 13: case 14: case 15: case 18: case 19: case 20:
    case 28: case 29: case 30: case 32: case 33:
      return InkMeterBlockForm::kFull;
    default:
      return InkMeterBlockForm::kNone;
  }
}

void ApplyInkMeterKind(InkMeterState& state, int32_t kind, const InkMeterBlock* block) {
  // Written first, so the kind changes and the meter is enabled again even when the block turns
  // out to be null or refused.
  state.kind = kind;
  state.enabled = 1;
  switch (kind) {
    case 2:
      state.values[1] = 5;
      return;
    case 3:
      state.values[1] = 0;
      return;
    case 8:
      FillChambers(state, 0);
      return;
    case 12:
      if (IsValidInkId(state, state.values[0])) state.values[state.values[0]] = 0;
      return;
    case 16: case 31:
      if (IsValidSlot(state, state.slot)) state.values[state.slot] = 0;
      return;
    case 17:
      state.showPercentage = 0;
      return;
    case 27:
      state.lightBlack = 1;
      return;
    default:
      break;
  }
  if (BlockFormOf(kind) == InkMeterBlockForm::kNone || block == nullptr) return;
  ApplyWithBlock(state, kind, *block);
}

void SetInkMeterEnabled(InkMeterState& state, bool enabled) {
  state.enabled = enabled ? 1 : 0;
  // Disabling loses the levels; setting enabled again does not bring them back, so a new kind has
  // to supply them.
  if (!enabled) {
    for (int i = 1; i <= state.inkIds; ++i) state.values[i] = 0;
  }
}

// Tells DisplayedLevel where to look: entry 1, the lowest chamber, the entry named by values[0],
// or the entry named by slot. Kinds such as 4 and 17 have no level and show 0.
InkLevelClass LevelClassOf(int32_t kind) {
  if (InRange(kind, 0, 3) || kind == 19) return InkLevelClass::kSingle;
  if (InRange(kind, 5, 8) || kind == 20) return InkLevelClass::kCartridge;
  if (InRange(kind, 9, 12)) return InkLevelClass::kById;
  if (InRange(kind, 13, 16) || kind == 18 || InRange(kind, 28, 33)) return InkLevelClass::kBySlot;
  return InkLevelClass::kNone;
}

InkPainter PainterOf(int32_t kind) {
  if (InRange(kind, 0, 3) || InRange(kind, 9, 16) || kind == 18 || kind == 19) return InkPainter::kTank;
  if (InRange(kind, 5, 8) || kind == 20) return InkPainter::kChambers;
  if (InRange(kind, 28, 33)) return InkPainter::kGauge;
  return InkPainter::kNone;
}

bool IsCheckered(int32_t kind) { return kind == 18 || kind == 19 || kind == 20; }

bool IsValidInkId(const InkMeterState& state, int32_t id) { return InRange(id, 1, state.inkIds); }

bool IsValidCartridgeType(int32_t type) { return InRange(type, 2, 8); }

int32_t DisplayedLevel(const InkMeterState& state) {
  const int32_t* levels = state.values;
  switch (LevelClassOf(state.kind)) {
    case InkLevelClass::kSingle:
      return levels[1];
    case InkLevelClass::kCartridge: {
      int32_t t = state.values[0];
      // Types 2 and 3 pair entries three apart: type 2 compares 2 and 5, type 3 compares 3 and 6.
      if (t == 2 || t == 3) return std::min(levels[t], levels[t + 3]);
      // The other types scan from entry 2 to `last` for the lowest: type 4 reads 2 to 4, types 5
      // and 8 read 2 to 5, type 7 reads 2 to 7.
      int32_t last = (t == 5 || t == 8) ? 5 : std::min(t, state.inkIds);
      int32_t level = levels[2];
      for (int i = 3; i <= last; ++i) level = std::min(level, levels[i]);
      return level;
    }
    case InkLevelClass::kById:
      return IsValidInkId(state, state.values[0]) ? levels[state.values[0]] : 0;
    case InkLevelClass::kBySlot:
      return IsValidSlot(state, state.slot) ? levels[state.slot] : 0;
    case InkLevelClass::kNone:
      break;
  }
  return 0;
}

bool IsAlertBadge(const InkMeterState& state) {
  switch (state.kind) {
    case 18: case 19: case 20: case 32: case 33:
      return state.alert != 0;
    default:
      return false;
  }
}

InkBadge BadgeOf(const InkMeterState& state) {
  if (!state.enabled) return InkBadge::kNone;
  switch (state.kind) {
    case 2: case 7: case 11: case 15: case 30:
      return InkBadge::kWarning;
    case 3: case 8: case 12: case 16: case 31:
      return InkBadge::kError;
    default:
      break;
  }
  if (IsAlertBadge(state)) return state.alertIsError ? InkBadge::kError : InkBadge::kWarning;
  return InkBadge::kNone;
}

// StripPlacement uses this to start the badge 15 pixels lower, leaving room for the strip above
// it.
bool IsWarningKindW(const InkMeterState& state) {
  switch (state.kind) {
    case 2: case 7: case 11: case 15: case 30:
      return true;
    case 33:
      return state.alert != 0 && state.alertIsError == 0;
    default:
      return false;
  }
}

// Kind 7 shows a figure just for types 2 and 3, the ones whose levels ApplyWithBlock copies
// instead of setting them to 5.
bool WantsPercentStrip(const InkMeterState& state) {
  if (state.showPercentage == 0) return false;
  switch (state.kind) {
    case 7:
      return state.values[0] == 2 || state.values[0] == 3;
    case 11: case 15: case 30:
      return true;
    default:
      return false;
  }
}

uint32_t InkColourOf(const InkMeterState& state) {
  InkLevelClass levelClass = LevelClassOf(state.kind);
  if (levelClass != InkLevelClass::kById && levelClass != InkLevelClass::kBySlot &&
      PainterOf(state.kind) != InkPainter::kGauge) {
    return Rgb(0, 0, 0);
  }
  static constexpr uint32_t kColours[15] = {
      0,                Rgb(0, 0, 0),       Rgb(0, 255, 255),   Rgb(255, 0, 255), Rgb(255, 255, 0),
      Rgb(128, 255, 255), Rgb(255, 128, 255), Rgb(128, 128, 0), Rgb(128, 128, 128), Rgb(255, 0, 80),
      Rgb(80, 0, 255),  Rgb(192, 192, 192), Rgb(196, 196, 196), Rgb(255, 150, 0), Rgb(60, 255, 0)};
  int32_t id = state.values[0];
  // The check keeps the index in range and off entry 0, a filler since ids start at 1.
  if (!IsValidInkId(state, id)) return Rgb(0, 0, 0);
  if (id == 1 && state.kind == 18 && state.lightBlack) return Rgb(192, 192, 192);
  return kColours[id];
}

ChamberLayout ChambersOf(int32_t cartridgeType) {
  constexpr uint32_t c = Rgb(0, 255, 255), lc = Rgb(128, 255, 255), m = Rgb(255, 0, 255),
                     lm = Rgb(255, 128, 255), y = Rgb(255, 255, 0), k = Rgb(0, 0, 0), dy = Rgb(128, 128, 0);
  // 34 * 3 and 17 * 6 exceed 100, yet rounding down can still leave a gap: width 10 at 34 % gives
  // 3, 6, 9, so lastReachesEnd carries the last chamber to 10.
  switch (cartridgeType) {
    case 2: return {2, {c, lc}, 50, false};
    case 3: return {2, {m, lm}, 50, false};
    case 4: return {3, {c, m, y}, 34, true};
    case 5: return {4, {c, y, k, m}, 25, false};
    case 6: return {5, {c, lc, m, lm, y}, 20, false};
    case 7: return {6, {c, lc, m, lm, dy, y}, 17, true};
    case 8: return {4, {k, m, c, y}, 25, false};
    default: return {};
  }
}

}  // namespace controls
