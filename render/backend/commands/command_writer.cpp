#include "render/backend/commands/command_writer.h"

#include "render/backend/commands/escape_commands.h"
#include "render/backend/commands/remote_commands.h"
#include "render/backend/core/job_error.h"

namespace chromel {
namespace {

// 540 dpi is sent in units of 1/5760 inch.
constexpr int32_t kResolution540 = 540;
constexpr int32_t kUnitOf540 = 5760;

// Ten times the output units per image dot; at 540 dpi rounded up.
int32_t Scale10(int32_t unit, int32_t outputResY, int32_t imageRes) {
  if (outputResY == kResolution540) return static_cast<int32_t>((10LL * kUnitOf540 + imageRes - 1) / imageRes);
  return static_cast<int32_t>(10LL * unit / imageRes);
}

}  // namespace

CommandWriter::CommandWriter(const JobDesc& desc, const PrintModeValues& values, const JobOptions& options,
                             OutputBuffer& output)
    : desc_(desc), mode_(values), options_(options), output_(output) {
  if (desc.imageResX <= 0 || desc.imageResY <= 0 || desc.outputResX <= 0 || desc.outputResY <= 0) {
    ThrowText(kIllegalParameterException);
  }
  unit_ = desc.outputResY == kResolution540 ? kUnitOf540 : desc.outputResY;
  scaleY10_ = Scale10(unit_, desc.outputResY, desc.imageResY);
  scaleX10_ = Scale10(unit_, desc.outputResY, desc.imageResX);

  // The sub-records are the caller's and valid only during the job start;
  // the two the commands read are copied, the others read by the job start.
  if (desc.areaDesc) {
    hasArea_ = true;
    area_ = *desc.areaDesc;
  }
  if (desc.adjustDesc) {
    hasAdjust_ = true;
    adjust_ = *desc.adjustDesc;
  }
  desc_.areaDesc = nullptr;
  desc_.adjustDesc = nullptr;
  desc_.optDesc = nullptr;
  desc_.passTableDesc = nullptr;
  desc_.extDesc = nullptr;
  desc_.jobName = nullptr;
  desc_.feedTable = nullptr;
}

void CommandWriter::SetPassValues(int16_t value0, int16_t value1) {
  passValue0_ = value0;
  passValue1_ = value1;
}

void CommandWriter::BeginPage(int32_t pageStartBit) {
  if (Mode3(17)) {
    if (mode_.colourSelect >= 0) {
      Put([&](uint8_t* o) { return BuildEscParenK(o, static_cast<uint8_t>(mode_.colourSelect)); });
    } else if (desc_.colourMode == 0) {
      Put([](uint8_t* o) { return BuildEscR(o); });
    }
  }
  if (Flags2(27) && Flags2(9) && (Flags2(1) || pageStartBit == 1)) {
    output_.FlushWithMarker(OutputMarker::kPageStartBegin);
    Put([](uint8_t* o) { return BuildEscParenJ(o, 1); });
    output_.FlushWithMarker(OutputMarker::kPageStartEnd);
  }
}

void CommandWriter::StorePageEnd(const PageEndState& state) {
  endOfDocument_ = state.endOfDocument;
  pageCounter_ = state.pageCounter;
  passPageValue_ = state.passPageValue;
  gapFill_ = state.gapFill;
}

void CommandWriter::PutZeros(size_t count) {
  while (count > 0) {
    size_t chunk = count < buffer_.size() ? count : buffer_.size();
    Put([&](uint8_t* o) { return BuildZeroPadding(o, static_cast<uint16_t>(chunk)); });
    count -= chunk;
  }
}

// Value 12101 counts 1/180-inch steps: the feed step is set with ESC +, at
// most 255 per line feed, and set back to 60 afterwards.
void CommandWriter::PutLineFeeds() {
  const int32_t steps = mode_.lineFeedSteps;
  if (steps < 0) {
    for (int i = 0; i < 6; ++i) Put([](uint8_t* o) { return BuildLineFeed(o); });
    return;
  }
  if (steps <= 255) {
    Put([&](uint8_t* o) { return BuildEscPlus(o, static_cast<uint8_t>(steps)); });
    Put([](uint8_t* o) { return BuildLineFeed(o); });
  } else {
    Put([](uint8_t* o) { return BuildEscPlus(o, 255); });
    for (int32_t i = 0; i < steps / 255; ++i) Put([](uint8_t* o) { return BuildLineFeed(o); });
    if (steps % 255) {
      Put([&](uint8_t* o) { return BuildEscPlus(o, static_cast<uint8_t>(steps % 255)); });
      Put([](uint8_t* o) { return BuildLineFeed(o); });
    }
  }
  Put([](uint8_t* o) { return BuildEscPlus(o, 60); });
}

// In a continuous job the pass library may have printed fewer page lengths
// than pages were opened: each missing page is fed with LF and FF. A count
// that would be negative (the pass library is ahead) or a page of no length
// feeds nothing.
void CommandWriter::PutCatchUpFeeds() {
  const int64_t pageLines = ScaleY(desc_.imageLength);
  if (pageLines <= 0) return;
  const int64_t behind = pageLines * pageCounter_ - passPageValue_;
  if (behind < 0) return;
  const int64_t n = behind / pageLines;
  for (int64_t k = 0; k < n; ++k) {
    if (k == 0 && n == pageCounter_) continue;
    Put([](uint8_t* o) { return BuildLineFeed(o); });
    Put([](uint8_t* o) { return BuildFormFeed(o); });
  }
}

// The job end is the same on both paths.
void CommandWriter::FinishJob() {
  output_.FlushWithMarker(OutputMarker::kJobEndBegin);
  Put([](uint8_t* o) { return BuildEscAt(o); });
  Put([](uint8_t* o) { return BuildEnterRemoteMode(o); });
  if (Mode2(3)) Put([&](uint8_t* o) { return BuildRemoteIr(o, continuous() ? 0 : 2); });
  if (!Mode2(10) || (!Flags2(12) && !Flags2(22))) {
    Put([](uint8_t* o) { return BuildRemoteLd(o); });
  } else if (Flags2(15) || endOfDocument_) {
    Put([](uint8_t* o) { return BuildRemoteDp(o, 0); });
    Put([](uint8_t* o) { return BuildRemoteLd(o); });
  }
  if (Mode2(5) && !Flags2(23)) Put([](uint8_t* o) { return BuildRemoteJe(o); });
  Put([](uint8_t* o) { return BuildExitRemoteMode(o); });
  if (Mode2(13)) PutZeros(3);
  output_.FlushWithMarker(OutputMarker::kJobEndEnd);
  output_.Flush();
}

}  // namespace chromel
