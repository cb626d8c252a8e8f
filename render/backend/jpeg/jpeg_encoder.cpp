/*
 * Encodes an image as JPEG into chunks supplied by the caller. BeginImage writes the header and
 * builds the tables; then, for each strip of up to eight lines, FeedRows points at the pixels and
 * EncodeRows is called until it reports the row finished; FinishImage closes the stream. CodeMcu
 * sends each MCU down a grey, colour or padding path that ends in EncodeBlock or
 * EncodeDcOnlyBlock. mcuIndex_, the DC predictors in coders_ and the bytes held by out_ survive
 * between calls, so coding resumes where a full chunk stopped it.
 */
#include "render/backend/jpeg/jpeg_encoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "render/backend/jpeg/colour_products.h"
#include "render/backend/jpeg/forward_dct.h"
#include "render/backend/jpeg/jpeg_error.h"
#include "render/backend/jpeg/jpeg_header.h"
#include "render/backend/jpeg/jpeg_tables.h"

namespace chromel {
namespace {

// The most bytes one block can code to: a DC code of at most 16 bits and 15
// magnitude bits, then 63 AC coefficients of at most a 16-bit code and 15
// magnitude bits each, 1984 bits or 248 bytes; each byte may be followed by
// a stuffed zero. An MCU of this encoder holds three blocks.
constexpr uint32_t kWorstBlockBytes = 2 * (((16 + 15) * 64 + 7) / 8);
// This is 3 * 496 = 1488 bytes, which makes the carried total 1504 and the finish check 1523.
constexpr uint32_t kWorstMcuBytes = 3 * kWorstBlockBytes;
// A full chunk leaves at most one MCU's bytes, plus the byte the pending bits
// complete, in the overflow area; a row's end carries at most 15 more.
constexpr uint32_t kWorstCarriedBytes = kWorstMcuBytes + 1 + 15;
static_assert(kWorstCarriedBytes <= JpegOutput::kOverflowBytes, "one MCU always fits the overflow area");
static_assert(kWorstCarriedBytes <= JpegEncoder::kMinRowCapacity, "carried bytes always fit the next chunk");
static_assert(kWorstCarriedBytes + 2 + 2 + 15 <= JpegEncoder::kMinFinishCapacity, "the image end fits one chunk");

constexpr int32_t kMcuSize = 8;
constexpr int32_t kPaddingBlockLimit = 1440;  // images of fewer blocks are widened with white MCUs

bool IsSet(int32_t flag) { return flag == 1; }

int32_t RoundHalfAway(float v) { return static_cast<int32_t>(v >= 0.0f ? v + 0.5f : v - 0.5f); }

// A white padding DC value from a level in DCT units: the quantised value
// pushed half a step outward, kept in range.
int32_t PaddingDc(int32_t level, int32_t q0, bool zeroStaysZero) {
  // A level of 127 with a q0 of 16 gives 63 and then 67. A level of 0 gives -4 for luma but stays
  // 0 for chroma, where zeroStaysZero is passed as true.
  int32_t h = level * 8 / q0;
  if (h > 0) {
    h += 4;
  } else if (h < 0 || !zeroStaysZero) {
    h -= 4;
  }
  return std::clamp(h, -1023, 1023);
}

}  // namespace

// Everything derived from the parameters of one image. coders_ points into dc and ac, so this
// object must live as long as those pointers are used.
struct JpegEncoder::Tables {
  LevelMap levels;
  DivisorTable lumaDivisors;
  DivisorTable chromaDivisors;
  HuffmanCode dc[2];  // luma, chroma
  HuffmanCode ac[2];
  const ColourProducts* products = nullptr;
  int32_t lumaQ0 = 1;
  int32_t paddingDc[3] = {};  // component 0 (grey or Y), Cb, Cr
  // Scales the DC values that are worked out without a transform for grey blocks and padding.
  int32_t dcFactor = 1;
};

JpegEncoder::JpegEncoder() = default;
JpegEncoder::~JpegEncoder() = default;

int32_t JpegEncoder::BeginImage(uint8_t* chunk, uint32_t* headerLength, uint32_t capacity, int32_t width,
                                int32_t height, const JpegParams& params, int32_t lineLength) {
  const JpegParams p = params;
  // These argument checks all come before the first member is changed, so a refused argument
  // leaves the encoder's state as it was.
  if (capacity < kMinHeaderCapacity) throw JpegError(ERR::kBadArgument);
  if (width < 1 || width > 65535 || height < 1 || height > 65535) throw JpegError(ERR::kBadArgument);
  if (p.layout < 0 || p.layout > 2 || p.mode < 0 || p.mode > 2) throw JpegError(ERR::kBadArgument);
  if (p.tableSet < 0 || p.tableSet > 2 || p.quality < 1 || p.quality > 8) throw JpegError(ERR::kBadArgument);

  const bool grey = p.layout == 2;
  const int32_t pixelSize = p.mode == 0 ? (grey ? 1 : 3) : (grey ? 2 : 4);
  if (static_cast<int64_t>(lineLength) < static_cast<int64_t>(width) * pixelSize) throw JpegError(ERR::kBadArgument);

  // Sampling: only 1 x 1 for every component has an MCU kernel; the variants
  // that sample the luma component twice have none and are refused.
  const int32_t hBit = (p.variant >> 1) & 1;
  const int32_t vBit = p.variant & 1;
  const uint8_t sampling0 = grey ? 0x11 : static_cast<uint8_t>(0x11 + 0x10 * hBit + vBit);
  // Variant 2 would give 0x21 and variant 3 0x22, so colour passes only with both low bits clear;
  // grey takes 0x11 whatever the variant.
  if (!grey && sampling0 != 0x11) throw JpegError(ERR::kBadArgument);

  const bool alternative = IsSet(p.alternativeFlag);
  const bool precisionFlag = IsSet(p.precisionFlag);
  precision12_ = precisionFlag || alternative;
  const int32_t scale = precisionFlag && !alternative && (p.scale == 1 || p.scale == 16) ? p.scale : 1;

  width_ = width;
  height_ = height;
  components_ = grey ? 1 : 3;
  pixelSize_ = pixelSize;
  lineLength_ = lineLength;
  bgr_ = p.layout == 1;

  const int32_t bw = (width + 7) / 8;
  const int32_t bh = (height + 7) / 8;
  // Each row gets enough padding to bring the image up to the limit. For 96 x 80 pixels, 12 x 10
  // blocks, that is 1440 / 10 - 12 + 1 = 133 MCUs a row, 1450 blocks in all. The 1 makes up for
  // the division rounding down.
  paddingMcus_ = bw * bh < kPaddingBlockLimit ? kPaddingBlockLimit / bh - bw + 1 : 0;
  mcusPerRow_ = (width + kMcuSize - 1) / kMcuSize;

  const QuantPair quant = QuantPairFor(p.tableSet, alternative);
  HeaderLayout layout{};
  layout.components = components_;
  layout.twelveBit = precision12_;
  layout.extendedAc = alternative;
  layout.height = static_cast<uint16_t>(height);
  // The frame has to declare the padding as part of its width, since a decoder derives the number
  // of MCUs in a row from it; 96 pixels become 1160 in the example above.
  layout.frameWidth = static_cast<uint16_t>(width + 8 * paddingMcus_);
  layout.sampling0 = sampling0;
  layout.luma = &quant.luma;
  layout.chroma = &quant.chroma;
  layout.scale = scale;
  layout.tableSet = p.tableSet;
  layout.variant = p.variant;
  layout.quality = p.quality;
  const std::vector<uint8_t> header = BuildHeader(layout);
  std::memcpy(chunk, header.data(), header.size());
  *headerLength = static_cast<uint32_t>(header.size());

  auto t = std::make_unique<Tables>();
  t->levels = BuildLevelMap(p.quality);
  t->dcFactor = precisionFlag ? 16 : 1;
  t->lumaDivisors = BuildDivisorTable(quant.luma, t->dcFactor, alternative ? 16 : 1);
  t->chromaDivisors = BuildDivisorTable(quant.chroma, t->dcFactor, alternative ? 16 : 1);
  for (int c = 0; c < 2; ++c) {
    t->dc[c] = HuffmanCode::From(DcSpec(c == 1, precision12_));
    t->ac[c] = HuffmanCode::From(AcSpec(c == 1, alternative));
  }
  t->lumaQ0 = quant.luma[0];
  const int32_t white = t->levels[255];
  if (grey) {
    t->paddingDc[0] = (white * 8 - 1024) / quant.luma[0] * t->dcFactor;
  } else {
    t->products = &SharedColourProducts();
    const float w = static_cast<float>(white);
    const int32_t y = static_cast<int32_t>(0.299f * w + 0.587f * w + 0.114f * w - 127.5f);
    const int32_t cb = static_cast<int32_t>(-0.3313f * w - 0.1687f * w + 0.5f * w + 0.5f);
    const int32_t cr = static_cast<int32_t>(-0.4187f * w + 0.5f * w - 0.0813f * w + 0.5f);
    t->paddingDc[0] = PaddingDc(y, quant.luma[0], false) * t->dcFactor;
    t->paddingDc[1] = PaddingDc(cb, quant.chroma[0], true) * t->dcFactor;
    t->paddingDc[2] = PaddingDc(cr, quant.chroma[0], true) * t->dcFactor;
  }
  tables_ = std::move(t);
  // The coders are pointed at the tables once these have their final owner, and the predictors
  // start at 0 for the new image. Cb and Cr share the chroma tables but keep separate predictors.
  for (int c = 0; c < 3; ++c) {
    coders_[c] = ComponentCoder{&tables_->dc[c == 0 ? 0 : 1], &tables_->ac[c == 0 ? 0 : 1], 0};
  }

  // A fresh output drops whatever an abandoned image left behind, and rowDone_ starts true so that
  // the first FeedRows is accepted.
  out_ = JpegOutput{};
  rowStart_ = nullptr;
  rowLines_ = 0;
  mcuIndex_ = 0;
  rowDone_ = true;
  rowsDone_ = 0;
  rowCapacity_ = 0;
  return 0;
}

int32_t JpegEncoder::FeedRows(const uint8_t* firstLine, uint32_t capacity) {
  if (capacity < kMinRowCapacity) throw JpegError(ERR::kBadArgument);
  if (!rowDone_) throw JpegError(ERR::kRowInProgress);
  // Lines beyond the image's height would add scan data the frame does not
  // declare (and be read from whatever follows the caller's last line).
  if (rowsDone_ >= height_) throw JpegError(ERR::kBadArgument);
  // Only the pointer is kept, so the caller's lines must stay readable and unchanged until
  // EncodeRows returns kRowFinished.
  rowStart_ = firstLine;
  // The last strip may be short: a height of 50 leaves 2 lines after six full strips.
  rowLines_ = std::min(kMcuSize, height_ - rowsDone_);
  rowCapacity_ = capacity;
  mcuIndex_ = 0;
  rowDone_ = false;
  return 0;
}

// Codes the fed strip into `chunk`, which must hold the capacity given to FeedRows. After
// kChunkFull the caller takes *fill bytes and calls again with room for the next chunk.
int32_t JpegEncoder::EncodeRows(uint8_t* chunk, uint32_t* fill) {
  if (rowDone_) {
    *fill = 0;
    return kNothingPending;
  }
  out_.BeginChunk(chunk, rowCapacity_);
  const int32_t mcus = mcusPerRow_ + paddingMcus_;
  while (mcuIndex_ < mcus) {
    // Tested before each MCU, because the asserts above size the overflow area for the excess of
    // one MCU, not of several.
    if (out_.ChunkFull()) {
      *fill = out_.fill();
      return kChunkFull;
    }
    CodeMcu(mcuIndex_);
    out_.FlushWholeBytes();
    ++mcuIndex_;
  }
  // The last MCU may have filled the chunk. The row then stays open, and the next call skips the
  // loop, since mcuIndex_ has reached mcus, and delivers the carried bytes.
  if (out_.ChunkFull()) {
    *fill = out_.fill();
    return kChunkFull;
  }
  rowsDone_ += rowLines_;
  rowDone_ = true;
  // Bytes beyond a multiple of 16 wait for the next chunk, so 100 bytes become 96 with 4 carried;
  // *fill must therefore be read after the trim.
  out_.TrimToMultipleOf16();
  *fill = out_.fill();
  return kRowFinished;
}

int32_t JpegEncoder::FinishImage(uint8_t* chunk, uint32_t* fill, uint32_t capacity) {
  if (capacity < kMinFinishCapacity) throw JpegError(ERR::kBadArgument);
  // height_ is at least 1 once BeginImage has succeeded. rowsDone_ grows only when a strip is
  // finished, so a last strip that was fed but not fully encoded is refused too.
  if (height_ == 0 || rowsDone_ != height_) throw JpegError(ERR::kUnfinished);
  out_.BeginChunk(chunk, capacity);
  // JPEG wants the last partial byte filled with one bits before the end-of-image marker FF D9;
  // zeros after the marker then round the length up to a multiple of 16.
  out_.FlushBitsWithOnes();
  out_.PutByte(0xFF);
  out_.PutByte(0xD9);
  while (out_.fill() % 16 != 0 && !out_.ChunkFull()) out_.PutByte(0x00);
  // The end of the image is one chunk; nothing may be left behind it.
  if (out_.overflowFill() != 0) throw JpegError(ERR::kOverflow);
  *fill = out_.fill();
  return 0;
}

void JpegEncoder::CodeMcu(int32_t mcu) {
  if (mcu >= mcusPerRow_) {
    CodePaddingMcu();
    return;
  }
  if (components_ == 1) {
    CodeGreyBlock(mcu);
    return;
  }
  const bool wholeWidth = mcu < mcusPerRow_ - 1 || width_ % kMcuSize == 0;
  const uint8_t* first = rowStart_ + static_cast<size_t>(mcu) * kMcuSize * static_cast<size_t>(pixelSize_);
  if (wholeWidth && rowLines_ == kMcuSize) {
    CodeColourMcu(first, lineLength_);
    return;
  }
  // An edge MCU: the pixels that exist, black everywhere else.
  uint8_t buffer[kMcuSize * kMcuSize * 4] = {};
  const int32_t stride = kMcuSize * pixelSize_;
  const int32_t columns = wholeWidth ? kMcuSize : width_ % kMcuSize;
  for (int32_t y = 0; y < rowLines_; ++y) {
    std::memcpy(buffer + y * stride, first + static_cast<size_t>(y) * static_cast<size_t>(lineLength_),
                static_cast<size_t>(columns * pixelSize_));
  }
  CodeColourMcu(buffer, stride);
}

void JpegEncoder::ReadRgb(const uint8_t* pixel, int& r, int& g, int& b) const {
  const LevelMap& map = tables_->levels;
  r = map[pixel[bgr_ ? 2 : 0]];
  g = map[pixel[1]];
  b = map[pixel[bgr_ ? 0 : 2]];
}

void JpegEncoder::CodeColourMcu(const uint8_t* pixels, int32_t lineLength) {
  // Only the first three bytes of a pixel are compared, as a fourth one has no effect on the coded
  // colour.
  bool uniform = true;
  for (int y = 0; y < kMcuSize && uniform; ++y) {
    const uint8_t* line = pixels + static_cast<size_t>(y) * static_cast<size_t>(lineLength);
    for (int x = 0; x < kMcuSize; ++x) {
      const uint8_t* px = line + x * pixelSize_;
      if (px[0] != pixels[0] || px[1] != pixels[1] || px[2] != pixels[2]) {
        uniform = false;
        break;
      }
    }
  }
  if (uniform) {
    CodeUniformColourMcu(pixels);
    return;
  }

  const ColourProducts& t = *tables_->products;
  float yBlock[64];
  float cbBlock[64];
  float crBlock[64];
  for (int y = 0; y < kMcuSize; ++y) {
    const uint8_t* line = pixels + static_cast<size_t>(y) * static_cast<size_t>(lineLength);
    for (int x = 0; x < kMcuSize; ++x) {
      int r, g, b;
      ReadRgb(line + x * pixelSize_, r, g, b);
      const int k = 8 * y + x;
      yBlock[k] = t.yr[r] + t.yg[g] + t.yb[b] - 128.0f;
      cbBlock[k] = t.cbr[r] + t.cbg[g] + t.cbb[b];
      crBlock[k] = t.crr[r] + t.crg[g] + t.crb[b];
    }
  }
  int32_t coefficients[64];
  ForwardDct(yBlock);
  Quantise(yBlock, tables_->lumaDivisors, coefficients);
  EncodeBlock(out_, coders_[0], coefficients);
  ForwardDct(cbBlock);
  Quantise(cbBlock, tables_->chromaDivisors, coefficients);
  EncodeBlock(out_, coders_[1], coefficients);
  ForwardDct(crBlock);
  Quantise(crBlock, tables_->chromaDivisors, coefficients);
  EncodeBlock(out_, coders_[2], coefficients);
}

void JpegEncoder::CodeUniformColourMcu(const uint8_t* pixel) {
  // Every sample equal: the block's DC is 64 times the sample in DCT units and
  // no AC coefficient is non-zero, so no transform is needed.
  const ColourProducts& t = *tables_->products;
  int r, g, b;
  ReadRgb(pixel, r, g, b);
  // dcFactor was already passed in when the divisor tables were built, so it is not multiplied in
  // here as it is for flat grey blocks.
  const float luma = ((t.yr[r] + t.yg[g] + t.yb[b] - 128.0f) * 64.0f) * tables_->lumaDivisors.recip[0];
  const float cb = ((t.cbr[r] + t.cbg[g] + t.cbb[b]) * 64.0f) * tables_->chromaDivisors.recip[0];
  const float cr = ((t.crr[r] + t.crg[g] + t.crb[b]) * 64.0f) * tables_->chromaDivisors.recip[0];
  const int32_t dc = RoundHalfAway(luma);
  EncodeDcOnlyBlock(out_, coders_[0], dc);
  EncodeDcOnlyBlock(out_, coders_[1], RoundHalfAway(cb));
  EncodeDcOnlyBlock(out_, coders_[2], RoundHalfAway(cr));
}

void JpegEncoder::CodeGreyBlock(int32_t mcu) {
  const bool wholeWidth = mcu < mcusPerRow_ - 1 || width_ % kMcuSize == 0;
  const bool whole = wholeWidth && rowLines_ == kMcuSize;
  const int32_t columns = wholeWidth ? kMcuSize : width_ % kMcuSize;
  const uint8_t* first = rowStart_ + static_cast<size_t>(mcu) * kMcuSize * static_cast<size_t>(pixelSize_);

  // Samples less 128; what lies outside the image stays 0 (mid-grey).
  int16_t samples[64] = {};
  for (int32_t y = 0; y < rowLines_; ++y) {
    const uint8_t* line = first + static_cast<size_t>(y) * static_cast<size_t>(lineLength_);
    // With two-byte pixels only the first byte is read. Grey samples do not pass through the level
    // map as colours do.
    for (int32_t x = 0; x < columns; ++x) samples[8 * y + x] = static_cast<int16_t>(line[x * pixelSize_] - 128);
  }

  if (whole && std::all_of(samples + 1, samples + 64, [&](int16_t s) { return s == samples[0]; })) {
    const int32_t e = samples[0];
    const int32_t q0 = tables_->lumaQ0;
    int32_t dc = 0;
    // Half of q0 is added away from zero because integer division truncates: with a q0 of 16, a
    // sample of 3 gives 32 / 16 = 2 and one of -3 gives -2.
    if (e > 0) dc = (8 * e + q0 / 2) / q0;
    if (e < 0) dc = (8 * e - q0 / 2) / q0;
    EncodeDcOnlyBlock(out_, coders_[0], dc * tables_->dcFactor);
    return;
  }

  float block[64];
  for (int k = 0; k < 64; ++k) block[k] = samples[k];
  int32_t coefficients[64];
  ForwardDct(block);
  Quantise(block, tables_->lumaDivisors, coefficients);
  EncodeBlock(out_, coders_[0], coefficients);
}

// Uses the DC values BeginImage worked out once. Coding them through the same coders keeps the
// predictors in step, so the next strip's first MCU is coded as a difference from white.
void JpegEncoder::CodePaddingMcu() {
  const int32_t* dc = tables_->paddingDc;
  if (components_ == 1) {
    EncodeDcOnlyBlock(out_, coders_[0], dc[0]);
    return;
  }
  EncodeDcOnlyBlock(out_, coders_[0], dc[0]);
  EncodeDcOnlyBlock(out_, coders_[1], dc[1]);
  EncodeDcOnlyBlock(out_, coders_[2], dc[2]);
}

}  // namespace chromel
