#include "render/backend/tagged/jpeg/jpeg_encoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "render/backend/tagged/jpeg/encoder_tables.h"
#include "render/backend/tagged/jpeg/jpeg_error.h"
#include "render/backend/tagged/jpeg/jpeg_header.h"
#include "render/backend/tagged/jpeg/jpeg_tables.h"

namespace chromel {
namespace {

// The most bytes one block can code to: a DC code of at most 16 bits and 15
// magnitude bits, then 63 AC coefficients of at most a 16-bit code and 15
// magnitude bits each, 1984 bits or 248 bytes; each byte may be followed by
// a stuffed zero. An MCU of this encoder holds three blocks.
constexpr uint32_t kWorstBlockBytes = 2 * (((16 + 15) * 64 + 7) / 8);
constexpr uint32_t kWorstMcuBytes = 3 * kWorstBlockBytes;
// A full chunk leaves at most one MCU's bytes, plus the byte the pending bits
// complete, in the overflow area; a row's end carries at most 15 more.
constexpr uint32_t kWorstCarriedBytes = kWorstMcuBytes + 1 + 15;
static_assert(kWorstCarriedBytes <= JpegOutput::kOverflowBytes, "one MCU always fits the overflow area");
static_assert(kWorstCarriedBytes <= JpegEncoder::kMinRowCapacity, "carried bytes always fit the next chunk");
static_assert(kWorstCarriedBytes + 2 + 2 + 15 <= JpegEncoder::kMinFinishCapacity, "the image end fits one chunk");

constexpr int32_t kPaddingBlockLimit = 1440;  // images of fewer blocks are widened with white MCUs

bool IsSet(int32_t flag) { return flag == 1; }

}  // namespace

JpegEncoder::JpegEncoder() = default;
JpegEncoder::~JpegEncoder() = default;

int32_t JpegEncoder::BeginImage(uint8_t* chunk, uint32_t* headerLength, uint32_t capacity, int32_t width,
                                int32_t height, const JpegParams& params, int32_t lineLength) {
  const JpegParams p = params;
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
  if (!grey && sampling0 != 0x11) throw JpegError(ERR::kBadArgument);

  const bool alternative = IsSet(p.alternativeFlag);
  const bool precisionFlag = IsSet(p.precisionFlag);
  const bool twelveBit = precisionFlag || alternative;
  const int32_t scale = precisionFlag && !alternative && (p.scale == 1 || p.scale == 16) ? p.scale : 1;

  width_ = width;
  height_ = height;
  components_ = grey ? 1 : 3;
  pixelSize_ = pixelSize;
  lineLength_ = lineLength;
  bgr_ = p.layout == 1;

  const int32_t bw = (width + 7) / 8;
  const int32_t bh = (height + 7) / 8;
  paddingMcus_ = bw * bh < kPaddingBlockLimit ? kPaddingBlockLimit / bh - bw + 1 : 0;
  mcusPerRow_ = (width + kMcuSize - 1) / kMcuSize;

  const QuantPair quant = QuantPairFor(p.tableSet, alternative);
  HeaderLayout layout{};
  layout.components = components_;
  layout.twelveBit = twelveBit;
  layout.extendedAc = alternative;
  layout.height = static_cast<uint16_t>(height);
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

  auto t = std::make_unique<EncoderTables>();
  BuildEncoderTables({quant, p.quality, precisionFlag, alternative, twelveBit, grey}, *t);
  tables_ = std::move(t);
  for (int c = 0; c < 3; ++c) {
    coders_[c] = ComponentCoder{&tables_->dc[c == 0 ? 0 : 1], &tables_->ac[c == 0 ? 0 : 1], 0};
  }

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
  rowStart_ = firstLine;
  rowLines_ = std::min(kMcuSize, height_ - rowsDone_);
  rowCapacity_ = capacity;
  mcuIndex_ = 0;
  rowDone_ = false;
  return 0;
}

int32_t JpegEncoder::EncodeRows(uint8_t* chunk, uint32_t* fill) {
  if (rowDone_) {
    *fill = 0;
    return kNothingPending;
  }
  out_.BeginChunk(chunk, rowCapacity_);
  const int32_t mcus = mcusPerRow_ + paddingMcus_;
  while (mcuIndex_ < mcus) {
    if (out_.ChunkFull()) {
      *fill = out_.fill();
      return kChunkFull;
    }
    CodeMcu(mcuIndex_);
    out_.FlushWholeBytes();
    ++mcuIndex_;
  }
  if (out_.ChunkFull()) {
    *fill = out_.fill();
    return kChunkFull;
  }
  rowsDone_ += rowLines_;
  rowDone_ = true;
  out_.TrimToMultipleOf16();
  *fill = out_.fill();
  return kRowFinished;
}

int32_t JpegEncoder::FinishImage(uint8_t* chunk, uint32_t* fill, uint32_t capacity) {
  if (capacity < kMinFinishCapacity) throw JpegError(ERR::kBadArgument);
  if (height_ == 0 || rowsDone_ != height_) throw JpegError(ERR::kUnfinished);
  out_.BeginChunk(chunk, capacity);
  out_.FlushBitsWithOnes();
  out_.PutByte(0xFF);
  out_.PutByte(0xD9);
  while (out_.fill() % 16 != 0 && !out_.ChunkFull()) out_.PutByte(0x00);
  // The end of the image is one chunk; nothing may be left behind it.
  if (out_.overflowFill() != 0) throw JpegError(ERR::kOverflow);
  *fill = out_.fill();
  return 0;
}

}  // namespace chromel
