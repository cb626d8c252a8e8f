/*
 * Builds the halftone library's set-up records from a page's parameters and band geometry, and
 * allocates what a raster stage needs to widen its lines. Order matters in the constructor:
 * geometry values and the widening code come first because the configuration reads them, and the
 * configuration then settles secondSep_ and selector_, on which the extra line buffers depend.
 * Parameter lists are built later, on request, from items gathered once and shared by both
 * separations. Set-up failures leave the constructor as thrown codes.
 */
#include "render/backend/stages/image_stage.h"

#include <cstring>

#include "render/backend/bindings/halftone_library.h"
#include "render/backend/filters/filter_factory.h"
#include "render/backend/geometry/band_geometry.h"
#include "render/backend/core/job_error.h"
#include "render/backend/stages/line_layout.h"
#include "render/backend/stages/stage_codes.h"

namespace chromel {
namespace {

constexpr int32_t kSelectBothDots = 1;  // value 12001: one dot kind per separation
constexpr int32_t kSelectHeads = 2;     // value 12001: head positions and a second separation

}  // namespace

// Copying bytes works at any alignment and for words without a named field. The offset is not
// checked, so offset + 4 must not exceed sizeof(HtConfig).
void SetConfigWord(HtConfig& config, size_t offset, uint32_t value) {
  std::memcpy(reinterpret_cast<uint8_t*>(&config) + offset, &value, sizeof value);
}

uint32_t ConfigWord(const HtConfig& config, size_t offset) {
  uint32_t value = 0;
  std::memcpy(&value, reinterpret_cast<const uint8_t*>(&config) + offset, sizeof value);
  return value;
}

ImageStage::ImageStage(const PageStageParams& params, bool raster) : params_(params), page_(params.page) {
  // Later code dereferences both pointers without testing them again, so a stage cannot exist
  // without them.
  if (params_.geometry == nullptr || params_.halftone == nullptr) ThrowCode(kStageBadSetup);
  // The caller's tone settings live only as long as its page start: keep a
  // copy and point the page copy at it.
  if (page_.toneSettings != nullptr) {
    // Copies ten integers whatever count the first one holds, so the caller's array must have all
    // ten.
    std::memcpy(tone_, page_.toneSettings, sizeof tone_);
    page_.toneSettings = tone_;
  }
  // params_ carries its own page description; without this assignment its tone settings would
  // still point at the caller's array.
  params_.page = page_;
  const BandGeometry& geometry = *params_.geometry;
  buffer_ = geometry.buffer();
  bufferSize_ = geometry.bufferSize();
  line1_ = buffer_ != nullptr ? buffer_ + geometry.bytesPerLine() : nullptr;
  originBitOffset_ = geometry.bitOffset();
  verticalMultiple_ = geometry.verticalMultiple();
  ratioCode_ = geometry.ratioCode();
  lineWidth_ = geometry.width();
  bitsPerDot_ = geometry.bitsPerDot();
  bytesPerLine_ = geometry.bytesPerLine();

  // With colour mode 0 the code becomes 0, which has no widened layout; a raster page that also
  // asks for widening is then refused in BuildLineBuffers.
  wideningCode_ = params_.colourMode != 0 ? params_.wideningCode : 0;
  if (params_.files != nullptr) files_ = params_.files->Create();

  BuildConfig();
  BuildSeparations();
  if (raster) {
    if (params_.widenLines != 0) BuildLineBuffers();
    filter_ = MakeCorrectionFilter(params_.colourType, wideningCode_, params_.weaveMode, params_.widenLines != 0);
  }
}

ImageStage::~ImageStage() = default;

void ImageStage::BuildConfig() {
  const BandGeometry& geometry = *params_.geometry;
  config_ = HtConfig{};
  config_.mode = static_cast<uint32_t>(page_.halftoneMode);
  // Here and below, -1 in a parameter means "not set" and is replaced by a default before the cast
  // to unsigned.
  config_.modeOption = static_cast<uint32_t>(params_.modeOption == -1 ? 0 : params_.modeOption);
  // The library is told the widening code, not the colour type of the caller's bands.
  config_.colourType = static_cast<uint32_t>(wideningCode_);
  config_.inkSet = static_cast<uint32_t>(params_.halftoneInkSet == -1 ? params_.colourMode : params_.halftoneInkSet);
  config_.resX = static_cast<uint32_t>(params_.outputResX);
  config_.resY = static_cast<uint32_t>(params_.outputResY);
  config_.outBits = static_cast<uint32_t>(params_.outBits == -1 ? bitsPerDot_ : params_.outBits);
  config_.interleaveCode = ratioCode_;
  config_.dualOutput = 0;
  // Rounds up to a multiple of 8: 1001 pixels give 1008 / 8 * 8 = 1008, while 1000 stays 1000.
  config_.maxWidth = static_cast<uint32_t>((geometry.pixelsPerLine() + 7) / 8 * 8);

  const uint32_t dotBits = static_cast<uint32_t>(params_.separationFlags);
  const uint32_t pairedDots = ((dotBits & 0x1) != 0 && ratioCode_ == -1) ? 1 : 0;
  if (params_.halftoneCase == kSelectBothDots) {
    SetConfigWord(config_, 40, pairedDots);
    SetConfigWord(config_, 44, 0x300C8);
  } else if (params_.halftoneCase == kSelectHeads) {
    // The second separation exists only in this case and with bit 1 set. This must be settled
    // before BuildLineBuffers and PageGivesItems, which both test it.
    if ((dotBits & 0x2) != 0) {
      secondSep_ = 1;
      selector_ = params_.dotKind[1];
    }
    SetConfigWord(config_, 40, params_.caseTwoWord40 == -1 ? pairedDots : static_cast<uint32_t>(params_.caseTwoWord40));
    SetConfigWord(config_, 44, 0x50000);
    config_.extra56 = static_cast<uint32_t>(geometry.ScaleY(params_.imageLength));
    SetConfigWord(config_, 60, 16);
    // The head values are stored by axis, not by index: the vertical pair 1 and 3 goes to words 64
    // and 68, the horizontal pair 0 and 2 to words 72 and 76.
    SetConfigWord(config_, 64, static_cast<uint32_t>(params_.head.values[1]));
    SetConfigWord(config_, 68, static_cast<uint32_t>(params_.head.values[3]));
    SetConfigWord(config_, 72, static_cast<uint32_t>(params_.head.values[0]));
    SetConfigWord(config_, 76, static_cast<uint32_t>(params_.head.values[2]));
    config_.extraTable = static_cast<uint32_t>(params_.head.code);
  }
}

void ImageStage::BuildSeparations() {
  SepParams& first = sep_[0];
  first = SepParams{};
  first.sepValues[0] = 0;
  // The page's six values move up one place, so separation[0] lands in sepValues[1] behind the
  // fixed 0.
  for (int i = 0; i < 6; ++i) first.sepValues[i + 1] = page_.separation[i];
  first.subType = params_.subType == -1 ? 0 : params_.subType;
  first.mediaCode = params_.mediaValue;
  first.sepMode = page_.mustBeZero;
  if (page_.mustBeZero != 0) ThrowCode(kStageBadLayout);
  first.kind = 0;
  first.grayRule = 0;
  first.paramList = nullptr;
  // Skips the count and points into this object's own copy, so the pointer is valid only while the
  // stage lives. A count below 1 gives null.
  first.toneParams = (page_.toneSettings != nullptr && tone_[0] >= 1) ? &tone_[1] : nullptr;
  sep_[1] = first;
}

void ImageStage::BuildLineBuffers() {
  int32_t extraBytes = 0;
  if (!WidenedPixelSize(wideningCode_, &widenedBytes_, &extraBytes)) ThrowCode(kStageBadLayout);
  // The additional pixel is room for the closing pixel that WidenLine writes after the last real
  // one.
  const size_t pixels = static_cast<size_t>(lineWidth_) + 1;
  for (GlobalBlock& line : widen_) {
    line = GlobalBlock(pixels * static_cast<size_t>(widenedBytes_));
    if (!line) ThrowCode(kStageNoMemory);
  }
  if (secondSep_ != 0 && selector_ == 1 && extraBytes != 0) {
    for (GlobalBlock& line : widenExtra_) {
      line = GlobalBlock(pixels);
      if (!line) ThrowCode(kStageNoMemory);
    }
  }
}

// A second separation or a present density is enough for a list, even when the page itself
// supplies nothing.
bool ImageStage::PageGivesItems() const {
  return page_.paramItem1 != 0 || page_.paramData512 != nullptr || page_.paramData513 != nullptr ||
         page_.paramData514 != nullptr || page_.calibrationKey != nullptr || page_.paramFile560 != nullptr ||
         params_.densityPresent != 0 || secondSep_ != 0;
}

const ParamList* ImageStage::BuildSeparationList(int index, const int32_t* value) {
  if (!PageGivesItems()) return nullptr;
  // The items point into page_, params_ and the loaded files, and do not depend on the separation;
  // only `value` differs between calls.
  if (!filesRead_) {
    filesRead_ = true;
    items_ = PageParamItems{};
    if (page_.paramItem1 != 0) items_.gamma = &page_.paramItem1;
    if (files_ && page_.calibrationKey != nullptr) {
      files_->LoadToneFiles(page_.calibrationKey);
      items_.toneCurve = files_->toneCurve();
      items_.calibration = files_->calibration();
    }
    items_.textRecords = page_.paramData512;
    items_.rankText = page_.paramData513;
    items_.calibrationRecords = page_.paramData514;
    if (files_ && page_.paramFile560 != nullptr) items_.parameterFile = files_->LoadParameterFile(page_.paramFile560);
    // The density becomes a list item only when the library has no duty entry.
    if (params_.densityPresent != 0 && !params_.halftone->HasDutyEntry()) items_.density = &params_.density;
  }
  // Each separation has its own storage, so building the second list leaves the first one's
  // intact.
  BuildParamList(items_, value, lists_[index]);
  return lists_[index].list();
}

}  // namespace chromel
