// The rank route as the calibration chain drives it: started when the
// caller gives no density values, one step per resource, released with the
// chain.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/lut_records/lut_separation.h"

namespace dithra {

struct RankCalibration;

// Creates the route's record for `s` (*out, also on a failure after its
// creation) and installs the per-ink tables in its record: 0 with *nextId
// the first resource, or -1 when the caller's records give nothing to
// correct; 257 / 258.
uint32_t StartRankCalibration(LutSeparation& s, int32_t* nextId, RankCalibration** out);
// The second selection table's row for this separation, matched on a
// copy of it: 0 with *nextId the row's id; the parser's code, or 768 when
// no row matches.
uint32_t LookupRankTableId(int32_t* nextId, const LutSeparation& s, const uint8_t* data, size_t size);
// One resource of the route: sets *nextId; 0 or the step's code.
uint32_t CalibrationStep(RankCalibration* cal, const uint8_t* data, size_t size, int32_t* nextId);
// Null or a record without its own block: 0; else the release's result.
uint32_t FreeRankCalibration(RankCalibration* cal);

}  // namespace dithra
