// The readers the lookup-table separation's stage machine calls beyond its
// own (selection table, colour tables): one interface per reader family.
// The library wires in what is built; tests wire in recording fakes.
#pragma once

#include "render/halftone/lut_records/calibration_steps.h"
#include "render/halftone/lut_records/icc_profile_steps.h"
#include "render/halftone/lut_records/ink_curve_steps.h"
#include "render/halftone/lut_records/ink_grid_steps.h"

namespace dithra {

struct LutReaders {
  IccProfileSteps& icc;
  InkCurveSteps& inkCurves;
  InkGridSteps& inkGrid;
  CalibrationSteps& calibration;
};

}  // namespace dithra
