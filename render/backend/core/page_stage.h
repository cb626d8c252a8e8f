// A page stage turns the caller's bands into printed lines. It is created at
// a page start from that page's parameters and kept for the next page when
// it accepts that page's parameters. Results are 0 or a negative code.
#pragma once

#include <cstdint>

#include "render/backend/core/page_stage_params.h"
#include "render/backend/records/page_records.h"

namespace chromel {

enum class PageStageKind {
  kBandHalftone,          // raster path
  kDoubleBufferHalftone,  // raster path, the page asks for rotation
  kCompressedImage,       // tagged path
};

class PageStage {
 public:
  // Deleting the stage ends its halftone instance.
  virtual ~PageStage() = default;
  // True to keep the stage for a page with these parameters.
  virtual bool AcceptPage(const PageStageParams& params) = 0;
  virtual int32_t BeginPage() = 0;
  virtual int32_t WriteBand(const BandRect& clip, const BandBitmap& pixels, const BandBitmap* extra,
                            const BandRect& bandRect, const BandOffset& offset) = 0;
  virtual int32_t FlushBand(int32_t flag) = 0;
  virtual int32_t FlushLines(int32_t flag) = 0;
  virtual int32_t FinishPage() = 0;
};

}  // namespace chromel
