/*
 * Forwards calibration calls to the free functions of the same names in this namespace, adding no
 * state, checks or conversion, so results come back unchanged.
 */
#include "render/halftone/calibration/calibration_readers.h"

#include "render/halftone/calibration/calibration_chain_ops.h"
#include "render/halftone/calibration/compose_curves.h"

namespace dithra {

uint32_t CalibrationReaders::ApplyCalibrationItem(InkCurveSet& curves, const common::FileItemData* item) {
  // The dithra:: prefix is needed: the bare name would find this member first and call itself
  // without end.
  return dithra::ApplyCalibrationItem(curves, item);
}

uint32_t CalibrationReaders::LoadCalibration(LutSeparation& s, int32_t* nextId, CalibrationChain** chain) {
  return dithra::LoadCalibration(s, nextId, chain);
}

uint32_t CalibrationReaders::CalibrationChainStep(CalibrationChain* chain, const uint8_t* data, size_t size,
                                                  int32_t* nextId) {
  return dithra::CalibrationChainStep(chain, data, size, nextId);
}

uint32_t CalibrationReaders::EndCalibrationChain(CalibrationChain* chain) { return dithra::EndCalibrationChain(chain); }

}  // namespace dithra
