/*
 * Picks the image width a job uses and passes it with the description and ink set to BandGeometry,
 * whose constructor checks the values.
 */
#include "render/backend/geometry/job_geometry.h"

namespace chromel {

std::unique_ptr<BandGeometry> MakeBandGeometry(const JobDesc& desc, const PrintModeValues& values, bool allocate) {
  // The width not chosen never reaches those checks.
  const int32_t width = (desc.flags2 & kFlags2WideImage) ? desc.wideImageWidth : desc.imageWidth;
  return std::make_unique<BandGeometry>(values.inkSet, desc.bitsPerDot, desc.originX, width,
                                        Resolution{desc.imageResX, desc.imageResY},
                                        Resolution{desc.outputResX, desc.outputResY}, kLinePairs, allocate);
}

}  // namespace chromel
