#include "render/passes/tables/plane_offsets.h"

#include <limits>
#include <utility>

#include "render/passes/state/fv_state.h"
#include "render/passes/tables/pass_table.h"

namespace weftrun {
namespace {

constexpr int kFirstOffsetColumn = 2;

// Descending by offset; a swap only when the later plane's offset is larger,
// so equal offsets keep their plane order.
void OrderPlanes(FvParams& p) {
  int32_t planes = p.planes;
  for (int32_t i = 0; i < kMaxPlanes; ++i) p.planeOrder[i] = i;
  for (int32_t pass = 0; pass + 1 < planes; ++pass) {
    for (int32_t i = 0; i + 1 < planes - pass; ++i) {
      if (p.planeOffset[p.planeOrder[i + 1]] > p.planeOffset[p.planeOrder[i]]) {
        std::swap(p.planeOrder[i], p.planeOrder[i + 1]);
      }
    }
  }
}

}  // namespace

bool ReadPlaneOffsets(FvState& state, const FvEnv* env) {
  FvParams& p = state.params;
  for (int32_t& offset : p.planeOffset) offset = 0;
  if (p.offsetRow < 0) {
    OrderPlanes(p);
    return true;
  }
  PassTable table(env, kPlaneOffsetTableId);
  const TableValues& values = table.values();
  int16_t length = 0;
  int16_t base = 0;
  if (!values.Value(0, length) || length < kMinPlaneOffsetRow) return false;
  if (!values.RowValue(p.offsetRow, length, 0, base) || base <= 0) return false;
  for (int32_t plane = 0; plane < kMaxPlanes; ++plane) {
    int16_t offset = 0;
    if (!values.RowValue(p.offsetRow, length, kFirstOffsetColumn + plane, offset)) return false;
    // Lines at resY; the same rule below the base resolution (truncating).
    p.planeOffset[plane] = static_cast<int32_t>(static_cast<int64_t>(offset) * p.resY / base);
  }
  OrderPlanes(p);
  return true;
}

}  // namespace weftrun
