/*
 * Works out four buffer sizes from a temporary state that is released on return. The sums run in
 * unsigned 64 bits, and the results are narrowed into a local record, which is copied to the
 * caller only when all four fit. A failure therefore leaves the caller's record as it was.
 */
#include "render/passes/pass_mode/mem_size.h"

#include <algorithm>
#include <limits>

#include "render/passes/state/fv_state.h"
#include "render/passes/state/printed_rows.h"

namespace weftrun {
namespace {

constexpr uint64_t kFixedBase = 16600;
constexpr uint64_t kLineRecordBytes = 216;
constexpr uint64_t kPassBufferSlack = 200;
constexpr uint64_t kPassBufferStep = 65536;

bool To32(uint64_t value, uint32_t& out) {
  if (value > std::numeric_limits<uint32_t>::max()) return false;
  out = static_cast<uint32_t>(value);
  return true;
}

}  // namespace

int32_t MeasureState(const BuildArgs& args, FvMemInfo& out) {
  BuildArgs sizing = args;
  // With a start of 0, fineX adds nothing to the line margin. With a print end of 0, an extra
  // record whose page end is above 0 sets useGroup4 in ReadExtra.
  sizing.startX = 0;
  sizing.printEnd = 0;
  FvStatePtr state = BuildState(sizing);
  if (!state) return 0;
  const FvParams& p = state->params;
  // Every factor is bounded by 16-bit table values or 32-bit arguments, so
  // the products stay inside 64 bits; only the results are checked.
  uint64_t maxRows = 0;
  for (const FvGeometry& g : state->geometry) maxRows = std::max(maxRows, static_cast<uint64_t>(PrintedRows(g)));
  const uint64_t planes = static_cast<uint64_t>(p.planes);
  const uint64_t lineBytes = static_cast<uint64_t>(p.lineBytes);
  const uint64_t nLines = static_cast<uint64_t>(p.interleave) * maxRows;
  const uint64_t recordBytes = planes * lineBytes + static_cast<uint64_t>(p.padBytes);
  // The padding is shared out too: a 512-byte record of four planes counts 128 bytes per plane.
  const uint64_t perPlane = recordBytes / planes;
  const int32_t passes = state->geometry[2].passesPerPosition;
  const uint64_t m = passes == 2 ? 4 : (passes == 4 || passes == 8) ? 16 : 6;
  const uint64_t fixed = recordBytes / 8 + (2 * perPlane) / 8 + recordBytes +
                         2 * (perPlane + 128 * m + 12 * (maxRows + 9 * nLines)) + kFixedBase;
  const uint64_t lineData = recordBytes * nLines + fixed;
  const uint64_t lineRecords = nLines * kLineRecordBytes + fixed + maxRows * recordBytes;
  // The buffer must hold the most demanding group in use, so the largest product of rows and bytes
  // per pass is kept. A line of 1008 bytes printed in two passes counts 504 bytes per row.
  uint64_t widest = 0;
  for (int g = 0; g < kPassGroups; ++g) {
    if (state->groups[g].passLimit == kPassLimitUnused) continue;
    const FvGeometry& geometry = state->geometry[g];
    uint64_t rows = static_cast<uint64_t>(PrintedRows(geometry)) + static_cast<uint64_t>(geometry.rows[3]);
    if (geometry.passesPerPosition <= 0) return 0;
    uint64_t groupPasses = static_cast<uint64_t>(geometry.passesPerPosition);
    uint64_t bytes = (lineBytes + groupPasses - 1) / groupPasses;
    widest = std::max(widest, rows * bytes);
  }
  // Rounds up to whole steps: 4 planes x 64 rows x 102 bytes + 200 = 26312 takes one step, 65536.
  const uint64_t passBuffer = (planes * widest + kPassBufferSlack + kPassBufferStep - 1) / kPassBufferStep * kPassBufferStep;
  FvMemInfo info{};
  if (!To32(lineData, info.lineData) || !To32(lineRecords, info.lineRecords) || !To32(fixed, info.fixed) ||
      !To32(passBuffer, info.passBuffer)) {
    return 0;
  }
  out = info;
  return 1;
}

}  // namespace weftrun
