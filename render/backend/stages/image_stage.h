// The common ground of every page stage: the copied parameters and page
// description, the halftone library's set-up records built from them, the
// holders of the page's files and, on the raster path, the correction
// filter and the widening buffers.
#pragma once

#include <cstdint>
#include <memory>

#include "render/backend/bindings/halftone_library_api.h"
#include "render/backend/filters/correction_filter.h"
#include "render/backend/core/page_stage.h"
#include "render/backend/output/global_block.h"
#include "render/backend/core/page_stage_params.h"
#include "render/backend/stages/param_list_builder.h"
#include "render/backend/core/stage_files.h"

namespace chromel {

class ImageStage : public PageStage {
 public:
  ~ImageStage() override;
  ImageStage(const ImageStage&) = delete;
  ImageStage& operator=(const ImageStage&) = delete;

  // The records as handed to the halftone library (for inspection).
  const HtConfig& config() const { return config_; }
  const SepParams& separation(int index) const { return sep_[index]; }
  const InitParams& initParams() const { return init_; }
  bool secondSeparation() const { return secondSep_ != 0; }
  int32_t selector() const { return selector_; }
  int32_t wideningCode() const { return wideningCode_; }
  const PageStageParams& params() const { return params_; }

 protected:
  // Throws the integer -204 for a PageDesc whose offset-44 word is not 0 or
  // (raster path, widening asked) an unknown widening code, -205 when a
  // buffer cannot be allocated. `raster`: false on the tagged path, which
  // has neither filter nor widening buffers.
  ImageStage(const PageStageParams& params, bool raster);

  // The parameter list of separation `index` (null when the page gives no
  // item at all); `value` null leaves item 1024 out. Reads the page's files
  // on the first call.
  const ParamList* BuildSeparationList(int index, const int32_t* value);

  PageStageParams params_;
  PageDesc page_{};   // its tone settings point at tone_
  int32_t tone_[10] = {};

  // From the band geometry.
  uint8_t* buffer_ = nullptr;
  uint8_t* line1_ = nullptr;
  size_t bufferSize_ = 0;
  int32_t originBitOffset_ = 0;
  int32_t verticalMultiple_ = 0;
  int32_t ratioCode_ = 0;
  int32_t lineWidth_ = 0;
  int32_t bitsPerDot_ = 1;
  int32_t bytesPerLine_ = 0;

  int32_t wideningCode_ = 0;
  HtConfig config_{};
  SepParams sep_[2]{};
  InitParams init_{};
  ParamListStorage lists_[2];
  int32_t secondSep_ = 0;
  int32_t selector_ = 0;

  // Widening (flags2 bit 18): the widened pixel size, two line buffers and,
  // with two separations on selector 1, two buffers of the lines' fourth bytes.
  int32_t widenedBytes_ = 0;  // 0: no widening
  GlobalBlock widen_[2];
  GlobalBlock widenExtra_[2];

  std::unique_ptr<CorrectionFilter> filter_;
  std::unique_ptr<StageFiles> files_;

 private:
  void BuildConfig();
  void BuildSeparations();
  void BuildLineBuffers();
  bool PageGivesItems() const;

  bool filesRead_ = false;
  PageParamItems items_;
};

// Sets the 32-bit word at byte `offset` of the configuration (the words the
// library reads beyond the named fields).
void SetConfigWord(HtConfig& config, size_t offset, uint32_t value);
uint32_t ConfigWord(const HtConfig& config, size_t offset);

}  // namespace chromel
