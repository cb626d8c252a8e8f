// The encoder's interface: argument checks and error codes, the padding rule,
// the chunk protocol (16-byte units, a full chunk resumes, the end of the
// image), edge MCUs and the bound of the overflow area.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "render/backend/tagged/jpeg/band_span.h"
#include "render/backend/tagged/jpeg/jpeg_encoder.h"
#include "render/backend/tagged/jpeg/jpeg_error.h"
#include "render/backend/tagged/jpeg/tests/band_writer_params.h"
#include "render/backend/tagged/jpeg/tests/stream_driver.h"
#include "render/backend/tagged/jpeg/tests/test_images.h"

namespace chromel::jpeg_test {
namespace {

using Bytes = std::vector<uint8_t>;

// Runs `call` and returns the error it threw, or nothing.
std::optional<JpegError> ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const JpegError& e) {
    return e;
  }
  return std::nullopt;
}

void ExpectErr(const std::function<void()>& call, ERR code) {
  const std::optional<JpegError> e = ErrorOf(call);
  ASSERT_TRUE(e.has_value()) << "no failure";
  EXPECT_TRUE(e->Is(code)) << "kind " << static_cast<int>(e->kind()) << " value " << e->value();
}

TEST(JpegEncoderBegin, ChecksEveryArgument) {
  struct Row {
    const char* name;
    uint32_t capacity;
    int32_t width, height;
    JpegParams params;
    int32_t lineLength;
    bool ok;
  };
  const JpegParams grey2 = {2, 2, 0, 1, 2, 1, 1, 1, 0, 16};
  const JpegParams colour3 = {0, 0, 0, 1, 2, 1, 1, 1, 0, 16};
  auto with = [](JpegParams p, int field, int32_t value) {
    int32_t* fields = &p.layout;
    fields[field] = value;
    return p;
  };
  const Row rows[] = {
      {"band writer colour", 3072, 100, 8, kColour, 300, true},
      {"capacity 3071", 3071, 100, 8, kColour, 300, false},
      {"width 0", 3072, 0, 8, kColour, 300, false},
      {"width 65535", 3072, 65535, 8, kGrey, 65535, true},
      {"width 65536", 3072, 65536, 8, kGrey, 65536, false},
      {"height 0", 3072, 8, 0, kGrey, 8, false},
      {"height 65535", 3072, 8, 65535, kGrey, 8, true},
      {"height 65536", 3072, 8, 65536, kGrey, 8, false},
      {"negative width", 3072, -8, 8, kGrey, 8, false},
      {"3-byte pixels, line one byte short", 3072, 10, 8, kColour, 29, false},
      {"4-byte pixels, line of 3-byte pixels", 3072, 10, 8, kColour4, 30, false},
      {"4-byte pixels, line exact", 3072, 10, 8, kColour4, 40, true},
      {"layout 0 with mode 0 takes 3-byte pixels", 3072, 10, 8, colour3, 30, true},
      {"grey mode 2 takes 2-byte pixels", 3072, 10, 8, grey2, 20, true},
      {"grey mode 2, line short", 3072, 10, 8, grey2, 19, false},
      {"negative line length", 3072, 10, 8, kGrey, -10, false},
      {"layout 3", 3072, 10, 8, with(kGrey, 0, 3), 40, false},
      {"layout -1", 3072, 10, 8, with(kGrey, 0, -1), 40, false},
      {"mode 1", 3072, 10, 8, with(kColour, 1, 1), 40, true},
      {"mode 3", 3072, 10, 8, with(kColour, 1, 3), 40, false},
      {"table set 3", 3072, 10, 8, with(kColour, 3, 3), 40, false},
      {"table set -1", 3072, 10, 8, with(kColour, 3, -1), 40, false},
      {"quality 0", 3072, 10, 8, with(kColour, 5, 0), 40, false},
      {"quality 8", 3072, 10, 8, with(kColour, 5, 8), 40, true},
      {"quality 9", 3072, 10, 8, with(kColour, 5, 9), 40, false},
      // Only 1 x 1 sampling has an MCU kernel; grey images have one component.
      {"colour variant 1", 3072, 10, 8, with(kColour, 2, 1), 40, false},
      {"colour variant 3", 3072, 10, 8, with(kColour, 2, 3), 40, false},
      {"grey variant 3", 3072, 10, 8, with(kGrey, 2, 3), 40, true},
      {"float flag 0 uses the float path", 3072, 10, 8, with(kColour, 7, 0), 40, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    JpegEncoder encoder;
    Bytes chunk(4096);
    uint32_t length = 0;
    auto call = [&] {
      encoder.BeginImage(chunk.data(), &length, row.capacity, row.width, row.height, row.params, row.lineLength);
    };
    if (row.ok) {
      EXPECT_NO_THROW(call());
      EXPECT_EQ(length % 16, 0u);
    } else {
      ExpectErr(call, ERR::kBadArgument);
    }
  }
}

class EncoderProtocol : public ::testing::Test {
 protected:
  void Begin(const Image& image, const JpegParams& params) {
    image_ = image;
    uint32_t length = 0;
    encoder_.BeginImage(chunk_.data(), &length, 3072, image.width, image.height, params, image.lineLength);
  }
  int32_t Encode(uint32_t* fill) { return encoder_.EncodeRows(chunk_.data(), fill); }
  void DrainRow() {
    uint32_t fill = 0;
    while (Encode(&fill) != JpegEncoder::kNothingPending) {
    }
  }

  JpegEncoder encoder_;
  Image image_;
  Bytes chunk_ = Bytes(1 << 16);
};

TEST_F(EncoderProtocol, FeedRowsChecksCapacityAndRowState) {
  Begin(PhotoLike(40, 13, 1), kGrey);
  ExpectErr([&] { encoder_.FeedRows(image_.Pixel(0, 0), 2047); }, ERR::kBadArgument);
  encoder_.FeedRows(image_.Pixel(0, 0), 2048);
  // The row has not been encoded yet.
  ExpectErr([&] { encoder_.FeedRows(image_.Pixel(0, 8), 2048); }, ERR::kRowInProgress);
  DrainRow();
  EXPECT_EQ(encoder_.rowsDone(), 8);
  encoder_.FeedRows(image_.Pixel(0, 8), 2048);
  DrainRow();
  EXPECT_EQ(encoder_.rowsDone(), 13);  // the last row holds 5 lines
  // Every line is encoded: more rows would run past the frame's height.
  ExpectErr([&] { encoder_.FeedRows(image_.Pixel(0, 8), 2048); }, ERR::kBadArgument);
}

TEST_F(EncoderProtocol, EncodeRowsWithoutARowReportsNothingPending) {
  Begin(PhotoLike(16, 8, 3), kColour);
  uint32_t fill = 99;
  EXPECT_EQ(Encode(&fill), JpegEncoder::kNothingPending);
  EXPECT_EQ(fill, 0u);
}

TEST_F(EncoderProtocol, FinishImageChecks) {
  Begin(PhotoLike(16, 16, 3), kColour);
  uint32_t fill = 0;
  // Before the first row, and while the last row is still in progress.
  ExpectErr([&] { encoder_.FinishImage(chunk_.data(), &fill, 4096); }, ERR::kUnfinished);
  encoder_.FeedRows(image_.Pixel(0, 0), 2048);
  DrainRow();
  ExpectErr([&] { encoder_.FinishImage(chunk_.data(), &fill, 4096); }, ERR::kUnfinished);
  encoder_.FeedRows(image_.Pixel(0, 8), 2048);
  ExpectErr([&] { encoder_.FinishImage(chunk_.data(), &fill, 4096); }, ERR::kUnfinished);
  DrainRow();
  ExpectErr([&] { encoder_.FinishImage(chunk_.data(), &fill, 4095); }, ERR::kBadArgument);
  EXPECT_NO_THROW(encoder_.FinishImage(chunk_.data(), &fill, 4096));
  EXPECT_EQ(fill % 16, 0u);
}

TEST(JpegEncoderPadding, WhiteMcusWidenSmallImages) {
  struct Row {
    const char* name;
    int32_t width, height, pixelSize;
    int32_t padding, frameWidth;
  };
  const Row rows[] = {
      {"100 x 8 colour: 13 x 1 blocks", 100, 8, 4, 1428, 11524},
      {"1440 x 8 grey: 180 blocks", 1440, 8, 1, 1261, 11528},
      {"11520 x 8: 1440 blocks", 11520, 8, 1, 0, 11520},
      {"11519 x 8: 1440 blocks", 11519, 8, 1, 0, 11519},
      {"11512 x 8: 1439 blocks", 11512, 8, 1, 2, 11528},
      {"1 x 1", 1, 1, 3, 1440, 11521},
      {"16 x 720 lines: 2 x 90 blocks", 16, 720, 1, 15, 136},
      {"8 x 11520 lines: 1440 blocks", 8, 11520, 1, 0, 8},
      {"8 x 11512 lines: 1439 blocks", 8, 11512, 1, 1, 16},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    JpegEncoder encoder;
    Bytes chunk(3072);
    uint32_t length = 0;
    encoder.BeginImage(chunk.data(), &length, 3072, row.width, row.height, BandWriterParamsFor(row.pixelSize),
                       row.width * row.pixelSize);
    EXPECT_EQ(encoder.paddingMcusPerRow(), row.padding);
    EXPECT_EQ(encoder.frameWidth(), row.frameWidth);
  }
}

// Where the entropy-coded data starts: right after the header.
void ExpectStuffedScan(const EncodedImage& e) {
  const Bytes& s = e.stream;
  ASSERT_GE(s.size(), e.headerLength + 2);
  size_t end = s.size();
  while (end > 0 && s[end - 1] == 0x00) --end;
  ASSERT_GE(end, 2u);
  EXPECT_EQ(s[end - 2], 0xFF);
  EXPECT_EQ(s[end - 1], 0xD9);
  EXPECT_LE(s.size() - end, 15u);
  for (size_t i = e.headerLength; i + 2 < end; ++i) {
    if (s[i] == 0xFF) {
      ASSERT_EQ(s[i + 1], 0x00) << "unstuffed FF at " << i;
      ++i;
    }
  }
}

TEST(JpegEncoderChunks, EveryChunkIsAMultipleOf16AndTheStreamEndsWithEoi) {
  const struct {
    const char* name;
    Image image;
  } rows[] = {
      {"photo colour", PhotoLike(123, 29, 3)},
      {"photo grey", PhotoLike(123, 29, 1)},
      {"noise colour", Noise(77, 21, 4)},
      {"noise grey", Noise(77, 21, 1)},
      {"uniform", Uniform(9, 9, 3, 255)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const EncodedImage e = Encode(row.image, BandWriterParamsFor(row.image.pixelSize));
    for (uint32_t size : e.chunkSizes) EXPECT_EQ(size % 16, 0u);
    EXPECT_EQ(e.stream.size() % 16, 0u);
    ExpectStuffedScan(e);
  }
}

// This noise image (1440 blocks, so no padding MCUs) ends its last block
// with two 1 bits: the padding with ones completes an FF byte, which is
// stuffed before the end-of-image marker.
TEST(JpegEncoderChunks, FinalPaddingThatMakesFFIsStuffed) {
  const EncodedImage e = Encode(Noise(1440, 64, 1, 11), kGrey);
  EXPECT_EQ(e.paddingMcus, 0);
  size_t end = e.stream.size();
  while (e.stream[end - 1] == 0x00) --end;
  ASSERT_GE(end, 4u);
  const Bytes last(e.stream.begin() + static_cast<std::ptrdiff_t>(end) - 4,
                   e.stream.begin() + static_cast<std::ptrdiff_t>(end));
  EXPECT_EQ(last, (Bytes{0xFF, 0x00, 0xFF, 0xD9}));
  ExpectStuffedScan(e);
}

TEST(JpegEncoderChunks, AFullChunkResumesWhereItStopped) {
  // Noise rows of 2048 colour pixels code to more than 32768 bytes each.
  const Image image = Noise(2048, 16, 4, 5);
  const EncodedImage chunked = Encode(image, kColour4, 32768);
  const EncodedImage whole = Encode(image, kColour4, 1u << 20);
  EXPECT_EQ(chunked.stream, whole.stream);

  // Per row: at least one full chunk (result 0, 32768 bytes), then the row's
  // end (result 1), then nothing pending (3).
  size_t chunk = 1;  // after the header
  int fullChunks = 0;
  for (size_t i = 0; i < chunked.results.size(); ++i) {
    const int32_t r = chunked.results[i];
    if (r == JpegEncoder::kNothingPending) {
      ASSERT_GT(i, 0u);
      EXPECT_EQ(chunked.results[i - 1], JpegEncoder::kRowFinished);
      continue;
    }
    if (r == JpegEncoder::kChunkFull) {
      EXPECT_EQ(chunked.chunkSizes[chunk], 32768u);
      ++fullChunks;
    }
    ++chunk;
  }
  EXPECT_GE(fullChunks, 2);
  // The whole-buffer run never fills a chunk.
  for (int32_t r : whole.results) EXPECT_NE(r, JpegEncoder::kChunkFull);
}

TEST(JpegEncoderChunks, TheSmallestChunksGiveTheSameStream) {
  for (int32_t pixelSize : {1, 3, 4}) {
    SCOPED_TRACE(pixelSize);
    const Image image = Noise(300, 20, pixelSize, 9);
    const EncodedImage small = Encode(image, BandWriterParamsFor(pixelSize), JpegEncoder::kMinHeaderCapacity);
    const EncodedImage smallest = Encode(image, BandWriterParamsFor(pixelSize), JpegEncoder::kMinRowCapacity);
    const EncodedImage whole = Encode(image, BandWriterParamsFor(pixelSize), 1u << 20);
    EXPECT_EQ(small.stream, whole.stream);
    EXPECT_EQ(smallest.stream, whole.stream);
  }
}

// The worst MCU: every sample independent and at an extreme, so that every
// coefficient is large. With the smallest chunks the overflow area must hold
// at most one MCU's bytes (with stuffing) plus a row end's 15.
TEST(JpegEncoderChunks, WorstCaseMcusStayWithinTheOverflowArea) {
  Image extremes = Noise(512, 16, 4, 21);
  for (uint8_t& b : extremes.bytes) b = (b & 0x80) ? 255 : 0;
  const struct {
    const char* name;
    Image image;
    JpegParams params;
  } rows[] = {
      {"noise colour", Noise(512, 16, 4, 13), kColour4},
      {"extreme noise colour", extremes, kColour4},
      {"extreme noise colour, alternative tables", extremes, {0, 2, 0, 1, 2, 1, 1, 1, 1, 16}},
      {"noise grey", Noise(512, 16, 1, 17), kGrey},
  };
  // Three blocks of at most 63 x (16 + 15) + 31 bits, every byte stuffed.
  const uint32_t worstMcuBytes = 3 * 2 * 248;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EncodedImage e;
    ASSERT_NO_THROW(e = Encode(row.image, row.params, JpegEncoder::kMinRowCapacity));
    EXPECT_GT(e.overflowHighWater, 0u);
    EXPECT_LE(e.overflowHighWater, worstMcuBytes + 16);
    EXPECT_LT(e.overflowHighWater, 9216u);
    // Noise codes to at least a byte per sample here: the chunks really fill.
    EXPECT_GT(e.stream.size(), static_cast<size_t>(row.image.width) * 16);
  }
}

// An MCU at the right edge holds the remaining pixels and black (colour) or
// mid-grey (grey) beyond them: the scan is the same as that of an image whose
// extra columns are black or mid-grey; only the frame's width differs.
TEST(JpegEncoderEdges, PartialMcusAreFilledLikeAWiderImage) {
  struct Row {
    const char* name;
    int32_t pixelSize;
    int32_t width, height;          // the image
    int32_t fullWidth, fullHeight;  // the image padded out to whole MCUs
    uint8_t fill;
  };
  const Row rows[] = {
      {"12-pixel rows, colour", 3, 12, 8, 16, 8, 0},
      {"12-pixel rows, colour 4-byte", 4, 12, 8, 16, 8, 0},
      {"12-pixel rows, grey", 1, 12, 8, 16, 8, 128},
      {"5-line last row, colour", 3, 24, 13, 24, 16, 0},
      {"5-line last row and 3 columns, colour", 4, 19, 13, 24, 16, 0},
      {"5-line last row, grey", 1, 24, 13, 24, 16, 128},
      {"5-line last row and 3 columns, grey", 1, 19, 13, 24, 16, 128},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Image image = PhotoLike(row.width, row.height, row.pixelSize, 5);
    Image full = MakeImage(row.fullWidth, row.fullHeight, row.pixelSize);
    std::fill(full.bytes.begin(), full.bytes.end(), row.fill);
    for (int32_t y = 0; y < row.height; ++y) {
      std::copy(image.Pixel(0, y), image.Pixel(0, y) + row.width * row.pixelSize, full.Pixel(0, y));
    }
    const EncodedImage a = Encode(image, BandWriterParamsFor(row.pixelSize));
    const EncodedImage b = Encode(full, BandWriterParamsFor(row.pixelSize));
    ASSERT_EQ(a.paddingMcus, b.paddingMcus);
    ASSERT_EQ(a.headerLength, b.headerLength);
    EXPECT_EQ(Bytes(a.stream.begin() + a.headerLength, a.stream.end()),
              Bytes(b.stream.begin() + b.headerLength, b.stream.end()));
  }
}

TEST(JpegEncoderEdges, AFourthByteNeverBreaksAUniformMcu) {
  Image image = Uniform(16, 8, 4, 200);
  const Bytes uniform = Encode(image, kColour4).stream;
  image.Pixel(3, 4)[3] = 7;
  EXPECT_EQ(Encode(image, kColour4).stream, uniform);
  image.Pixel(3, 4)[2] = 7;
  EXPECT_NE(Encode(image, kColour4).stream, uniform);
}

TEST(JpegEncoderEdges, SlackAfterEachLineIsNeverRead) {
  const Image plain = PhotoLike(21, 11, 3, 8);
  Image slack = MakeImage(21, 11, 3, 13);  // slack bytes are 0xA5
  for (int32_t y = 0; y < 11; ++y) std::copy(plain.Pixel(0, y), plain.Pixel(0, y) + 63, slack.Pixel(0, y));
  EXPECT_EQ(Encode(slack, kColour).stream, Encode(plain, kColour).stream);
}

// The band writer hands over lines that start `left` pixels into a band;
// before it does, the span must fit the line, or the last line is read past
// the band's end.
TEST(BandSpan, LeftPlusWidthMustFitTheLine) {
  struct Row {
    const char* name;
    int64_t left, width, pixelSize, lineLength;
    bool fits;
  };
  const Row rows[] = {
      {"whole line", 0, 100, 3, 300, true},
      {"offset band that fits", 20, 80, 3, 300, true},
      {"offset band one pixel too wide", 21, 80, 3, 300, false},
      {"stride only checked against the width", 5, 100, 4, 400, false},
      {"negative left", -1, 10, 1, 100, false},
      {"large values do not wrap", int64_t{1} << 40, 1, 4, 100, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(BandSpanFitsLine(row.left, row.width, row.pixelSize, row.lineLength), row.fits);
  }
}

TEST(BandSpan, AnOffsetBandThatFitsIsEncodedFromInsideItsLines) {
  // A band of exactly 8 lines of 40 pixels, encoded from column 15 on: the
  // encoder reads up to the very last byte and not past it (the sanitizer
  // build would catch a read beyond).
  const int32_t left = 15;
  const int32_t width = 25;
  const Image band = PhotoLike(40, 8, 3, 2);
  ASSERT_TRUE(BandSpanFitsLine(left, width, 3, band.lineLength));
  std::vector<uint8_t> exact(band.bytes);
  JpegEncoder encoder;
  Bytes chunk(32768);
  uint32_t length = 0;
  encoder.BeginImage(chunk.data(), &length, 32768, width, 8, kColour, band.lineLength);
  encoder.FeedRows(exact.data() + left * 3, 32768);
  uint32_t fill = 0;
  while (encoder.EncodeRows(chunk.data(), &fill) != JpegEncoder::kNothingPending) {
  }
  EXPECT_NO_THROW(encoder.FinishImage(chunk.data(), &fill, 32768));
}

}  // namespace
}  // namespace chromel::jpeg_test
