// How far a job's passes reach: the rows a pass prints and how far the
// planes furthest behind lag. The set-up sizes the line records by them,
// the planner and the band intake walk by them.
#pragma once

#include <cstdint>

namespace weftrun {

struct FvGeometry;
struct FvState;

// The rows of a pass that print: rows0 + rows1 + rows2 + rows4.
int32_t PrintedRows(const FvGeometry& geometry);
int32_t MaxPrintedRows(const FvState& state);
// The offset of the plane furthest behind (the first of planeOrder).
int32_t LargestPlaneOffset(const FvState& state);

}  // namespace weftrun
