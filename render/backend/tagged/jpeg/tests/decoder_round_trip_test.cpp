// The encoder's streams decoded by an independent decoder of the extended
// process: every sample comes back within a small tolerance, the frame is as
// wide as the padding rule says, and the padding decodes to white.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "render/backend/tagged/jpeg/jpeg_tables.h"
#include "render/backend/tagged/jpeg/pixel_tables.h"
#include "render/backend/tagged/jpeg/tests/reference_decoder.h"
#include "render/backend/tagged/jpeg/tests/stream_driver.h"
#include "render/backend/tagged/jpeg/tests/test_images.h"

namespace chromel::jpeg_test {
namespace {

// Tolerances in 8-bit units. Grey passes through luma tables of mostly 1;
// colour also goes through chroma steps of up to 3 and the decoder's colour
// conversion, and saturated pixels clip.
constexpr double kGreyMaxError = 3.0;
constexpr double kGreyMeanError = 0.5;
constexpr double kColourMaxError = 8.0;
constexpr double kColourMeanError = 1.0;

// The padding rule, counted here independently of the encoder.
int32_t ExpectedPaddingMcus(int32_t width, int32_t height) {
  const int32_t bw = (width + 7) / 8;
  const int32_t bh = (height + 7) / 8;
  return bw * bh < 1440 ? 1440 / bh - bw + 1 : 0;
}

bool IsColour(const JpegParams& params) { return params.layout != 2; }

// The 8-bit value the decoder should give back for channel c (R, G, B) of a
// pixel, after the level map.
int ExpectedSample(const Image& image, const JpegParams& params, const LevelMap& map, int32_t x, int32_t y,
                   int32_t c) {
  const uint8_t* p = image.Pixel(x, y);
  if (!IsColour(params)) return p[0];
  return map[p[params.layout == 1 ? 2 - c : c]];
}

struct Comparison {
  double maxError = 0;
  double meanError = 0;
};

Comparison CompareImageArea(const DecodedImage& decoded, const Image& image, const JpegParams& params,
                            double unit) {
  const LevelMap map = BuildLevelMap(params.quality);
  Comparison result;
  double sum = 0;
  int64_t count = 0;
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t x = 0; x < image.width; ++x) {
      for (int32_t c = 0; c < decoded.channels; ++c) {
        const double error = std::fabs(decoded.At(x, y, c) / unit - ExpectedSample(image, params, map, x, y, c));
        result.maxError = std::max(result.maxError, error);
        sum += error;
        ++count;
      }
    }
  }
  result.meanError = sum / static_cast<double>(count);
  return result;
}

struct RoundTripCase {
  const char* name;
  int32_t width;
  int32_t height;
  int32_t pixelSize;
  enum { kPhoto, kNoise } content;
};

class DecoderRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ReferenceDecoderAvailable()) GTEST_SKIP() << kReferenceDecoder << " is not installed (libjpeg-tools)";
  }

  // Encodes, decodes and checks geometry, padding and samples.
  void Check(const Image& image, const JpegParams& params, double maxError, double meanError) {
    const EncodedImage encoded = Encode(image, params);
    std::string error;
    const DecodedImage decoded = DecodeWithReferenceDecoder(encoded.stream, IsColour(params), error);
    ASSERT_EQ(error, "");
    const bool twelveBit = params.precisionFlag == 1 || params.alternativeFlag == 1;
    const double unit = twelveBit ? 16.0 : 1.0;
    EXPECT_EQ(decoded.maxValue, twelveBit ? 4095 : 255);
    EXPECT_EQ(decoded.channels, IsColour(params) ? 3 : 1);
    EXPECT_EQ(decoded.height, image.height);
    const int32_t padding = ExpectedPaddingMcus(image.width, image.height);
    EXPECT_EQ(encoded.paddingMcus, padding);
    ASSERT_EQ(decoded.width, image.width + 8 * padding);

    const Comparison c = CompareImageArea(decoded, image, params, unit);
    EXPECT_LE(c.maxError, maxError);
    // A mean says little over a handful of samples next to an edge fill.
    if (image.width * image.height >= 64) EXPECT_LE(c.meanError, meanError);

    // The image's own last MCU is filled with black (colour, through the level
    // map) or mid-grey (grey); the padding MCUs after it are white (the level
    // map's white).
    const int32_t mcuEnd = (image.width + 7) / 8 * 8;
    const LevelMap map = BuildLevelMap(params.quality);
    const double fill = IsColour(params) ? map[0] : 128.0;
    const double white = map[255];
    for (int32_t y = 0; y < decoded.height; ++y) {
      for (int32_t x = image.width; x < decoded.width; ++x) {
        for (int32_t ch = 0; ch < decoded.channels; ++ch) {
          const double v = decoded.At(x, y, ch) / unit;
          if (x < mcuEnd) {
            ASSERT_NEAR(v, fill, maxError) << "edge fill at x " << x << " y " << y;
          } else {
            ASSERT_GE(v, white) << "padding at x " << x << " y " << y;
          }
        }
      }
    }
  }
};

