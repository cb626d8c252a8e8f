/*
 * Replaces an alias id by one of the alternatives listed for it. The table is a chain of entries,
 * each a key, a kind, a count and the alternatives, walked until the key fits. The state's choice,
 * narrowed by the kind, becomes a position in the list that starts at 1.
 */
#include "render/passes/tables/mode_alias.h"

#include "render/passes/state/fv_state.h"
#include "render/passes/tables/pass_table.h"

namespace weftrun {
namespace {

constexpr int32_t kKindAny = -1;
constexpr int32_t kKindLow = 3;    // the low 2-bit field
constexpr int32_t kKindHigh = 12;  // the high 2-bit field

// The choice after the entry's kind; false for an unknown kind.
bool DeriveChoice(int32_t choice, int32_t kind, uint16_t choiceMode, int32_t& out) {
  // In this mode the choice holds two 2-bit fields and the kind is their mask: 5 is binary 0101,
  // so kind 3 gives 1 and kind 12 gives 4 >> 2 = 1.
  if (choiceMode == 1) {
    choice &= kind;
    if (kind == kKindAny || kind == kKindLow) {
      out = choice;
    } else if (kind == kKindHigh) {
      out = choice >> 2;
    } else {
      return false;
    }
    return true;
  }
  if (kind == kKindAny) {
    out = choice;
  } else if (kind == kKindLow) {
    // The result runs 1, 2, 3 and starts again: 4 gives 1, and 6, with remainder 0, gives 3.
    out = choice % 3;
    if (out == 0) out = 3;
  } else if (kind == kKindHigh) {
    out = choice / 3 + 1;
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool ResolveModeAlias(FvState& state, const FvEnv* env, uint32_t tableId, int32_t& id) {
  PassTable table(env, tableId);
  const TableValues& values = table.values();
  int16_t entries = 0;
  if (!values.Value(0, entries) || entries < 0) return false;
  int64_t at = 1;
  for (int32_t e = 0; e < entries; ++e) {
    int16_t key = 0;
    int16_t kind = 0;
    int16_t count = 0;
    if (!values.Value(at, key) || !values.Value(at + 1, kind) || !values.Value(at + 2, count) || count < 0) {
      return false;
    }
    if (key != id) {
      at += 3 + count;
      continue;
    }
    int16_t last = 0;
    if (count == 0 || !values.Value(at + 2 + count, last)) return false;  // the whole entry is there
    FvParams& p = state.params;
    int32_t choice = p.choice;
    // A choice of -1 means none was made. The default 5 puts a 1 in both 2-bit fields; in the
    // other mode 1 is the first choice.
    if (choice == -1) choice = p.choiceMode == 1 ? 5 : 1;
    p.choice = static_cast<int16_t>(choice);
    int32_t derived = 0;
    if (!DeriveChoice(choice, kind, p.choiceMode, derived)) return false;
    // A position outside the list falls back to the first alternative, which exists because a
    // count of 0 was refused above.
    if (derived < 1 || derived > count) derived = 1;
    int16_t alternative = 0;
    if (!values.Value(at + 3 + (derived - 1), alternative)) return false;
    p.choice = static_cast<int16_t>(derived);
    id = alternative;
    return true;
  }
  return false;
}

}  // namespace weftrun
