/*
 * Turns a job description and print-mode values into the arguments of the pass library, then feeds
 * that library the dot lines of the band buffer. The constructor only computes and checks; Open
 * obtains the library state that the later calls work on, so it has to succeed first. The line
 * methods fill lines_, which the library reaches through band_, and Write sends it. A page ends
 * with FinishPage, ResetPage sets the line counters back to zero, and Close gives up the state.
 */
#include "render/backend/raster/weave_output_stage.h"

#include "render/backend/geometry/band_geometry.h"
#include "render/backend/raster/pass_output_sink.h"
#include "render/backend/core/job_error.h"

namespace chromel {
namespace {

// The pass library's colour format of each ink count; -1 where it has none.
int32_t ColourFormatOf(int32_t inkCount) {
  switch (inkCount) {
    case 1: return 0;
    case 3: return 2;
    case 4: return 1;
    case 5: return 10;
    case 6: return 3;
    case 7: return 7;
    case 8: return 8;
    case 10: return 9;
    default: return -1;
  }
}

// The three base values exclude one another: modeFlag60 wins over kFlags1PassMode, and the
// odd-mode bit counts only within those two. The rest is or-ed on top, so plain pass mode with 2
// bits per dot gives 0x50 | 0x80 = 0xD0.
uint32_t PassFlags(const JobDesc& desc, const PassModeValues& mode, int32_t bitsPerDot) {
  uint32_t flags;
  bool bit1 = (desc.flags1 & kFlags1OddPassMode) != 0;
  if (mode.modeFlag60) {
    flags = bit1 ? 0x61 : 0x60;
  } else if (desc.flags1 & kFlags1PassMode) {
    flags = bit1 ? 0x51 : 0x50;
  } else {
    flags = 0x40;
  }
  if (bitsPerDot > 1) flags |= 0x80;
  if (desc.flags2 & kFlags2Continuous) flags |= mode.modeWord3Bit0 ? 0x2000 : 0x200;
  if (desc.flags2 & kFlags2AreaOrigin16) flags |= 0x400;
  if (desc.flags2 & kFlags2PageLengthFeed) flags |= 0x4000;
  if (mode.value11022Set || mode.horizontalBaseFactor > 1) flags |= 0x8000;
  if (desc.flags1 & kFlags1SecondColourChain) flags |= 0x10000;
  return flags;
}

// The table bytes of a pass-table description: null for none, the bytes
// after the kind byte for kind 1; anything else is refused.
const uint8_t* PassTableOf(const PassTableDesc* desc) {
  if (!desc) return nullptr;
  if (desc->version != 1 || !desc->table) ThrowCode(kPassBadTable);
  if (desc->table[0] == 0) return nullptr;
  if (desc->table[0] != 1) ThrowCode(kPassBadTable);
  // Points into the caller's table rather than at a copy, so those bytes must stay valid while the
  // library can read extras_.
  return desc->table + 1;
}

}  // namespace

WeaveOutputStage::WeaveOutputStage(const WeaveStageParams& params)
    : calls_(params.calls), geometry_(*params.geometry), inkCount_(params.geometry->inkCount()) {
  const JobDesc& desc = *params.desc;
  const PassModeValues& mode = params.mode;

  colourFormat_ = ColourFormatOf(inkCount_);
  if (colourFormat_ < 0) ThrowCode(kPassColourFormatMissing);

  env_.module = params.resourceModule;
  env_.context = params.output;
  env_.outputProc = &PassOutputSink;
  env_.resourceType = kPassTableResourceType;

  // The printable area replaces the image's lengths and moves its origin.
  bool areaFlag = (desc.flags2 & (kFlags2AreaOrigin10 | kFlags2AreaOrigin16)) != 0;
  // The area can be null although its flag is set; the lengths then come from the image and the
  // area origin counts as 0.
  const JobAreaDesc* area = areaFlag ? desc.areaDesc : nullptr;
  areaOriginX_ = area ? area->originX : 0;

  int64_t second = area ? area->size2Y : desc.wideImageLength;
  extras_.secondLength = static_cast<int32_t>(geometry_.ScaleY(second));
  extras_.passOption = desc.passOption;
  extras_.feedTable = mode.value11018Set ? desc.feedTable : nullptr;
  extras_.passTable = PassTableOf(desc.passTableDesc);
  extras_.extensionWorkBlock = params.extensionWorkBlock;
  bool anyPointer = extras_.feedTable || extras_.passTable || extras_.extensionWorkBlock;
  extra_.form = anyPointer ? 1 : 0;
  extra_.data = &extras_;

  // An area takes precedence, then the wide image length if value 10005 is set, then the plain
  // image length.
  int64_t page = desc.imageLength;
  if (area) {
    page = area->sizeY;
  } else if ((desc.flags2 & kFlags2WideImage) && mode.value10005Set) {
    page = desc.wideImageLength;
  }
  pageLength_ = static_cast<int32_t>(geometry_.ScaleY(page));

  lines_.lineBytes = geometry_.bytesPerLine();
  band_.form = 1;
  band_.data = &lines_;

  // Rounding follows scaling because the byte boundary concerns output dots: a scaled origin of 21
  // becomes 16. With the area flag set the origin keeps its exact dot.
  int64_t x = static_cast<int64_t>(desc.originX) + (areaFlag ? areaOriginX_ : 0);
  x = mode.modeWord1Bit11 ? geometry_.ScaleX(x, false) : geometry_.ScaleY(x);
  if (!areaFlag) x -= x % 8;  // lines start on a byte of 8 dots
  xOrigin_ = static_cast<int32_t>(x);

  flags_ = PassFlags(desc, mode, geometry_.bitsPerDot());
  value10001_ = mode.value10001;
  leadIn_ = mode.leadIn;
  resX_ = static_cast<uint16_t>(desc.outputResX);
  resY_ = static_cast<uint16_t>(desc.outputResY);
}

// state_ is null when Open never succeeded or Close did, and nothing is left to end then.
WeaveOutputStage::~WeaveOutputStage() {
  if (!state_) return;
  FinishPage();
  calls_.end(state_);
}

// state_ is set only on success, so open() and the destructor never see a state from a failed
// start.
int32_t WeaveOutputStage::Open() {
  FvState* state = nullptr;
  int32_t ok = calls_.init2(&state, colourFormat_, resX_, resY_, value10001_, flags_, xOrigin_,
                            geometry_.bytesPerLine(), pageLength_, &env_, &extra_);
  if (!ok) return kPassInitFailed;
  state_ = state;
  return 0;
}

int16_t WeaveOutputStage::GetValue(int32_t type) {
  uint16_t value = 0;
  calls_.getValue(state_, type, &value, sizeof value);
  return static_cast<int16_t>(value);
}

void WeaveOutputStage::ResetPage() {
  lines_.firstLine = 0;
  linesWritten_ = 0;
}

void WeaveOutputStage::ClearPlanes() {
  for (uint8_t*& plane : lines_.planes) plane = nullptr;
}

// Sends whatever lines_ holds at this moment, so callers fill it first. The library reports
// success as non-zero, which becomes 0 here.
int32_t WeaveOutputStage::Write(int32_t endOfPage, int32_t blank) {
  return calls_.write2(state_, &band_, endOfPage, 1, blank) ? 0 : kPassWriteFailed;
}

int32_t WeaveOutputStage::WriteLines(int32_t count, int32_t firstLine) {
  uint8_t* buffer = geometry_.buffer();
  const int32_t bytesPerLine = geometry_.bytesPerLine();
  // Each ink owns two adjacent lines in the buffer, so count must not exceed 2. With 100 bytes per
  // line, the second line of ink 2 starts at 2 * 200 + 100 = 500.
  const int32_t inkStride = 2 * bytesPerLine;
  if (firstLine >= leadIn_) {
    for (int32_t k = 0; k < inkCount_; ++k) lines_.planes[k] = buffer + k * inkStride;
    lines_.firstLine = firstLine;
    lines_.lineCount = count;
    int32_t result = Write(0, 0);
    if (result) return result;
  } else {
    // The pair straddles the lead-in: its lines inside go blank, one by one.
    for (int32_t i = 0; i < count; ++i) {
      bool blank = firstLine + i < leadIn_;
      ClearPlanes();
      if (!blank) {
        uint8_t* plane0 = buffer + i * bytesPerLine;
        for (int32_t k = 0; k < inkCount_; ++k) lines_.planes[k] = plane0 + k * inkStride;
      }
      lines_.firstLine = firstLine + i;
      lines_.lineCount = 1;
      int32_t result = Write(0, blank ? 1 : 0);
      if (result) return result;
    }
  }
  // A position on the page, not a sum; a failed write returns earlier and leaves the old value.
  linesWritten_ = firstLine + count;
  return 0;
}

// One call covers the whole stretch without touching the buffer; linesWritten_ stays as it was.
int32_t WeaveOutputStage::SkipLines(int32_t count, int32_t firstLine) {
  ClearPlanes();
  lines_.firstLine = firstLine;
  lines_.lineCount = count;
  return Write(0, 1);
}

// Marks the page end with an empty blank band placed at the page length.
int32_t WeaveOutputStage::FinishPage() {
  ClearPlanes();
  lines_.firstLine = pageLength_;
  lines_.lineCount = 0;
  return Write(1, 1);
}

int32_t WeaveOutputStage::Close() {
  if (!calls_.end(state_)) return kPassEndFailed;
  state_ = nullptr;
  return 0;
}

}  // namespace chromel
