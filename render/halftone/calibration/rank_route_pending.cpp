// The rank route waits for the readers of the caller's rank records and the
// model's ic_data text: until they exist, a separation that would take it
// is refused with 768, never run half-way.
#include "render/halftone/calibration/rank_route.h"

#include "render/halftone/support/result_codes.h"

namespace dithra {

uint32_t StartRankCalibration(LutSeparation&, int32_t* nextId, RankCalibration** out) {
  *nextId = -1;
  *out = nullptr;
  return kBadData;
}

uint32_t CalibrationStep(RankCalibration*, const uint8_t*, size_t, int32_t* nextId) {
  *nextId = -1;
  return kBadData;
}

uint32_t FreeRankCalibration(RankCalibration*) { return kOk; }

}  // namespace dithra
