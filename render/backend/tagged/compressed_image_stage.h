// The page stage of the tagged path. It never halftones: it prepares each
// band (rotation, grey conversion, mirrors, all in buffers of its own),
// works out which part of it lies on the page and hands the pixels to the
// JPEG band writer. When built it sends the halftone instance's tables
// ("slut") and the page quality ("qlty"); each page start sends "make".
#pragma once

#include <cstdint>
#include <memory>

#include "render/backend/core/page_stage.h"
#include "render/backend/output/output_buffer.h"
#include "render/backend/tagged/band_preparation.h"
#include "render/backend/tagged/jpeg_band_writer.h"
#include "render/backend/tagged/tagged_command_set.h"
#include "render/backend/tagged/tagged_halftone_page.h"

namespace chromel {

// The page-stage values the compressed stage works with.
struct CompressedStageSettings {
  int32_t colourType = 0;
  int32_t colourMode = 0;
  int32_t pageWidth = 0;   // image dots of the image area
  int32_t pageHeight = 0;  // image lines of the image area
  bool mirror = false;     // flags2 bit 7
  bool flip = false;       // flags2 bit 8
  int32_t lineWidth = 0;   // the band geometry's line width, pixels
  bool evenFirstColumn = false;  // the band geometry's ratio code is -1
  bool gapFill = false;
  int32_t wideningCode = -1;  // print-mode value 12000
  int32_t modeOption = -1;    // print-mode value 11030
  int32_t halftoneMode = 0;  // the page description's, 1 or 3
  int32_t rotate = 0;        // the page description's rotation flag
  int32_t imageResX = 0;
  int32_t imageResY = 0;
};

class CompressedImageStage : public PageStage {
 public:
  // Sends "slut" and "qlty" and sets the band writer's mode. Throws -3004
  // when the instance gives no table block, "HT Exception" for a halftone
  // mode other than 1 and 3, "Illegal Parameter Exception" for a colour type
  // the printer takes no images of, -203 for three-byte pixels on a grey
  // page (no grey conversion exists for them), and the output's texts.
  CompressedImageStage(const CompressedStageSettings& settings, std::unique_ptr<TaggedHalftonePage> halftone,
                       OutputBuffer& output, TaggedCommandSet& set, JpegBandWriter& bands);

  bool AcceptPage(const PageStageParams& params) override;
  int32_t BeginPage() override;
  int32_t WriteBand(const BandRect& clip, const BandBitmap& pixels, const BandBitmap* extra, const BandRect& bandRect,
                    const BandOffset& offset) override;
  int32_t FlushBand(int32_t wholePage) override;
  int32_t FlushLines(int32_t tailOnly) override;
  int32_t FinishPage() override;

  int32_t nextLine() const { return nextLine_; }
  uint32_t blankLines() const { return blankLines_; }
  uint32_t blankTailLines() const { return blankTail_; }
  int32_t blankPosition() const { return blankPosition_; }

 private:
  void SendHalftoneTables();
  void SendQuality();
  bool SendBand(const WorkingBand& band);
  void SkipToBand(const BandRect& page);
  void EmitBlank(int32_t position, int32_t lines);

  CompressedStageSettings settings_;
  std::unique_ptr<TaggedHalftonePage> halftone_;
  OutputBuffer& output_;
  TaggedCommandSet& set_;
  JpegBandWriter& bands_;

  int32_t pixelSize_ = 1;  // of the caller's pixels
  GrowBuffer rotation_;
  GrowBuffer grey_;
  GrowBuffer copy_;
  GrowBuffer white_;

  int32_t margin_ = 0;
  int32_t nextLine_ = 0;  // band line after the last band; 0 before the first
  uint32_t blankLines_ = 0;
  uint32_t blankTail_ = 0;
  int32_t blankPosition_ = 0;
};

}  // namespace chromel
