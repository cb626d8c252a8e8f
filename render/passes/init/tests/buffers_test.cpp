// The line records of a state: how many the rings get for the rows of a pass,
// the interleave and the planes' lag.
#include <gtest/gtest.h>

#include <cstdint>

#include "render/passes/init/init_state.h"
#include "render/passes/state/fv_state.h"

namespace {

using namespace weftrun;

// One ring per line phase (k = interleave); each holds a record per printed
// row of the largest pass and ceil(offset / k) more for the lines the planes
// furthest behind still need: k x (rows + ceil(offset / k)) in all.
TEST(LineRecords, KRingsOfThePassRowsAndTheLaggingLines) {
  struct Row {
    const char* name;
    int32_t rows, offset, k;
    int32_t records;
  };
  const Row rows[] = {
      {"no lag", 64, 0, 1, 64},                // 1 x (64 + 0)
      {"lag 2, one ring", 32, 2, 1, 34},       // 1 x (32 + 2)
      {"lag 1, interleave 2", 32, 1, 2, 66},   // 2 x (32 + 1)
      {"lag 2, interleave 2", 32, 2, 2, 66},   // 2 x (32 + 1)
      {"lag 3, interleave 2", 32, 3, 2, 68},   // 2 x (32 + 2)
      {"lag 5, interleave 4", 16, 5, 4, 72},   // 4 x (16 + 2)
      {"lag 8, interleave 4", 16, 8, 4, 72},   // 4 x (16 + 2)
      {"lag 1, interleave 8", 8, 1, 8, 72},    // 8 x (8 + 1)
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FvStatePtr state = NewState();
    ASSERT_TRUE(state);
    FvParams& p = state->params;
    p.interleave = row.k;
    p.planes = 4;
    p.lineBytes = 8;
    state->geometry[2].rows[0] = row.rows;
    // Plane 3 stands furthest behind and heads the plane order.
    p.planeOffset[3] = row.offset;
    const int32_t order[4] = {3, 0, 1, 2};
    for (int32_t i = 0; i < 4; ++i) p.planeOrder[i] = order[i];
    ASSERT_EQ(AllocateBuffers(*state), 1);
    EXPECT_EQ(state->lineRecordCount, row.records);
  }
}

}  // namespace
