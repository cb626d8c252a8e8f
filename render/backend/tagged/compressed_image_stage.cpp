/*
 * Construction sends the page-independent commands and fixes the writer's mode; after that each
 * band passes through WriteBand. There the clip is clamped, the pixels are turned, greyed and
 * mirrored as the settings ask, and SendBand translates band positions into page positions for the
 * writer. nextLine_ remembers where the last band ended, so that white can be sent for skipped
 * lines when gaps are to be filled. FlushBand only notes the white lines owed at the end of a
 * page, and FlushLines sends them later.
 */
#include "render/backend/tagged/compressed_image_stage.h"

#include <algorithm>
#include <cstring>

#include "render/backend/core/job_error.h"

namespace chromel {
namespace {

// Thrown when the settings rule out every band, but returned by WriteBand when a single band
// fails.
constexpr int32_t kBandFailed = -203;
constexpr int32_t kNoHalftoneTables = -3004;

int32_t PixelSizeOf(int32_t colourType) {
  switch (colourType) {
    case 0:
      return 1;
    case 1:
    case 2:
      return 3;
    default:
      return 4;
  }
}

}  // namespace

// The tables and the quality go out before the mode is checked, so a refused colour type throws
// after those commands have been handed to the output.
CompressedImageStage::CompressedImageStage(const CompressedStageSettings& settings,
                                           std::unique_ptr<TaggedHalftonePage> halftone, OutputBuffer& output,
                                           TaggedCommandSet& set, JpegBandWriter& bands)
    : settings_(settings),
      halftone_(std::move(halftone)),
      output_(output),
      set_(set),
      bands_(bands),
      pixelSize_(PixelSizeOf(settings.colourType)) {
  SendHalftoneTables();
  SendQuality();
  if (!bands_.SetMode(std::max(settings_.imageResX, settings_.imageResY), settings_.colourType,
                      settings_.colourMode)) {
    ThrowText(kIllegalParameterException);
  }
  // A grey page turns only four-byte pixels grey; any other colour pixels
  // would fail every band, so the page fails at its start.
  if (settings_.colourType != 0 && settings_.colourMode == 0 && settings_.colourType != 7) ThrowCode(kBandFailed);
}

void CompressedImageStage::SendHalftoneTables() {
  uint32_t size = 0;
  const void* block = halftone_ ? halftone_->TableBlock(&size) : nullptr;
  if (!block) ThrowCode(kNoHalftoneTables);
  // The command carries the size of the block that follows it, so both fields are set before its
  // bytes are fetched.
  set_.SetSlutI(0);
  set_.SetSlutSize(size);
  output_.Append(set_.Bytes(TaggedCommandId::kSlut), TaggedCommandSet::Length(TaggedCommandId::kSlut));
  output_.Append(block, size);
  output_.Flush();
}

void CompressedImageStage::SendQuality() {
  const bool four = settings_.wideningCode == 4;
  uint8_t f = 0;
  // Halftone mode 1 gives 4, or 5 with widening code 4; mode 3 gives 0, or 2 with that code.
  if (settings_.halftoneMode == 1) {
    f = four ? 5 : 4;
  } else if (settings_.halftoneMode == 3) {
    f = four ? 2 : 0;
  } else {
    ThrowText(kHtException);
  }
  set_.SetQltyF(f);
  set_.SetQltyS(settings_.modeOption == -1 ? 0 : static_cast<uint8_t>(settings_.modeOption));
  output_.Append(set_.Bytes(TaggedCommandId::kQlty), TaggedCommandSet::Length(TaggedCommandId::kQlty));
  output_.Flush();
}

bool CompressedImageStage::AcceptPage(const PageStageParams& params) {
  // Just the rotation block is given back here; the other buffers stay for the next page. White
  // lines still owed are kept too, until FlushLines clears them.
  rotation_.Release();
  nextLine_ = 0;
  return halftone_->AcceptPage(params);
}

int32_t CompressedImageStage::BeginPage() {
  output_.Append(set_.Bytes(TaggedCommandId::kMake), TaggedCommandSet::Length(TaggedCommandId::kMake));
  return 0;
}

int32_t CompressedImageStage::FinishPage() { return halftone_->FinishPage(); }

int32_t CompressedImageStage::WriteBand(const BandRect& clip, const BandBitmap& pixels, const BandBitmap*,
                                        const BandRect& bandRect, const BandOffset& offset) {
  // Such a band counts as a success but does not move nextLine_, so its lines become part of the
  // gap before the next band.
  if (clip.left == 0 && clip.top == 0 && clip.right == 0 && clip.bottom == 0) return 0;
  // The band's first line lies `margin` lines above its page line; images
  // are cut in whole 8-line rows, so the margin must keep them aligned.
  if (offset.border < 0 || offset.border % PendingRows::kRowLines != 0) return kBandFailed;
  const int64_t height = static_cast<int64_t>(bandRect.bottom) - bandRect.top;
  const int64_t width = static_cast<int64_t>(bandRect.right) - bandRect.left;
  if (!pixels.lines || pixels.stride <= 0 || height <= 0 || width <= 0) return kBandFailed;
  // Kept in a member because the gap and blank-line code needs the same margin after this call has
  // returned.
  margin_ = offset.border;

  WorkingBand band;
  band.pixels = pixels.lines;
  band.size = static_cast<uint64_t>(height) * static_cast<uint64_t>(pixels.stride);
  band.lineLength = pixels.stride;
  band.pixelSize = pixelSize_;
  band.page = bandRect;
  // Only what lies inside the band's lines is read.
  const int32_t linePixels = static_cast<int32_t>(std::min<int64_t>(width, pixels.stride / pixelSize_));
  // Each far edge is clamped from its near edge upwards, so a reversed clip becomes empty instead
  // of negative.
  band.clip.left = std::clamp(clip.left, 0, linePixels);
  band.clip.right = std::clamp(clip.right, band.clip.left, linePixels);
  band.clip.top = std::clamp<int32_t>(clip.top, 0, static_cast<int32_t>(height));
  band.clip.bottom = std::clamp<int32_t>(clip.bottom, band.clip.top, static_cast<int32_t>(height));

  // Not taken from the finished band, because the flip moves that one's page lines while the gap
  // count follows the lines as the caller brings them.
  BandRect skipPage = bandRect;
  if (settings_.rotate != 0) {
    WorkingBand rotated;
    if (!RotateBand(band, rotation_, rotated)) return kBandFailed;
    band = rotated;
    // A turned page advances by the caller's columns.
    skipPage = band.page;
  }
  // Done after the turn, so that the padding to 8 pixels applies to the lines as they will be
  // sent.
  if (settings_.colourType != 0 && settings_.colourMode == 0) {
    if (settings_.colourType != 7) return kBandFailed;
    WorkingBand grey;
    if (!GreyBand(band, grey_, grey)) return kBandFailed;
    band = grey;
  }
  if (settings_.mirror || settings_.flip) {
    // A turned or greyed band is already in an own buffer and is not copied again.
    if (!OwnPixels(band, copy_)) return kBandFailed;
    if (settings_.mirror) MirrorColumns(band);
    if (settings_.flip) FlipLines(band, settings_.pageHeight);
  }
  // Comes after every step that can refuse the band, so a refused band leaves nextLine_ alone, and
  // before the band itself, so the white goes out first.
  SkipToBand(skipPage);
  return SendBand(band) ? 0 : kBandFailed;
}

bool CompressedImageStage::SendBand(const WorkingBand& band) {
  const BandRect& p = band.page;
  const BandRect& r = band.clip;
  const int64_t m = margin_;
  const int64_t pageWidth = static_cast<int64_t>(p.right) - p.left;
  const int64_t pageHeight = settings_.pageHeight;
  int64_t lineCount = static_cast<int64_t>(p.bottom) - p.top;
  int64_t pageTop = p.top;
  int64_t x0, x1, y0, y1;
  int64_t skippedLines = 0;
  // With gap filling the whole band is sent, not just the clip, so the white around the clip is
  // printed too.
  if (settings_.gapFill) {
    x0 = 0;
    x1 = pageWidth;
    y0 = p.top;
    y1 = p.bottom;
  } else {
    x0 = r.left;
    x1 = r.right;
    y0 = static_cast<int64_t>(p.top) + r.top;
    y1 = static_cast<int64_t>(p.top) + r.bottom;
  }
  if (m > 0) {
    x0 = x0 < m ? 0 : x0 - m;
    x1 = x1 < pageWidth ? x1 - m : pageWidth - 2 * m;
    if (p.top == 0) {
      // The border lines above the page are not printed.
      y0 = y0 < m ? 0 : y0 - m;
      y1 -= m;
      skippedLines = m;
      lineCount -= m;
    } else {
      y0 -= m;
      y1 -= m;
      pageTop -= m;
      if (pageHeight < p.bottom - m && y1 > pageHeight) {
        const int64_t oldY1 = y1;
        y1 = pageHeight;
        lineCount = settings_.gapFill ? pageHeight - pageTop : r.bottom + pageHeight - oldY1;
      } else {
        lineCount = r.bottom;
      }
    }
  } else {
    x1 = std::min(x1, pageWidth);
  }
  x1 = std::min<int64_t>(x1, settings_.pageWidth);
  // Rounds down, so column 7 becomes 6 and the image gains a column on the left rather than losing
  // one.
  if (settings_.evenFirstColumn) x0 &= ~int64_t{1};
  // Nothing of the band lies on the page.
  if (x1 <= x0 || lineCount <= 0 || y1 <= pageTop) return true;

  const uint64_t skippedBytes = static_cast<uint64_t>(skippedLines) * static_cast<uint64_t>(band.lineLength);
  if (skippedBytes >= band.size) return true;
  JpegBand record;
  record.pixels = band.pixels + skippedBytes;
  record.size = static_cast<uint32_t>(std::min<uint64_t>(band.size - skippedBytes, UINT32_MAX));
  // Page column 0 lies a margin's width into each line, so the margin is added back to find the
  // pixels.
  record.left = static_cast<int32_t>(x0 + m);
  record.top = 0;
  record.right = static_cast<int32_t>(x1 + m);
  record.bottom = static_cast<int32_t>(y1 - pageTop);
  const ImagePlace place{static_cast<int32_t>(x0),          static_cast<int32_t>(y0),
                         static_cast<int32_t>(x1 - x0),     static_cast<int32_t>(std::max<int64_t>(y1 - y0, 0)),
                         static_cast<int32_t>(pageTop),     static_cast<int32_t>(lineCount)};
  return bands_.WriteLines(record, band.lineLength, place, true);
}

void CompressedImageStage::SkipToBand(const BandRect& page) {
  if (page.top != nextLine_) {
    const int64_t gap = static_cast<int64_t>(page.top) - nextLine_ - (nextLine_ == 0 ? margin_ : 0);
    // Before the first band the white starts at the page's first line.
    if (settings_.gapFill && gap > 0) EmitBlank(nextLine_ == 0 ? margin_ : nextLine_, static_cast<int32_t>(gap));
  }
  nextLine_ = page.bottom;
}

// White lines from band line `position`, in rows of 8 and the rest; a
// failure to send them is not reported (the band goes on).
void CompressedImageStage::EmitBlank(int32_t position, int32_t lines) {
  const int32_t width = settings_.lineWidth;
  if (width <= 0 || lines <= 0) return;
  const int32_t lineLength = (width + 1) * bands_.pixelSize();
  // One block of 8 white lines serves every row, so memory does not grow with the gap: 20 lines go
  // out as 8, 8 and 4.
  const uint64_t size = static_cast<uint64_t>(lineLength) * PendingRows::kRowLines;
  uint8_t* white = white_.Ensure(size);
  if (!white) return;
  std::memset(white, 0xFF, size);
  for (int32_t sent = 0; sent < lines;) {
    const int32_t n = std::min(PendingRows::kRowLines, lines - sent);
    const int32_t line = position - margin_;
    const JpegBand band{white, static_cast<uint32_t>(size), 0, 0, width, n};
    bands_.WriteLines(band, lineLength, ImagePlace{0, line, width, n, line, n}, true);
    position += n;
    sent += n;
  }
}

// Sends nothing. The counts add up over several pages until FlushLines is called.
int32_t CompressedImageStage::FlushBand(int32_t wholePage) {
  const int32_t pageHeight = settings_.pageHeight;
  if (nextLine_ < pageHeight) {
    const bool seen = nextLine_ != 0;
    // After a band ending at 460 with margin 8, a page of 480 lines owes 480 - 452 = 28. A page
    // without bands owes all its lines if wholePage is set, otherwise none.
    const int64_t owed = seen ? pageHeight - (static_cast<int64_t>(nextLine_) - margin_) : (wholePage ? pageHeight : 0);
    if (settings_.gapFill && owed > 0) {
      blankLines_ += static_cast<uint32_t>(owed);
      if (seen) blankTail_ += static_cast<uint32_t>(owed);
    }
    if (seen) {
      blankPosition_ = nextLine_ + bands_.pageOffset();
    } else if (owed > 0) {
      blankPosition_ = margin_ + bands_.pageOffset();
    }
  }
  // Makes the next band count as the first of its page again.
  nextLine_ = 0;
  return 0;
}

int32_t CompressedImageStage::FlushLines(int32_t tailOnly) {
  // The tail counts only white below a page's last band; the full count includes pages without
  // bands. Both are cleared below whichever is sent, so with tailOnly the lines of empty pages are
  // dropped.
  const uint32_t lines = tailOnly ? blankTail_ : blankLines_;
  if (lines != 0 && settings_.gapFill) {
    // The blank position already holds the page offset it was taken at; the
    // images after these lines keep the current one.
    const int32_t offset = bands_.pageOffset();
    bands_.setPageOffset(0);
    EmitBlank(blankPosition_, static_cast<int32_t>(lines));
    bands_.setPageOffset(offset);
  }
  blankLines_ = 0;
  blankTail_ = 0;
  return 0;
}

}  // namespace chromel
