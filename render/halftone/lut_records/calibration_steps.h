// The calibration as the separation's stage machine calls it after the ink
// curves: the caller's curve item, or a chain of calibration resources that
// the chain object walks. Every resource comes with its real size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/file_item_data.h"
#include "render/halftone/lut_records/lut_separation.h"

namespace dithra {

class CalibrationSteps {
 public:
  // The caller's curve item (its bytes and their count) applied to
  // `curves`: 0 done, 1 bad header or size, 2 bad field, 3 memory failure.
  virtual uint32_t ApplyCalibrationItem(InkCurveSet& curves, const common::FileItemData* item) = 0;
  // Starts the calibration of `s`: *chain (possibly null) and *nextId (a
  // calibration resource, or -1); 0 or a result code.
  virtual uint32_t LoadCalibration(LutSeparation& s, int32_t* nextId, CalibrationChain** chain) = 0;
  // One calibration resource of `size` bytes: sets *nextId; 0 or a result
  // code (a failing step has released the chain).
  virtual uint32_t CalibrationChainStep(CalibrationChain* chain, const uint8_t* data, size_t size,
                                        int32_t* nextId) = 0;
  // Releases the chain (null is fine): 0 or a result code.
  virtual uint32_t EndCalibrationChain(CalibrationChain* chain) = 0;

 protected:
  ~CalibrationSteps() = default;
};

}  // namespace dithra
