/*
 * Takes a page through the halftone library. Building the stage creates the library instance and
 * the line buffers. For each band the derived class clips the range, the gap before the band is
 * skipped or filled with white, and the lines are prepared, filtered, brought to the pixel size
 * the library reads and halftoned into the output buffer for the pass. nextLine_ follows the
 * position in band coordinates, while currentLine_ counts output lines. BeginPage comes first;
 * FlushBand and FlushLines account for the lines left over, and FinishPage ends the page but keeps
 * the instance for a further one.
 */
#include "render/backend/stages/halftone_stage.h"

#include <algorithm>
#include <cstring>

#include "common/numeric.h"
#include "render/backend/core/job_error.h"
#include "render/backend/core/pass_lines.h"
#include "render/backend/geometry/band_geometry.h"
#include "render/backend/stages/halftone_setup.h"
#include "render/backend/stages/line_layout.h"
#include "render/backend/stages/stage_codes.h"

namespace chromel {
namespace {

constexpr int32_t kWhiteLines = 8;  // the white buffer holds this many lines

// Whether a new page's parameters leave everything the stage was built from
// unchanged.
bool SameStageParams(const PageStageParams& a, const PageStageParams& b) {
  // A match lets the instance and buffers already built serve the next page, so a field that
  // shapes them has to be compared here. Of separationFlags only the low 16 bits count: 0x10005
  // and 0x5 are equal.
  return a.colourType == b.colourType && a.colourMode == b.colourMode && a.imageWidth == b.imageWidth &&
         a.imageLength == b.imageLength && a.mediaValue == b.mediaValue && a.flags1Bit0 == b.flags1Bit0 &&
         a.flags1Bit1 == b.flags1Bit1 && a.mirror == b.mirror && a.reverseLines == b.reverseLines &&
         a.subType == b.subType && a.outBits == b.outBits && a.halftoneInkSet == b.halftoneInkSet &&
         a.wideningCode == b.wideningCode && a.halftoneCase == b.halftoneCase &&
         (a.separationFlags & 0xFFFF) == (b.separationFlags & 0xFFFF) && a.weaveMode == b.weaveMode &&
         a.widenLines == b.widenLines && a.densityPresent == b.densityPresent && a.density == b.density &&
         std::equal(a.head.values, a.head.values + 4, b.head.values) && a.head.code == b.head.code &&
         a.dotKind[0] == b.dotKind[0] && a.dotKind[1] == b.dotKind[1] && a.gapFill == b.gapFill &&
         a.imageResX == b.imageResX && a.imageResY == b.imageResY && a.outputResX == b.outputResX &&
         a.outputResY == b.outputResY;
}

// The page description's fields from offset 4 up to (not including) offset
// 48: intent, rotation, halftone mode, separation values, item 1 and the
// word that must be 0.
bool SamePageFields(const PageDesc& a, const PageDesc& b) {
  return a.intent == b.intent && a.rotate == b.rotate && a.halftoneMode == b.halftoneMode &&
         std::equal(a.separation, a.separation + 6, b.separation) && a.paramItem1 == b.paramItem1 &&
         a.mustBeZero == b.mustBeZero;
}

}  // namespace

HalftoneStage::HalftoneStage(const PageStageParams& params, bool raster) : ImageStage(params, raster) {
  PlanSeparations();
  SetUpHalftone();
  // From here on the instance exists: a later failure must end it, since
  // the destructor of a stage that was never built does not run.
  try {
    if (!PixelSizeOf(params_.colourType, &bytesPerPixel_, &extraBytes_)) ThrowCode(kStageBadLayout);
    // The tagged path's stage keeps white lines of its own.
    if (raster && params_.gapFill != 0) BuildWhiteLines();
    if (raster) {
      // One pixel more than the line: a turned line ends in an extra white pixel, and
      // HalftoneLines converts one pixel past the count.
      const size_t pixels = static_cast<size_t>(lineWidth_) + 1;
      for (GlobalBlock& line : work_) {
        line = GlobalBlock(pixels * static_cast<size_t>(bytesPerPixel_));
        if (!line) ThrowCode(kStageNoMemory);
      }
      if (separations_ == 2 && extraBytes_ == 1) {
        for (GlobalBlock& line : workExtra_) {
          line = GlobalBlock(pixels);
          if (!line) ThrowCode(kStageNoMemory);
        }
      }
      // The size of a pixel as it leaves the widening step, or the source size when nothing is
      // widened. Only 3-byte pixels, and 1-byte ones with a layout code other than 0, need the
      // further conversion.
      const int32_t handedBytes = widenedBytes_ != 0 ? widenedBytes_ : bytesPerPixel_;
      // A library set up for colour (layout code not 0) reads the input
      // line format of its interface (kInputPixelBytes a pixel); a grey
      // library (code 0) is refused by the library itself.
      if (handedBytes == 3 || (handedBytes == 1 && wideningCode_ != 0)) {
        handedBytes_ = handedBytes;
        for (GlobalBlock& line : fourByte_) {
          line = GlobalBlock(pixels * kInputPixelBytes);
          if (!line) ThrowCode(kStageNoMemory);
        }
      }
    }
  } catch (...) {
    if (handle_ != 0) params_.halftone->End(handle_);
    handle_ = 0;
    throw;
  }
}

HalftoneStage::~HalftoneStage() {
  // Without an instance there is nothing to end (-200, not reported).
  if (handle_ != 0) params_.halftone->End(handle_);
}

// Intents 10 and 11 stand for pairs: 11 gives 5 and 2, 10 gives 0 and 2. Another intent, say 4,
// becomes 4 and 4 with values 0 and 1 when secondSep_ is set and selector_ is 1. Otherwise it
// stays alone, and the -1 in second place means no separation.
void HalftoneStage::PlanSeparations() {
  const int32_t i = page_.intent;
  const int32_t dotKind = params_.dotKind[0];
  if (i == 10 || i == 11) {
    intents_[0] = i == 11 ? 5 : 0;
    intents_[1] = 2;
    separations_ = 2;
    if (secondSep_ == 0) {
      values_[0] = values_[1] = -1;
    } else if (selector_ == 1) {
      values_[0] = 0;
      values_[1] = 1;
    } else {
      values_[0] = values_[1] = dotKind;
    }
  } else if (secondSep_ != 0 && selector_ == 1) {
    intents_[0] = intents_[1] = i;
    values_[0] = 0;
    values_[1] = 1;
    separations_ = 2;
  } else {
    intents_[0] = i;
    intents_[1] = -1;
    values_[0] = dotKind;
    values_[1] = -1;
    separations_ = 1;
  }
}

void HalftoneStage::SetUpHalftone() {
  for (int s = 0; s < 2; ++s) {
    const bool wanted = s == 0 || intents_[1] != -1;
    const bool withValue = secondSep_ != 0 && values_[s] != -1;
    sep_[s].paramList = wanted ? BuildSeparationList(s, withValue ? &values_[s] : nullptr) : nullptr;
  }
  init_ = InitParams{};
  init_.sepFlag1 = static_cast<uint32_t>(values_[0]);
  init_.sepFlag2 = static_cast<uint32_t>(values_[1]);
  init_.config = &config_;
  init_.reserved1 = params_.extHook;
  init_.reserved2 = params_.extHandle;
  init_.resourceModule = params_.resourceModule;

  const HalftoneSetupRecords records{&init_, &sep_[0], &sep_[1], &config_};
  const int32_t result = RunHalftoneSetup(*params_.halftone, 1, &records, intents_, &handle_,
                                          params_.resourceModuleName);
  // Comes before the result is looked at, since the throw below would otherwise skip it.
  if (files_) files_->ReleaseToneFiles();
  if (result != 0) {
    handle_ = 0;
    ThrowCode(result);
  }
}

void HalftoneStage::BuildWhiteLines() {
  // ClearLine treats the eight lines as one long line, so both planes need the same number of
  // pixels: the extra plane's size below is (lineWidth_ + 1) * 8 as well, at one byte each.
  const int64_t pixels = (static_cast<int64_t>(lineWidth_) + 1) * kWhiteLines;
  white_ = GlobalBlock(static_cast<size_t>(pixels * bytesPerPixel_));
  if (!white_) ThrowCode(kStageNoMemory);
  if (separations_ == 2 && extraBytes_ == 1) {
    whiteExtra_ = GlobalBlock(static_cast<size_t>(static_cast<int64_t>(lineWidth_) * kWhiteLines + kWhiteLines));
    if (!whiteExtra_) ThrowCode(kStageNoMemory);
  }
  if (!ClearLine(params_.colourType, static_cast<uint8_t*>(white_.get()), static_cast<uint8_t*>(whiteExtra_.get()),
                 static_cast<int32_t>(pixels))) {
    ThrowCode(kStageBadLayout);
  }
}

void HalftoneStage::MirrorAxis(int32_t& first, int32_t& last, int32_t extent) {
  const int32_t kept = std::max(extent, 0);
  mirrorLo_ = std::clamp(first, 0, kept);
  mirrorHi_ = std::clamp(last, mirrorLo_, kept);
  mirrored_ = true;
  // Kept because first is overwritten before last is worked out. The 64-bit sums and saturating
  // casts stop extreme clip coordinates from wrapping round.
  const int64_t oldFirst = first;
  first = common::SaturateCast<int32_t>(static_cast<int64_t>(extent) - last);
  last = common::SaturateCast<int32_t>(static_cast<int64_t>(extent) - oldFirst);
}

bool HalftoneStage::AcceptPage(const PageStageParams& next) {
  // The counters are cleared even when the page is then refused, so a call in the middle of a page
  // loses its position and its pending blank lines.
  nextLine_ = 0;
  bandWritten_ = false;
  blankTotal_[0] = blankTotal_[1] = 0;
  if (!SameStageParams(params_, next)) return false;
  if (next.page.version < 1 || next.page.version > 4 || !SamePageFields(page_, next.page)) return false;
  const int32_t* mine = page_.toneSettings;
  const int32_t* theirs = next.page.toneSettings;
  if (mine == nullptr && theirs == nullptr) return true;
  if (mine == nullptr || theirs == nullptr) return false;
  // Entries 1 to 9 must be equal. Entry 0 is not compared with the new page's, but a value above 1
  // in the stage's own settings rules out reuse.
  return mine[0] <= 1 && std::equal(mine + 1, mine + 10, theirs + 1);
}

int32_t HalftoneStage::BeginPage() {
  currentLine_ = 0;
  // The origin is in image lines and the pass counts output lines, hence the multiple: origin 10
  // at a multiple of 2 skips 20. A zero or negative origin skips nothing.
  return SkipLines(common::SaturateCast<int32_t>(static_cast<int64_t>(params_.taggedOriginY) * verticalMultiple_));
}

int32_t HalftoneStage::WriteBand(const BandRect& clip, const BandBitmap& pixels, const BandBitmap* extra,
                                 const BandRect& bandRect, const BandOffset& offset) {
  const int32_t b = offset.border;
  if (pixels.lines == nullptr || b < 0) return kStageBadBand;
  // Set before Clip, which may read this count and shorten it; RunBandLines later uses what Clip
  // left. The border and plane copies below must also be in place by then.
  lineCount_ = LineCount(bandRect);
  if (static_cast<int64_t>(FirstLine(bandRect)) - b > params_.imageLength) return kStageBadBand;
  border_ = b;
  pixels_ = pixels;
  extra_ = (extra != nullptr) ? *extra : BandBitmap{};

  BandRect range = clip;
  mirrored_ = false;
  if (params_.mirror != 0) MirrorBand(range, bandRect);
  Clip(range, bandRect);

  useExtra_ = false;
  if (separations_ == 2) {
    if (extraBytes_ == 1) {
      if (extra_.lines == nullptr) return kStageBadBand;
      useExtra_ = true;
    } else if (extraBytes_ != 4) {
      return kStageBadBand;
    }
  }
  // Rounds the start down to an even number, 7 to 6, so the range can grow by one but never starts
  // below 0.
  if (ratioCode_ == -1) x0_ &= ~1;

  // Has to come before the buffer is cleared and before ProcessLines: filling a gap halftones
  // white lines through the same output pointers and leaves them set for the full line width.
  const int32_t result = SkipToBand(bandRect);
  if (result != 0) return result;
  if (buffer_ != nullptr) std::memset(buffer_, 0, bufferSize_);
  return ProcessLines(bandRect);
}

int32_t HalftoneStage::SkipGap(int32_t target) {
  if (nextLine_ == target) return 0;
  // A band that ended above the page leaves the whole page ahead, as at
  // the page's start.
  const int64_t from = std::max(nextLine_, 0);
  // Band coordinates include the border, which is taken off once, at the page's start. With a
  // border of 2, a first band at 10 has 8 lines before it; a band at 25 after one ending at 20 has
  // 5.
  const int64_t gap = static_cast<int64_t>(target) - from - (from == 0 ? border_ : 0);
  // A band at or above the line already reached (bands out of order) has
  // no gap before it.
  if (gap <= 0) return 0;
  // Passes image lines, because RunLines repeats each one by the vertical multiple itself.
  // SkipLines expects output lines, so the multiple is applied by the caller there.
  if (params_.gapFill != 0) return HalftoneBlankLines(common::SaturateCast<int32_t>(gap));
  return SkipLines(common::SaturateCast<int32_t>(gap * verticalMultiple_));
}

int32_t HalftoneStage::FlushBand(int32_t flag) {
  int32_t result = 0;
  if (nextLine_ < params_.imageLength) {
    int64_t rest = 0;
    if (bandWritten_) {
      // nextLine_ counts the border lines too, so the border is added: imageLength 100, border 2
      // and a last band ending at 60 leave 42 lines.
      rest = static_cast<int64_t>(params_.imageLength) + border_ - std::max(nextLine_, 0);
    } else if (flag == 1) {
      rest = params_.imageLength;
    }
    if (rest > 0) {
      if (params_.gapFill != 0) {
        // Blank lines are only added up here and are halftoned in FlushLines. The first total
        // takes every remainder, the second only those that follow a written band.
        blankTotal_[0] = common::SaturateCast<int32_t>(blankTotal_[0] + rest);
        if (bandWritten_) blankTotal_[1] = common::SaturateCast<int32_t>(blankTotal_[1] + rest);
      } else {
        result = SkipLines(common::SaturateCast<int32_t>(rest * verticalMultiple_));
      }
    }
  }
  nextLine_ = 0;
  bandWritten_ = false;
  return result;
}

int32_t HalftoneStage::FlushLines(int32_t flag) {
  const int32_t total = flag == 1 ? blankTotal_[1] : blankTotal_[0];
  // Both totals are cleared whichever was chosen, so a second call in a row has nothing left to
  // do.
  blankTotal_[0] = blankTotal_[1] = 0;
  if (total <= 0) return 0;
  if (params_.gapFill != 0) return HalftoneBlankLines(total);
  return SkipLines(common::SaturateCast<int32_t>(static_cast<int64_t>(total) * verticalMultiple_));
}

int32_t HalftoneStage::FinishPage() {
  if (handle_ == 0) return kStageNoInstanceAtPageEnd;
  return MapHalftoneCode(static_cast<uint32_t>(params_.halftone->PageEnd(handle_)));
}

void HalftoneStage::PositionOutput(int32_t x0, int32_t pixels) {
  const BandGeometry& geometry = *params_.geometry;
  // The span never leaves the stage's line: the output pointers stay
  // inside the band buffer.
  x0 = std::clamp(x0, 0, lineWidth_);
  pixels = std::clamp(pixels, 0, lineWidth_ - x0);
  outXStart_ = common::SaturateCast<int32_t>(geometry.ScaleX(x0, false));
  outWidth_ = common::SaturateCast<int32_t>(geometry.ScaleX(pixels, true));
  // Splits the start into whole bytes and leftover dots. At 2 bits a dot, start 5 and an origin
  // offset of 4 give bit 14: byte 1, and bit 6 in it, which is dot 3.
  const int64_t bitPosition = static_cast<int64_t>(bitsPerDot_) * outXStart_ + originBitOffset_;
  const size_t byteOffset = static_cast<size_t>(bitPosition / 8);
  out_[0] = buffer_ != nullptr ? buffer_ + byteOffset : nullptr;
  out_[1] = line1_ != nullptr ? line1_ + byteOffset : nullptr;
  outBitOffset_ = static_cast<int32_t>(bitPosition % 8) / bitsPerDot_;
}

HalftoneStage::PreparedLine HalftoneStage::Filter(int slot, int32_t pixels, uint8_t* extraPlane) {
  PreparedLine line;
  line.pixels = workLine(slot);
  line.extraPlane = extraPlane;
  line.fourthBytes = static_cast<uint8_t*>(widenExtra_[slot].get());
  // Changes the work line in place, so the caller must have filled it just before and must not
  // filter the same content twice.
  if (filter_) filter_->Apply(line.pixels, static_cast<uint32_t>(pixels), line.fourthBytes);
  return line;
}

int32_t HalftoneStage::RunLines(int32_t count, int32_t pixels, const std::function<bool(int32_t)>& inside,
                                const std::function<PreparedLine(int32_t, int)>& prepare) {
  int32_t result = 0;
  if (verticalMultiple_ < 2) {
    for (int32_t k = 0; k < count; k += 2) {
      if (k + 1 < count) {
        if (inside(k) || inside(k + 1)) {
          const PreparedLine first = prepare(k, 0);
          const PreparedLine second = prepare(k + 1, 1);
          result = HalftoneLines(2, &first, &second, pixels);
          if (result == 0) result = WriteLines(2);
        } else {
          result = SkipLines(2);
        }
      } else if (inside(k)) {
        const PreparedLine only = prepare(k, 0);
        result = HalftoneLines(1, &only, nullptr, pixels);
        if (result == 0) result = WriteLines(1);
      } else {
        result = SkipLines(1);
      }
      if (result != 0) return result;
    }
    return 0;
  }
  for (int32_t k = 0; k < count; ++k) {
    if (!inside(k)) {
      result = SkipLines(verticalMultiple_);
      if (result != 0) return result;
      continue;
    }
    // Prepared once and then handed over as both lines of each call; a multiple of 4 makes two
    // calls of two lines.
    const PreparedLine line = prepare(k, 0);
    for (int32_t repeat = 0; repeat < verticalMultiple_ / 2; ++repeat) {
      result = HalftoneLines(2, &line, &line, pixels);
      if (result == 0) result = WriteLines(2);
      if (result != 0) return result;
    }
  }
  return 0;
}

int32_t HalftoneStage::HalftoneLines(int32_t count, const PreparedLine* line0, const PreparedLine* line1,
                                     int32_t pixels) {
  // Entries 0 and 1 are the pixel lines, 2 and 3 their extra planes. With a single line entry 1 is
  // null, and the conversions below pass over it.
  uint8_t* in[4] = {line0->pixels, line1 != nullptr ? line1->pixels : nullptr, line0->extraPlane,
                    line1 != nullptr ? line1->extraPlane : nullptr};
  if (widenedBytes_ != 0) {
    const int32_t n = std::min(pixels, lineWidth_);
    const PreparedLine* lines[2] = {line0, line1};
    for (int i = 0; i < 2; ++i) {
      if (in[i] == nullptr) continue;
      uint8_t* target = static_cast<uint8_t*>(widen_[i].get());
      const int32_t result = WidenLine(wideningCode_, in[i], lines[i]->fourthBytes, target, n);
      if (result != 0) return result;
      in[i] = target;
    }
  }
  // Must follow the widening, because handedBytes_ is the size of a widened pixel whenever there
  // is widening.
  if (fourByte_[0]) {
    // One white (or last) pixel past the count, as a widened line has.
    const int32_t n = std::min(pixels, lineWidth_) + 1;
    for (int i = 0; i < 2; ++i) {
      if (in[i] == nullptr) continue;
      uint8_t* target = static_cast<uint8_t*>(fourByte_[i].get());
      FourBytePixels(in[i], handedBytes_, target, n);
      in[i] = target;
    }
  }
  uint8_t* out[2] = {out_[0], out_[1]};
  const uint32_t code = params_.halftone->Halftone(
      handle_, in, out, static_cast<uint32_t>(2 * bytesPerLine_), static_cast<uint32_t>(outBitOffset_),
      static_cast<uint32_t>(outWidth_), static_cast<uint32_t>(outXStart_), static_cast<uint32_t>(count),
      static_cast<uint32_t>(currentLine_), 0, 0);
  return MapHalftoneCode(code);
}

int32_t HalftoneStage::HalftoneBlankLines(int32_t lines) {
  if (lines <= 0 || !white_ || workLine(0) == nullptr) return 0;
  // Sets the output to the full line, so a band that follows needs its own PositionOutput call.
  PositionOutput(0, lineWidth_);
  // The white line is copied before filtering: a layout filter is not
  // idempotent, and the white buffer serves every gap of the stage.
  std::memcpy(workLine(0), white_.get(), static_cast<size_t>(lineWidth_) * bytesPerPixel_);
  const PreparedLine white = Filter(0, lineWidth_, static_cast<uint8_t*>(whiteExtra_.get()));
  return RunLines(
      lines, lineWidth_, [](int32_t) { return true; }, [&](int32_t, int) { return white; });
}

void HalftoneStage::SetRange(int64_t x0, int64_t x1, int64_t y0, int64_t y1) {
  x0 = std::max<int64_t>(x0, 0);
  y0 = std::max<int64_t>(y0, 0);
  // A reversed range becomes an empty one: 5..3 turns into 5..5. An empty line range makes
  // RunBandLines skip the band's lines.
  x1 = std::max(x1, x0);
  y1 = std::max(y1, y0);
  x0_ = static_cast<int32_t>(x0);
  x1_ = static_cast<int32_t>(x1);
  y0_ = static_cast<int32_t>(y0);
  y1_ = static_cast<int32_t>(y1);
}

int32_t HalftoneStage::EnterBand(int32_t first, int32_t end) {
  // The gap is measured from the old nextLine_, so it must be handled before the position moves.
  // The position moves even when the skip fails.
  const int32_t result = SkipGap(first);
  nextLine_ = end;
  bandWritten_ = true;
  return result;
}

int32_t HalftoneStage::RunBandLines(int32_t pixels, int32_t from, int32_t to,
                                    const std::function<PreparedLine(int32_t, int)>& prepare) {
  const int32_t count = lineCount_;
  const bool reverse = params_.reverseLines != 0;
  auto indexOf = [&](int32_t k) { return reverse ? count - 1 - k : k; };
  return RunLines(
      count, pixels,
      [&](int32_t k) {
        const int32_t index = indexOf(k);
        return index >= from && index < to;
      },
      [&](int32_t k, int slot) { return prepare(indexOf(k), slot); });
}

int32_t HalftoneStage::WriteLines(int32_t lines) {
  if (params_.pass == nullptr) return 0;
  const int32_t result = params_.pass->WriteLines(lines, currentLine_);
  // The pass is told the line before the move, and the count goes on even when it reports an
  // error. Without a pass it stands still.
  currentLine_ += lines;
  return result;
}

int32_t HalftoneStage::SkipLines(int32_t lines) {
  if (lines <= 0 || params_.pass == nullptr) return 0;
  const int32_t result = params_.pass->SkipLines(lines, currentLine_);
  currentLine_ += lines;
  return result;
}

}  // namespace chromel
