/*
 * Runs a separation's calibration as a chain fed one resource at a time. LoadCalibration picks the
 * density route if the caller supplied measured values, otherwise the rank route, and names the
 * first resource. The caller passes each resource to CalibrationChainStep until the next id is
 * kChainEnd, then calls EndCalibrationChain.
 */
#include "render/halftone/calibration/calibration_chain_ops.h"

#include "render/halftone/calibration/density_route.h"
#include "render/halftone/calibration/rank_route.h"
#include "render/halftone/support/param_list.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

// Releases the route's record and the chain, keeping the first failure.
uint32_t Release(CalibrationChain* chain) {
  // The rank record goes first, because its pointer lives in the chain's own block.
  uint32_t code = kOk;
  if (chain->route == kRouteRank) code = FreeRankCalibration(chain->rank);
  const uint32_t own = HtMemRelease(chain->ownBlock);
  return code != kOk ? code : own;
}

}  // namespace

uint32_t LoadCalibration(LutSeparation& s, int32_t* nextId, CalibrationChain** out) {
  *nextId = kChainEnd;
  *out = nullptr;
  if (!s.record) return kBadArgument;
  // No INK-ID: the row asks for no calibration, whatever the base.
  if (s.calibrationId == kNoCodeId || s.calibrationBase + s.calibrationId == kNoCodeId) return kOk;
  MemBlock block = nullptr;
  void* address = nullptr;
  const uint32_t code = HtMemAllocLocked(sizeof(CalibrationChain), 1, &block, &address);
  if (code != kOk) return code;
  auto* chain = static_cast<CalibrationChain*>(address);
  // The chain keeps its own block handle, so Release needs only the chain pointer; this must be
  // set before any early exit below.
  chain->ownBlock = block;
  chain->record = s.record;
  // This points into the separation's record, which must therefore outlive the chain's use of it.
  chain->calibrated = &s.record->calibrated;

  const auto* values = static_cast<const uint8_t*>(FindParamItem(&s.sep, kDensityItemValuesId));
  if (values) {
    chain->route = kRouteDensity;
    if (StartDensityCalibration(*chain, s, values) != kOk) {
      Release(chain);
      return kBadArgument;
    }
    // Measured values that are all zero count as no calibration: success, with no chain and no
    // resource to read.
    if (AllValuesZero(chain->density)) {
      Release(chain);
      return kOk;
    }
    *nextId = kHlcBlockId;
    *out = chain;
    return kOk;
  }
  chain->route = kRouteRank;
  const uint32_t rank = StartRankCalibration(s, nextId, &chain->rank);
  // The start may already have written an id, so it is reset; whatever the rank route's code, the
  // caller gets kBadArgument.
  if (rank != kOk) {
    *nextId = kChainEnd;
    Release(chain);
    return kBadArgument;
  }
  if (*nextId == kChainEnd) {
    Release(chain);
    return kOk;
  }
  *out = chain;
  return kOk;
}

uint32_t CalibrationChainStep(CalibrationChain* chain, const uint8_t* data, size_t size, int32_t* nextId) {
  *nextId = kChainEnd;
  if (!chain) return kBadArgument;
  if (!data) {
    Release(chain);
    return kBadArgument;
  }
  uint32_t code = kOk;
  switch (chain->route) {
    case kRouteNone: return kOk;
    case kRouteRank: code = CalibrationStep(chain->rank, data, size, nextId); break;
    case kRouteDensity: code = DensityCalibrationStep(*chain, data, size, nextId) == kOk ? kOk : kBadData; break;
    default: code = kBadArgument; break;
  }
  // After a failure the caller's pointer is dead and must not be passed to EndCalibrationChain. A
  // successful step keeps the chain, even when it returns kChainEnd.
  if (code != kOk) {
    *nextId = kChainEnd;
    Release(chain);
  }
  return code;
}

uint32_t EndCalibrationChain(CalibrationChain* chain) { return chain ? Release(chain) : kOk; }

}  // namespace dithra
