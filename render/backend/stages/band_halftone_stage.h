// The page stage of unturned pages: a band's lines are the page's lines.
#pragma once

#include "render/backend/stages/halftone_stage.h"

namespace chromel {

class BandHalftoneStage : public HalftoneStage {
 public:
  // Throws the integer codes of the set-up (see HalftoneStage).
  explicit BandHalftoneStage(const PageStageParams& params);

 protected:
  void Clip(const BandRect& clip, const BandRect& band) override;
  int32_t ProcessLines(const BandRect& band) override;
  int32_t LineCount(const BandRect& band) const override;
  int32_t FirstLine(const BandRect& band) const override { return band.top; }
  int32_t SkipToBand(const BandRect& band) override;
  void MirrorBand(BandRect& clip, const BandRect& band) override;

 private:
  // Copies line `line` of the band (x0_..x1_, mirrored when asked) into the
  // stage's line `slot` and filters it there.
  PreparedLine PrepareLine(int32_t line, int slot);
};

}  // namespace chromel
