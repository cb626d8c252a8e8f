/*
 * Reads a counted list of 16-bit values and stores each one by its position as a feature of the
 * state. The whole list goes into a local array first, so a missing or short table leaves the
 * state untouched; only then are the features reset and overwritten.
 */
#include "render/passes/tables/feature_list.h"

#include "render/passes/state/fv_state.h"
#include "render/passes/tables/pass_table.h"

namespace weftrun {
namespace {

constexpr int16_t kExtendedColourValue = 12;

void Store(FvState& state, int feature, int16_t v) {
  FvFeatures& f = state.features;
  int32_t set = v != 0 ? 1 : 0;
  switch (feature) {
    // Only the value 12 turns this on; other nonzero values leave it off.
    case 0: f.extendedColour = v == kExtendedColourValue ? 1 : 0; break;
    case 1: f.crAfterPlane = set; break;
    case 2:
      f.offsetCommand = set;
      // The aligned start is the opposite of the offset command: a nonzero value sets one and
      // clears the other.
      state.run.alignStart = v == 0 ? 1 : 0;
      break;
    case 3: f.extendedRaster = set; break;
    case 4: f.absolutePosition = set; break;
    case 5: f.longAdvance = set; break;
    case 6: f.fullResolutionX = set; break;
    case 7: f.passMarkMode = v; break;
    case 8: f.idCommandKind = v; break;
    case 9: f.offsetAtStart = set; break;
    case 10: f.directionCommand = set; break;
    case 11: f.colourCodeSet = v; break;
    default: break;
  }
}

}  // namespace

bool ReadPassFeatureList(FvState& state, const FvEnv* env) {
  PassTable table(env, kFeatureListId);
  const TableValues& values = table.values();
  int16_t count = 0;
  if (!values.Value(0, count) || count < 0 || count > kMaxFeatures) return false;
  int16_t read[kMaxFeatures] = {};
  for (int k = 0; k < count; ++k) {
    if (!values.Value(1 + k, read[k])) return false;
  }
  state.features = FvFeatures{};
  // Covers a list of fewer than three values, for which Store never reaches the case that sets
  // alignStart.
  state.run.alignStart = 1;
  for (int k = 0; k < count; ++k) Store(state, k, read[k]);
  return true;
}

}  // namespace weftrun
