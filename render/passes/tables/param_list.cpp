/*
 * Reads the pass parameter table into the run state, giving a default to each parameter the
 * table's count leaves out. It depends on the resolutions, layout flag, bits per dot and run flags
 * being set beforehand. The table values are all fetched before the first field is written, but a
 * distance that fails to scale returns in the middle, with the earlier fields already changed.
 */
#include "render/passes/tables/param_list.h"

#include <algorithm>
#include <limits>

#include "render/passes/state/fv_state.h"
#include "render/passes/tables/pass_table.h"

namespace weftrun {
namespace {

constexpr int32_t kInchUnit = 360;

bool ScaleOffset(int16_t value, uint16_t resY, int16_t& out) {
  int32_t lines = 0;
  if (!ScaleFrom360(value, resY, lines)) return false;
  if (lines < std::numeric_limits<int16_t>::min() || lines > std::numeric_limits<int16_t>::max()) return false;
  out = static_cast<int16_t>(lines);
  return true;
}

}  // namespace

bool ScaleFrom360(int32_t value, uint16_t resY, int32_t& lines) {
  if (resY == 0) return false;
  // Both ratios are whole-number divisions, so a resolution that is no multiple or divisor of 360
  // is approximated: at 300, 360 / 300 is 1 and 10 stays 10; at 1000, 1000 / 360 is 2 and 10
  // becomes 20.
  if (resY < kInchUnit) {
    lines = value / (kInchUnit / resY);
  } else {
    lines = value * (resY / kInchUnit);
  }
  return true;
}

bool ReadPassParamList(FvState& state, const FvEnv* env) {
  PassTable table(env, kParamListId);
  const TableValues& values = table.values();
  int16_t count = 0;
  if (!values.Value(0, count) || count < 0) return false;
  int given = std::min<int>(count, kMaxParams);
  int16_t v[kMaxParams] = {};
  for (int k = 0; k < given; ++k) {
    if (!values.Value(1 + k, v[k])) return false;
  }
  FvParams& p = state.params;
  FvRunFlags& run = state.run;
  const uint16_t resY = p.resY;
  const bool extended = p.extendedLayout != 0;

  run.compressThreshold = given > 0 ? static_cast<int8_t>(v[0] & 0xFF) : kDefaultCompressThreshold;
  p.topOffset = 0;
  if (given > 1 && !ScaleOffset(v[1], resY, p.topOffset)) return false;
  p.bottomOffset = 0;
  // Parameters 2 and 3 come as a pair: the one for the page with a bottom group.
  if (given > 3 && !ScaleOffset(run.useGroup4 ? v[3] : v[2], resY, p.bottomOffset)) return false;
  p.choiceMode = given > 4 ? static_cast<uint16_t>(v[4]) : 1;
  // Has to follow parameter 1, whose topOffset it replaces in the extended layout.
  if (given > 5 && extended && !ScaleOffset(v[5], resY, p.topOffset)) return false;
  p.printStart = 0;
  if (given > 6 && extended && !ScaleFrom360(v[6], resY, p.printStart)) return false;
  p.modeTable = given > 7 ? v[7] : 0;
  p.offsetRow = given > 8 ? v[8] : -1;
  if (given > 9 && run.edgeMode != 0) run.edgeMode = static_cast<uint16_t>(v[9]);
  p.param10 = given > 10 ? v[10] : 0;
  p.shiftRes = given > 11 ? static_cast<uint16_t>(v[11]) : p.resX;
  p.shiftLimit = (given > 12 && run.hasPlaneShifts) ? v[12] * p.bitsPerDot : 0;
  return true;
}

}  // namespace weftrun
