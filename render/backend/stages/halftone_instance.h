// The page's halftone instance alone, for the tagged path: it is set up,
// reused and ended as the raster stages' instance is, but no band ever
// reaches it (the tagged path sends the instance's tables to the printer
// and the pixels as images).
#pragma once

#include "render/backend/stages/halftone_stage.h"

namespace chromel {

class HalftoneInstance final : public HalftoneStage {
 public:
  // Throws the integer codes of the set-up (see HalftoneStage).
  explicit HalftoneInstance(const PageStageParams& params) : HalftoneStage(params, false) {}

 protected:
  void Clip(const BandRect&, const BandRect&) override {}
  int32_t ProcessLines(const BandRect&) override { return 0; }
  int32_t LineCount(const BandRect&) const override { return 0; }
  int32_t FirstLine(const BandRect&) const override { return 0; }
  int32_t SkipToBand(const BandRect&) override { return 0; }
  void MirrorBand(BandRect&, const BandRect&) override {}
};

}  // namespace chromel
