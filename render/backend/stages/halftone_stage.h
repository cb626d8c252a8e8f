// The halftoning page stages' shared part: the halftone library's instance
// for the page, the band state and the operations every stage runs the same
// way (band checks, gaps between bands, blank lines, page end, reuse for the
// next page). The concrete stages say how a band is clipped, mirrored and
// turned into lines.
//
// The caller's bands are only read. Every line that is halftoned is first
// copied into one of the stage's own line buffers, where mirroring, the
// correction filter and the widening work; so no pixel of the caller is
// changed and nothing is written outside the stage's buffers.
#pragma once

#include <cstdint>
#include <functional>

#include "render/backend/stages/image_stage.h"

namespace chromel {

class HalftoneStage : public ImageStage {
 public:
  // Ends the instance (NvhtEnd).
  ~HalftoneStage() override;

  bool AcceptPage(const PageStageParams& params) override;
  int32_t BeginPage() override;
  int32_t WriteBand(const BandRect& clip, const BandBitmap& pixels, const BandBitmap* extra, const BandRect& bandRect,
                    const BandOffset& offset) override;
  int32_t FlushBand(int32_t flag) override;
  int32_t FlushLines(int32_t flag) override;
  int32_t FinishPage() override;

  uint64_t handle() const { return handle_; }
  int32_t separationCount() const { return separations_; }
  int32_t intent(int index) const { return intents_[index]; }
  int32_t separationValue(int index) const { return values_[index]; }
  int32_t nextLine() const { return nextLine_; }
  int32_t currentLine() const { return currentLine_; }

 protected:
  // Throws the set-up's code, -204 for an unknown colour type or a white
  // the colour type cannot clear, -205 when a buffer cannot be allocated.
  // `raster`: false on the tagged path (no line buffers, no pass stage).
  HalftoneStage(const PageStageParams& params, bool raster);

  // One line ready for the library: its pixels in one of the stage's
  // buffers, its extra-plane line (may be null) and the buffer of its
  // fourth bytes that the filter filled (may be null).
  struct PreparedLine {
    uint8_t* pixels = nullptr;
    uint8_t* extraPlane = nullptr;
    uint8_t* fourthBytes = nullptr;
  };

  // The band's range [x0_, x1_) x [y0_, y1_) in the stage's own terms.
  virtual void Clip(const BandRect& clip, const BandRect& band) = 0;
  virtual int32_t ProcessLines(const BandRect& band) = 0;
  virtual int32_t LineCount(const BandRect& band) const = 0;
  // The page line of the band's first line before the border: its top, or
  // for a turned band its left.
  virtual int32_t FirstLine(const BandRect& band) const = 0;
  virtual int32_t SkipToBand(const BandRect& band) = 0;
  // Mirrors the band's pixels (through the stage's reading of them) and
  // the clip.
  virtual void MirrorBand(BandRect& clip, const BandRect& band) = 0;
  // Mirrors the clip's [first, last) within `extent` along the mirrored
  // axis; the reversed range (mirrorLo_, mirrorHi_) stays inside
  // [0, extent] whatever the caller's clip.
  void MirrorAxis(int32_t& first, int32_t& last, int32_t extent);

  // Stores the band's range [x0, x1) x [y0, y1), each end at 0 or more and
  // neither range reversed.
  void SetRange(int64_t x0, int64_t x1, int64_t y0, int64_t y1);
  // Skips the gap up to the band's first page line `first`; the band ends
  // before page line `end`, where the next band's gap starts.
  int32_t EnterBand(int32_t first, int32_t end);
  // Skips to page line `target` from nextLine_: the lines between are
  // halftoned white (gap-fill) or skipped; a gap of 0 or less skips nothing.
  int32_t SkipGap(int32_t target);
  // The output span: output dots from scaled x0 over scaled `pixels`.
  void PositionOutput(int32_t x0, int32_t pixels);
  // Runs `count` lines in order through the library and the pass stage:
  // in pairs, or each line repeated for the vertical multiple. `inside`
  // says whether line k is printed; `prepare` fills slot 0 or 1 for it.
  int32_t RunLines(int32_t count, int32_t pixels, const std::function<bool(int32_t)>& inside,
                   const std::function<PreparedLine(int32_t, int)>& prepare);
  // Runs the band's lineCount_ lines through RunLines in page order (the
  // last first when the job reverses its lines): the band's line `index` is
  // printed when from <= index < to, and `prepare` fills the slot for it.
  int32_t RunBandLines(int32_t pixels, int32_t from, int32_t to,
                       const std::function<PreparedLine(int32_t index, int slot)>& prepare);
  int32_t HalftoneLines(int32_t count, const PreparedLine* line0, const PreparedLine* line1, int32_t pixels);
  int32_t HalftoneBlankLines(int32_t lines);
  int32_t WriteLines(int32_t lines);
  int32_t SkipLines(int32_t lines);
  // Filters the `pixels` pixels in the stage's line `slot`.
  PreparedLine Filter(int slot, int32_t pixels, uint8_t* extraPlane);

  uint8_t* workLine(int slot) const { return static_cast<uint8_t*>(work_[slot].get()); }
  uint8_t* workExtra(int slot) const { return static_cast<uint8_t*>(workExtra_[slot].get()); }

  uint64_t handle_ = 0;
  int32_t intents_[2] = {-1, -1};
  int32_t values_[2] = {-1, -1};
  int32_t separations_ = 1;

  int32_t bytesPerPixel_ = 1;
  int32_t extraBytes_ = 0;

  // The band being written.
  BandBitmap pixels_{};
  BandBitmap extra_{};
  bool useExtra_ = false;
  int32_t x0_ = 0;
  int32_t x1_ = 0;
  int32_t y0_ = 0;
  int32_t y1_ = 0;
  int32_t lineCount_ = 0;
  int32_t border_ = 0;
  // The range of the band's pixels that the mirror reverses, [lo, hi).
  bool mirrored_ = false;
  int32_t mirrorLo_ = 0;
  int32_t mirrorHi_ = 0;

  int32_t nextLine_ = 0;
  bool bandWritten_ = false;
  int32_t currentLine_ = 0;
  int32_t blankTotal_[2] = {0, 0};

  // The output span of the library's calls.
  uint8_t* out_[2] = {nullptr, nullptr};
  int32_t outBitOffset_ = 0;
  int32_t outWidth_ = 0;
  int32_t outXStart_ = 0;

 private:
  void PlanSeparations();
  void SetUpHalftone();
  void BuildWhiteLines();

  GlobalBlock white_;
  GlobalBlock whiteExtra_;
  // The stage's own lines: (line width + 1) pixels of the caller's size
  // each, and their extra-plane lines.
  GlobalBlock work_[2];
  GlobalBlock workExtra_[2];
  // Lines of 3-byte pixels (a 3-byte colour type, or widening codes 1 and
  // 2) or unwidened grey bytes are handed to the library as 4-byte pixels
  // from these two lines of (line width + 1) pixels: its kernels step four
  // bytes a pixel, so such a line would be read past its end and land
  // squeezed. handedBytes_ is their pixel size, 1 or 3 (0: none).
  GlobalBlock fourByte_[2];
  int32_t handedBytes_ = 0;
};

}  // namespace chromel
