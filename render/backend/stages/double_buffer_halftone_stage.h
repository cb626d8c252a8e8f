// The page stage of turned pages: each band is turned by 90 degrees, so the
// band's columns become the page's lines. Every line is built in the
// stage's own rotation lines.
#pragma once

#include "render/backend/stages/halftone_stage.h"

namespace chromel {

class DoubleBufferHalftoneStage : public HalftoneStage {
 public:
  // Throws the integer codes of the set-up (see HalftoneStage).
  explicit DoubleBufferHalftoneStage(const PageStageParams& params);

 protected:
  void Clip(const BandRect& clip, const BandRect& band) override;
  int32_t ProcessLines(const BandRect& band) override;
  int32_t LineCount(const BandRect& band) const override;
  int32_t FirstLine(const BandRect& band) const override { return band.left; }
  int32_t SkipToBand(const BandRect& band) override;
  void MirrorBand(BandRect& clip, const BandRect& band) override;

 private:
  // Builds the page line from band column `column` (band lines y1_ - 1 up
  // to y0_, then one white pixel) in rotation line `slot` and filters it.
  PreparedLine PrepareColumn(int32_t column, int slot);

  int32_t bandWidth_ = 0;
};

}  // namespace chromel
