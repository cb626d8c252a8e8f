/*
 * Builds the pass stage's mode values from the print-mode settings: flag fields become booleans by
 * a test against zero, modeWord3 gives its bit 0, and the numeric values are assigned as they are.
 */
#include "render/backend/raster/pass_stage_setup.h"

namespace chromel {

PassModeValues PassModeValuesOf(const PrintModeValues& values) {
  PassModeValues mode;
  mode.modeFlag60 = values.modeFlag60 != 0;
  mode.modeWord1Bit11 = values.modeWord1Bit11 != 0;
  mode.modeWord3Bit0 = (values.modeWord3 & 1) != 0;
  mode.value10001 = values.value10001;
  mode.value10005Set = values.value10005Set != 0;
  mode.value11018Set = values.value11018Set != 0;
  mode.value11022Set = values.value11022Set != 0;
  mode.horizontalBaseFactor = values.horizontalBaseFactor;
  mode.leadIn = values.leadInLength;
  return mode;
}

}  // namespace chromel