TEST_F(DecoderRoundTrip, BandWriterParametersOnATableOfSizes) {
  const RoundTripCase cases[] = {
      {"one pixel grey", 1, 1, 1, RoundTripCase::kPhoto},
      {"one pixel colour", 1, 1, 3, RoundTripCase::kPhoto},
      {"one pixel colour 4-byte", 1, 1, 4, RoundTripCase::kPhoto},
      {"12-pixel rows grey", 12, 8, 1, RoundTripCase::kPhoto},
      {"12-pixel rows colour", 12, 8, 3, RoundTripCase::kPhoto},
      {"5-line last row grey", 40, 13, 1, RoundTripCase::kPhoto},
      {"5-line last row colour", 40, 13, 4, RoundTripCase::kPhoto},
      {"width 37 height 21 grey", 37, 21, 1, RoundTripCase::kPhoto},
      {"width 37 height 21 colour", 37, 21, 3, RoundTripCase::kPhoto},
      {"100 x 8 colour (1428 padding MCUs)", 100, 8, 4, RoundTripCase::kPhoto},
      {"1440 x 8 grey (1261 padding MCUs)", 1440, 8, 1, RoundTripCase::kPhoto},
      {"1439 x 3 colour", 1439, 3, 3, RoundTripCase::kPhoto},
      {"11520 x 8 grey (no padding)", 11520, 8, 1, RoundTripCase::kPhoto},
      {"no padding at 1440 blocks", 320, 288, 4, RoundTripCase::kPhoto},
      {"300 x 61 colour", 300, 61, 3, RoundTripCase::kPhoto},
      {"noise grey", 203, 19, 1, RoundTripCase::kNoise},
      {"noise grey ending in a stuffed FF", 1440, 64, 1, RoundTripCase::kNoise},
      {"noise colour", 203, 19, 3, RoundTripCase::kNoise},
      {"noise colour 4-byte", 203, 19, 4, RoundTripCase::kNoise},
  };
  for (const RoundTripCase& row : cases) {
    SCOPED_TRACE(row.name);
    const Image image = row.content == RoundTripCase::kPhoto ? PhotoLike(row.width, row.height, row.pixelSize)
                                                              : Noise(row.width, row.height, row.pixelSize, 11);
    const bool colour = row.pixelSize >= 3;
    Check(image, BandWriterParamsFor(row.pixelSize), colour ? kColourMaxError : kGreyMaxError,
          colour ? kColourMeanError : kGreyMeanError);
  }
}

TEST_F(DecoderRoundTrip, LinesWithSlackAfterThePixels) {
  // The line length may exceed width x pixel size; the slack is never coded.
  Image image = MakeImage(29, 11, 3, 7);
  const Image photo = PhotoLike(29, 11, 3);
  for (int32_t y = 0; y < 11; ++y) std::copy(photo.Pixel(0, y), photo.Pixel(0, y) + 29 * 3, image.Pixel(0, y));
  Check(image, BandWriterParamsFor(3), kColourMaxError, kColourMeanError);
}

TEST_F(DecoderRoundTrip, OtherParameterChoices) {
  struct Row {
    const char* name;
    int32_t pixelSize;
    JpegParams params;
    double maxError;
    double meanError;
  };
  // Coarser tables and the level maps give larger errors; 8-bit precision
  // decodes to 8-bit samples.
  const Row rows[] = {
      {"table set 0 colour", 3, {1, 0, 0, 0, 2, 1, 1, 1, 0, 16}, 32.0, 3.0},
      {"table set 0 grey", 1, {2, 0, 0, 0, 2, 1, 1, 1, 0, 16}, 12.0, 2.0},
      {"table set 2 colour", 4, {0, 2, 0, 2, 2, 1, 1, 1, 0, 16}, kColourMaxError, kColourMeanError},
      {"quality 2 colour", 3, {1, 0, 0, 1, 2, 2, 1, 1, 0, 16}, kColourMaxError, kColourMeanError},
      {"quality 3 colour", 3, {1, 0, 0, 1, 2, 3, 1, 1, 0, 16}, kColourMaxError, kColourMeanError},
      {"alternative tables colour", 3, {1, 0, 0, 1, 2, 1, 1, 1, 1, 16}, 12.0, 1.5},
      {"alternative tables grey", 1, {2, 0, 0, 1, 2, 1, 1, 1, 1, 16}, 6.0, 1.0},
      {"8-bit precision colour", 3, {1, 0, 0, 1, 2, 1, 0, 1, 0, 16}, kColourMaxError, kColourMeanError},
      {"8-bit precision grey", 1, {2, 0, 0, 1, 2, 1, 0, 1, 0, 16}, kGreyMaxError, kGreyMeanError},
      {"grey of 2-byte pixels", 2, {2, 2, 0, 1, 2, 1, 1, 1, 0, 16}, kGreyMaxError, kGreyMeanError},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Check(PhotoLike(61, 19, row.pixelSize), row.params, row.maxError, row.meanError);
    Check(Noise(61, 19, row.pixelSize), row.params, row.maxError * 1.5, row.meanError * 3);
  }
}

