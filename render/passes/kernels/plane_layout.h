// The horizontal layout of one plane of a pass: the bytes of its rows that
// carry dots (from the stored margins), the dot position they start at, and
// whether packing them pays.
#pragma once

#include <cstdint>
#include <limits>

namespace weftrun {

struct FvState;
struct PassList;

// Sets the list's startByte, tailBytes and widthBytes for `plane` (-1: no
// plane) and the position in dots; returns widthBytes times the pass's row
// count, or -1 when the start cannot be aligned to the position unit.
int64_t PassPlaneExtent(FvState& state, PassList& list, int32_t plane, int32_t& position);
// PassPlaneExtent and the choice of compression.
int64_t PassPlaneLayout(FvState& state, PassList& list, int32_t plane, int32_t& position);
// The packed size of the plane's rows (blank rows costed without reading);
// counting stops once it reaches `limit` (what is known then is enough: the
// rows do not pack below it).
int64_t RunLengthSize(FvState& state, PassList& list, int32_t plane, int64_t limit = std::numeric_limits<int64_t>::max());

}  // namespace weftrun
