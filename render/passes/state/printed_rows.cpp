/*
 * Sums the printing rows of a pass group, takes the largest sum over the state's groups, and looks
 * up the offset of the first plane in planeOrder.
 */
#include "render/passes/state/printed_rows.h"

#include "render/passes/state/fv_state.h"

namespace weftrun {

int32_t PrintedRows(const FvGeometry& g) { return g.rows[0] + g.rows[1] + g.rows[2] + g.rows[4]; }

int32_t MaxPrintedRows(const FvState& state) {
  int32_t most = 0;
  for (const FvGeometry& g : state.geometry) most = PrintedRows(g) > most ? PrintedRows(g) : most;
  return most;
}

int32_t LargestPlaneOffset(const FvState& state) {
  int32_t first = state.params.planeOrder[0];
  // An index outside 0 to kMaxPlanes - 1 gives 0 instead of a read beyond planeOffset.
  return first >= 0 && first < kMaxPlanes ? state.params.planeOffset[first] : 0;
}

}  // namespace weftrun
