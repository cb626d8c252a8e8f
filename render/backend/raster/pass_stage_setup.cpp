#include "render/backend/raster/pass_stage_setup.h"

namespace chromel {

std::unique_ptr<BandGeometry> MakeBandGeometry(const JobDesc& desc, const PrintModeValues& values, bool allocate) {
  const int32_t width = (desc.flags2 & kFlags2WideImage) ? desc.wideImageWidth : desc.imageWidth;
  return std::make_unique<BandGeometry>(values.inkSet, desc.bitsPerDot, desc.originX, width,
                                        Resolution{desc.imageResX, desc.imageResY},
                                        Resolution{desc.outputResX, desc.outputResY}, kLinePairs, allocate);
}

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