TEST_F(DecoderRoundTrip, UniformImagesDecodeToTheirValue) {
  // Whole MCUs only, so that every block takes the uniform shortcut.
  for (int value : {0, 1, 77, 128, 200, 254, 255}) {
    SCOPED_TRACE(value);
    Check(Uniform(24, 16, 3, static_cast<uint8_t>(value)), BandWriterParamsFor(3), 1.0, 1.0);
    Check(Uniform(24, 16, 1, static_cast<uint8_t>(value)), BandWriterParamsFor(1), 0.5, 0.5);
  }
  // Partial MCUs mix the value with the edge fill and go through the transform.
  for (int value : {0, 128, 255}) {
    SCOPED_TRACE(value);
    Check(Uniform(21, 10, 3, static_cast<uint8_t>(value)), BandWriterParamsFor(3), kColourMaxError, kColourMeanError);
    Check(Uniform(21, 10, 1, static_cast<uint8_t>(value)), BandWriterParamsFor(1), kGreyMaxError, kGreyMeanError);
  }
}

TEST_F(DecoderRoundTrip, RowsLargerThanAChunkDecodeTheSame) {
  // Each row of this noise image codes to more than one 32768-byte chunk.
  const Image image = Noise(2048, 12, 4, 7);
  const EncodedImage big = Encode(image, BandWriterParamsFor(4), 1u << 20);
  const EncodedImage chunked = Encode(image, BandWriterParamsFor(4), 32768);
  EXPECT_EQ(chunked.stream, big.stream);
  Check(image, BandWriterParamsFor(4), kColourMaxError, kColourMeanError);
}

// The standard 8-bit tables the encoder writes are the ones Debian's cjpeg
// (libjpeg-turbo) writes when it does not optimise its tables.
TEST(StandardHuffmanTables, MatchTheTablesAnotherEncoderWrites) {
  const char* cjpeg = "/usr/bin/cjpeg";
  if (access(cjpeg, X_OK) != 0) GTEST_SKIP() << "cjpeg is not installed (libjpeg-turbo-progs)";
  char dir[] = "/tmp/chromel_cjpeg_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string ppm = std::string(dir) + "/in.ppm";
  const std::string jpg = std::string(dir) + "/out.jpg";
  {
    std::ofstream file(ppm, std::ios::binary);
    file << "P6\n16 16\n255\n";
    const Image image = PhotoLike(16, 16, 3);
    file.write(reinterpret_cast<const char*>(image.bytes.data()), static_cast<std::streamsize>(image.bytes.size()));
  }
  const std::string command = std::string(cjpeg) + " -quality 100 -outfile '" + jpg + "' '" + ppm + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream file(jpg, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::remove(ppm.c_str());
  std::remove(jpg.c_str());
  rmdir(dir);

  int tablesSeen = 0;
  size_t pos = 2;
  while (pos + 4 <= bytes.size() && bytes[pos] == 0xFF && bytes[pos + 1] != 0xDA) {
    const size_t length = static_cast<size_t>(bytes[pos + 2] << 8 | bytes[pos + 3]);
    ASSERT_LE(pos + 2 + length, bytes.size());
    if (bytes[pos + 1] == 0xC4) {
      size_t t = pos + 4;
      while (t < pos + 2 + length) {
        const int classAndId = bytes[t];
        const HuffmanSpec& spec =
            (classAndId >> 4) ? AcSpec((classAndId & 15) == 1, false) : DcSpec((classAndId & 15) == 1, false);
        SCOPED_TRACE(classAndId);
        int symbols = 0;
        for (int i = 0; i < 16; ++i) {
          EXPECT_EQ(bytes[t + 1 + static_cast<size_t>(i)], spec.counts[static_cast<size_t>(i)]);
          symbols += bytes[t + 1 + static_cast<size_t>(i)];
        }
        ASSERT_EQ(symbols, spec.symbolCount);
        for (int i = 0; i < symbols; ++i) EXPECT_EQ(bytes[t + 17 + static_cast<size_t>(i)], spec.symbols[i]);
        t += 17 + static_cast<size_t>(symbols);
        ++tablesSeen;
      }
    }
    pos += 2 + length;
  }
  EXPECT_EQ(tablesSeen, 4);
}

}  // namespace
}  // namespace chromel::jpeg_test
