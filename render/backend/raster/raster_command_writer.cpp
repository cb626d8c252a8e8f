/*
 * Formats a raster job's printer commands and sends them through the output buffer, the prologue
 * in BeginJob and the page end in FinishPage. The constructor works out the horizontal base that
 * PutUnit sends later. BeginJob goes through resets, units, page length, page format and colour,
 * with mode bits and job flags choosing which commands go out and in which form. The page format
 * may fall back on the pass values, so these must be set before BeginJob. FinishPage stores the
 * page state first, because its choice of feeds reads it.
 */
#include "render/backend/raster/raster_command_writer.h"

#include "render/backend/commands/escape_commands.h"
#include "render/backend/commands/remote_commands.h"
#include "render/backend/core/job_error.h"

namespace chromel {
namespace {

constexpr size_t kPreambleLength = 16384;
constexpr uint8_t kPreambleByte = 0x11;

// Image resolutions that have their own lead, in this order.
constexpr int32_t kLeadResolutions[5] = {120, 180, 360, 720, 1440};
// Both lead tables run parallel to kLeadResolutions, so an entry added to one needs its partner in
// the others. The short leads keep one ratio to the resolution, 14/120 = 168/1440; the long ones
// stay near 0.78 of it.
constexpr int32_t kShortLeads[5] = {14, 21, 42, 84, 168};
constexpr int32_t kLongLeads[5] = {94, 141, 283, 566, 1133};

}  // namespace

RasterCommandWriter::RasterCommandWriter(const JobDesc& desc, const PrintModeValues& values, const JobOptions& options,
                                         OutputBuffer& output)
    : CommandWriter(desc, values, options, output) {
  if (!Mode1(11)) return;
  // The long unit command carries both bases as 16-bit words (and divides
  // by them): a job whose bases do not fit is refused here, before anything
  // of it is sent.
  int64_t horizontal = desc_.outputResX;
  // value11022Set wins over the factor, and a factor of 1 or less changes nothing. The sum is done
  // in 64 bits so that the limit test sees the true product: 40000 doubled is 80000, above 65535,
  // and is refused.
  if (mode_.value11022Set) {
    horizontal *= 2;
  } else if (mode_.horizontalBaseFactor > 1) {
    horizontal *= mode_.horizontalBaseFactor;
  }
  if (horizontal > 0xFFFF || unit() > 0xFFFF) ThrowText(kIllegalParameterException);
  horizontalBase_ = static_cast<uint16_t>(horizontal);
}

// The image's vertical resolution picks the entry: 720 gives 84 from the short leads and 566 from
// the long ones. A resolution outside the list takes scaleX10() instead.
int32_t RasterCommandWriter::LeadOf(const int32_t (&leads)[5]) const {
  for (int i = 0; i < 5; ++i) {
    if (desc_.imageResY == kLeadResolutions[i]) return leads[i];
  }
  return scaleX10();
}

// Mode1(7) trades the framing markers for plain bytes: no marker opens or closes the prologue, and
// an ESC with 27 zeros ends it. In that case nothing here flushes at the end, so the last bytes
// stay queued.
void RasterCommandWriter::BeginJob() {
  if (!Mode1(7)) output_.FlushWithMarker(OutputMarker::kJobStartBegin);
  if (Mode1(15) && Mode3(1) && !Flags2(23)) {
    buffer_.fill(kPreambleByte);
    // The preamble goes out in whole buffers, so the total is exactly 16384 only while the
    // buffer's size divides it.
    for (size_t sent = 0; sent < kPreambleLength; sent += buffer_.size()) {
      output_.Append(buffer_.data(), static_cast<uint32_t>(buffer_.size()));
    }
  }
  if (Mode2(2)) Put([](uint8_t* o) { return BuildExitPacketModeSequence(o); });
  Put([](uint8_t* o) { return BuildEscAt(o); });
  Put([](uint8_t* o) { return BuildEscAt(o); });
  if (!Mode1(10)) {
    JobStartCommands();
    if (Mode1(7)) PutZeros(24);
  }
  Put([](uint8_t* o) { return BuildEscParenG(o); });
  // The unit has to come before the page length and page format, whose values are counted in it.
  PutUnit();

  const OptionalValue value7 = options_.Value7();
  // A clear Flags1(2) gives 1 whatever the option says. With the flag set, 1 needs a present,
  // nonzero value7 and a clear Mode1(15).
  bool escU = (!Mode1(15) && value7.present && value7.value != 0) || !Flags1(2);
  Put([&](uint8_t* o) { return BuildEscU(o, escU ? 1 : 0); });
  if (!Mode1(15)) Put([&](uint8_t* o) { return BuildEscParenIShort(o, mode_.modeFlag60 ? 1 : 0); });
  if (!Mode1(8) && !Mode1(15) && !Mode3(5)) {
    uint8_t em = desc_.mediaType == 2 ? '2' : desc_.mediaType == 8 ? 'F' : '1';
    Put([&](uint8_t* o) { return BuildEscEm(o, em); });
  }
  if (!Missing(mode_.value11000) && !Mode1(15)) {
    Put([&](uint8_t* o) { return BuildEscParenE(o, static_cast<uint8_t>(mode_.value11000)); });
  }
  PutPageLength(ScaleY(desc_.paperLength));
  PutPageFormat();
  if (Mode1(12)) {
    Put([&](uint8_t* o) { return BuildEscParenUpperS(o, ScaleX(desc_.paperWidth), ScaleY(desc_.paperLength)); });
  }
  if (Mode2(1)) Put([](uint8_t* o) { return BuildEscParenLowerS(o, 2); });
  if (!Mode3(17)) PutColourCommand();
  if (Mode1(15) && !Missing(mode_.escParenIFirst) && !Missing(mode_.escParenISecond)) {
    Put([&](uint8_t* o) {
      return BuildEscParenILong(o, static_cast<uint8_t>(mode_.escParenIFirst),
                                static_cast<uint8_t>(mode_.escParenISecond), 0);
    });
    // Mode1(15) jobs skipped this command further up; they get it here, after the long ESC ( i.
    Put([&](uint8_t* o) { return BuildEscParenE(o, static_cast<uint8_t>(mode_.value11000)); });
  }
  if (Mode1(7)) {
    Put([](uint8_t* o) { return BuildEsc(o); });
    PutZeros(27);
  } else {
    output_.FlushWithMarker(OutputMarker::kJobStartEnd);
  }
}

void RasterCommandWriter::PutUnit() {
  if (!Mode1(11)) {
    // The short form sends the unit as a fraction of 3600: 720 lines give 5, 360 give 10.
    // outputResY must not be zero here.
    Put([&](uint8_t* o) { return BuildEscParenUShort(o, static_cast<uint8_t>(3600 / desc_.outputResY)); });
    return;
  }
  Put([&](uint8_t* o) { return BuildEscParenULong(o, static_cast<uint16_t>(unit()), horizontalBase_); });
}

void RasterCommandWriter::PutPageLength(int64_t length) {
  int32_t value = static_cast<int32_t>(length);
  if (Mode1(11)) {
    Put([&](uint8_t* o) { return BuildEscParenUpperCLong(o, value); });
  } else {
    Put([&](uint8_t* o) { return BuildEscParenUpperCShort(o, value); });
  }
}

// The form is a parameter because one caller needs the long form whatever Mode1(11) says.
void RasterCommandWriter::PutPageFormatPair(int64_t top, int64_t bottom, bool longForm) {
  int32_t a = static_cast<int32_t>(top), b = static_cast<int32_t>(bottom);
  if (longForm) {
    Put([&](uint8_t* o) { return BuildEscParenLowerCLong(o, a, b); });
  } else {
    Put([&](uint8_t* o) { return BuildEscParenLowerCShort(o, a, b); });
  }
}

void RasterCommandWriter::PutPageFormat() {
  int64_t w = desc_.imageLength;
  // The area's length counts only when the job has an area and one of the two area flags;
  // otherwise Flags2(4) means the wide image's length.
  if (Flags2(4)) w = (hasArea_ && (Flags2(16) || Flags2(10))) ? area_.size2Y : desc_.wideImageLength;

  if (Flags2(0) || Flags2(26)) {
    const int64_t a = ScaleY(w);
    if (Mode1(15)) {
      PutPageFormatPair(ScaleY(LeadOf(kShortLeads)) - mode_.topMargin, a + mode_.bottomMargin, Mode1(11));
      return;
    }
    PutPageFormatPair(0, a, Mode1(11));
    if (!Mode3(14) && (!Mode1(14) || (Mode1(1) && !Flags1(0)))) {
      // Mode1(14) clear takes the long leads, set takes the short ones: at 360 lines that is 283
      // or 42.
      int32_t lead = !Mode1(14) ? LeadOf(kLongLeads) : LeadOf(kShortLeads);
      int32_t v = static_cast<int32_t>(ScaleY(lead) - mode_.topMargin);
      Put([&](uint8_t* o) { return BuildEscParenV(o, v); });
      PutPageLength(ScaleY(desc_.paperLength));
    }
    return;
  }

  // Top and bottom margins: the print mode's, else the pass library's.
  int64_t top = mode_.areaTopMargin, bottom = mode_.areaBottomMargin;
  // One missing margin discards all four, so top and bottom come from the same source and are
  // never mixed.
  if (Missing(mode_.topMargin) || Missing(mode_.bottomMargin) || Missing(mode_.areaTopMargin) ||
      Missing(mode_.areaBottomMargin)) {
    top = passValue0_;
    bottom = passValue1_;
  } else if (!Flags2(16)) {
    top = mode_.topMargin;
    bottom = mode_.bottomMargin;
  }
  const int64_t e = desc_.originY;
  // This case counts the origin the other way. With a scale of 1, top 10, bottom 20, origin 100
  // and length 1000, it sends -110 and 920, where the usual form sends 90 and 1120.
  if (Mode1(15) && Mode2(12) && Flags2(16)) {
    PutPageFormatPair(-top - ScaleY(e), ScaleY(w - e) + bottom, true);
  } else {
    PutPageFormatPair(ScaleY(e) - top, bottom + ScaleY(w + e), Mode1(11));
  }
}

void RasterCommandWriter::PutColourCommand() {
  // Zero is a valid selection and is sent; a negative one leaves the choice to colourMode, where a
  // value other than 0 sends nothing.
  if (mode_.colourSelect >= 0) {
    Put([&](uint8_t* o) { return BuildEscParenK(o, static_cast<uint8_t>(mode_.colourSelect)); });
  } else if (desc_.colourMode == 0) {
    Put([](uint8_t* o) { return BuildEscR(o); });
  }
}

void RasterCommandWriter::FinishPage(const PageEndState& state) {
  StorePageEnd(state);
  auto formFeed = [this] { Put([](uint8_t* o) { return BuildFormFeed(o); }); };
  auto lineFeed = [this] { Put([](uint8_t* o) { return BuildLineFeed(o); }); };

  output_.FlushWithMarker(OutputMarker::kPageEndBegin);
  if (endOfDocument_ && Mode1(15)) {
    if (Mode1(5)) {
      Put([](uint8_t* o) { return BuildEscAt(o); });
      Put([](uint8_t* o) { return BuildEnterRemoteMode(o); });
      Put([](uint8_t* o) { return BuildRemoteAc(o, 65); });
      Put([](uint8_t* o) { return BuildExitRemoteMode(o); });
    }
    formFeed();
  } else if (endOfDocument_ && Mode1(5) && Mode1(14) && continuous()) {
    PutLineFeeds();
  } else {
    if (Mode1(15)) {
      // A page whose pass value is still 0 gets a line feed ahead of its form feed.
      if (desc_.mediaType == 7 && Flags2(9) && passPageValue_ == 0) lineFeed();
      formFeed();
      if (continuous() && !Flags2(11) && Flags2(9) && gapFill_ == 0) PutCatchUpFeeds();
    } else if (!continuous()) {
      if (Flags2(9) && passPageValue_ == 0) lineFeed();
      formFeed();
    } else if (Mode1(5) && Mode1(14)) {
      if (Flags2(11)) {
        PutLineFeeds();
      } else {
        formFeed();
        if (Flags2(9) && gapFill_ == 0) PutCatchUpFeeds();
        if (Flags2(5) && Flags2(19)) Put([](uint8_t* o) { return BuildEscEm(o, 'C'); });
      }
    } else if (Mode3(14)) {
      formFeed();
    }
    // The copy commands belong to a normal page end; the two end-of-document branches above do not
    // reach them.
    if (!Mode1(15) && Flags2(2) && desc_.copies > 1) PutCopies();
  }
  output_.FlushWithMarker(OutputMarker::kPageEndEnd);
}

// The printer repeats the page: copies - 1 further times.
void RasterCommandWriter::PutCopies() {
  Put([](uint8_t* o) { return BuildEscAt(o); });
  Put([](uint8_t* o) { return BuildEnterRemoteMode(o); });
  Put([](uint8_t* o) { return BuildRemoteCe(o); });
  Put([](uint8_t* o) { return BuildExitRemoteMode(o); });
  PutZeros(45);
  Put([](uint8_t* o) { return BuildEnterRemoteMode(o); });
  // The caller has checked that copies is above 1, so this is at least 1 for counts up to 65536: 3
  // copies send 2.
  Put([&](uint8_t* o) { return BuildRemoteCg(o, static_cast<uint16_t>(desc_.copies - 1)); });
  Put([](uint8_t* o) { return BuildExitRemoteMode(o); });
  PutZeros(24);
}

}  // namespace chromel
