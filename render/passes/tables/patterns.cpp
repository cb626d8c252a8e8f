/*
 * Copies one pattern out of a table whose entries vary in length, so ReadPattern has to walk from
 * the first entry until the id matches. DoubleMaskValues then widens such a copy in place, leaving
 * the table untouched.
 */
#include "render/passes/tables/patterns.h"

#include "render/passes/state/fv_state.h"
#include "render/passes/tables/pass_table.h"

namespace weftrun {

bool ReadPattern(const FvEnv* env, uint32_t tableId, int32_t id, FvPattern& out) {
  out.id = id;
  out.count = 0;
  out.values.reset();
  if (id == -1) return true;
  PassTable table(env, tableId);
  const TableValues& values = table.values();
  int16_t entries = 0;
  if (!values.Value(0, entries) || entries < 0) return false;
  int64_t at = 1;
  for (int32_t e = 0; e < entries; ++e) {
    int16_t key = 0;
    int16_t count = 0;
    if (!values.Value(at, key) || !values.Value(at + 1, count) || count < 0) return false;
    if (key != id) {
      // Steps over key, count and values: from 1, an entry with two values leads to 5.
      at += 2 + count;
      continue;
    }
    if (count == 0) return false;
    FvBlock block(FvAlloc(static_cast<size_t>(count) * sizeof(uint16_t)));
    if (!block) return false;
    uint16_t* copy = block.as<uint16_t>();
    for (int32_t k = 0; k < count; ++k) {
      int16_t v = 0;
      if (!values.Value(at + 2 + k, v)) return false;
      copy[k] = static_cast<uint16_t>(v);
    }
    // The block is handed over only once its last value is read, so a short table leaves the
    // pattern empty.
    out.values = std::move(block);
    out.count = count;
    return true;
  }
  return false;
}

void DoubleMaskValues(FvPattern& masks) {
  uint16_t* values = masks.values.as<uint16_t>();
  for (int32_t k = 0; values && k < masks.count; ++k) {
    values[k] = static_cast<uint16_t>(values[k] | (values[k] << 8));
  }
}

}  // namespace weftrun
