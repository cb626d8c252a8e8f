// Uniform images byte for byte: no transform rounding is involved, so the
// whole scan can be written out by hand from the code tables.
//
// Codes used (12-bit DC tables, Annex K AC tables):
//   luma DC:   size 0 "00", 6..15: (size - 3) ones and a zero (size 7 "11110",
//              13 "11111111110", 14 "111111111110", 15 "1111111111110")
//   chroma DC: size 0 "00", 3..15: (size - 1) ones and a zero
//   EOB:       luma "1010", chroma "00"
#include <gtest/gtest.h>

#include "render/backend/tagged/jpeg/jpeg_encoder.h"
#include "render/backend/tagged/jpeg/tests/bit_string.h"
#include "render/backend/tagged/jpeg/tests/stream_driver.h"
#include "render/backend/tagged/jpeg/tests/test_images.h"

namespace chromel::jpeg_test {
namespace {

using Bytes = std::vector<uint8_t>;

// The scan as the encoder ends it: bits padded with ones, FF D9, zeros to a
// multiple of 16 counted from the start of the stream.
Bytes ScanAndEnd(const BitString& bits, size_t headerLength) {
  Bytes bytes = bits.Bytes();
  bytes.push_back(0xFF);
  bytes.push_back(0xD9);
  while ((headerLength + bytes.size()) % 16) bytes.push_back(0x00);
  return bytes;
}

Bytes ScanOf(const EncodedImage& e) { return Bytes(e.stream.begin() + e.headerLength, e.stream.end()); }

// Luma DC size code of the 12-bit table.
std::string LumaDc(int size) {
  static const char* const small[6] = {"00", "010", "011", "100", "101", "110"};
  if (size < 6) return small[size];
  return std::string(static_cast<size_t>(size - 3), '1') + "0";
}
// Chroma DC size code of the 12-bit table.
std::string ChromaDc(int size) {
  static const char* const small[3] = {"00", "01", "10"};
  if (size < 3) return small[size];
  return std::string(static_cast<size_t>(size - 1), '1') + "0";
}

// The white padding MCU once the predictors hold its values: all differences 0.
const char kColourPaddingRepeat[] = "00" "1010" "00" "00" "00" "00";
const char kGreyPaddingRepeat[] = "00" "1010";

TEST(UniformGolden, WhiteColourMcu) {
  // Y = (255 - 128) x 64 x 2 = 16256 (14 bits); Cb = Cr = 0. 8 x 8 is one
  // block: 1440 padding MCUs; the first carries Y 16320 (difference 64).
  BitString bits;
  bits.Code(LumaDc(14)).Value(16256, 14).Code("1010");
  bits.Code(ChromaDc(0)).Code("00").Code(ChromaDc(0)).Code("00");
  bits.Code(LumaDc(7)).Value(64, 7).Code("1010").Code("0000").Code("0000");
  bits.Repeat(kColourPaddingRepeat, 1439);
  for (int32_t pixelSize : {3, 4}) {
    SCOPED_TRACE(pixelSize);
    const EncodedImage e = Encode(Uniform(8, 8, pixelSize, 255), BandWriterParamsFor(pixelSize));
    ASSERT_EQ(e.headerLength, 736u);
    EXPECT_EQ(ScanOf(e), ScanAndEnd(bits, 736));
  }
}

TEST(UniformGolden, WhiteGreyBlockOverTwoRows) {
  // 8 x 16: 1 x 2 blocks, 1440 / 2 - 1 + 1 = 720 padding MCUs per row.
  // DC = (8 x 127 + 0) / 1 x 16 = 16256; the padding DC is (255 x 8 - 1024) x 16
  // = 16256 too, so every later block has difference 0.
  BitString bits;
  bits.Code(LumaDc(14)).Value(16256, 14).Code("1010");
  bits.Repeat(kGreyPaddingRepeat, 720);
  bits.Repeat(kGreyPaddingRepeat, 1 + 720);
  const EncodedImage e = Encode(Uniform(8, 16, 1, 255), BandWriterParamsFor(1));
  ASSERT_EQ(e.headerLength, 448u);
  EXPECT_EQ(ScanOf(e), ScanAndEnd(bits, 448));
}

TEST(UniformGolden, BlackColourMcu) {
  // Y = -128 x 64 x 2 = -16384: size 15, bits of -16385 = 16383 (15 bits).
  // The padding Y difference is 16320 + 16384 = 32704, size 15.
  BitString bits;
  bits.Code(LumaDc(15)).Value(16383, 15).Code("1010");
  bits.Code("00").Code("00").Code("00").Code("00");
  bits.Code(LumaDc(15)).Value(32704, 15).Code("1010").Code("0000").Code("0000");
  bits.Repeat(kColourPaddingRepeat, 1439);
  const EncodedImage e = Encode(Uniform(8, 8, 3, 0), BandWriterParamsFor(3));
  EXPECT_EQ(ScanOf(e), ScanAndEnd(bits, 736));
}

TEST(UniformGolden, RedColourMcu) {
  // R = 255, G = B = 0, luma recip 2, chroma recip 2:
  //   Y  = (0.299 x 255 - 128) x 64 x 2 = -6624.64 -> -6625 (13 bits)
  //   Cb = -0.1687 x 255 x 64 x 2      = -5506.37 -> -5506 (13 bits)
  //   Cr =  0.5 x 255 x 64 x 2         =  16320            (14 bits)
  // Padding differences: Y 16320 + 6625 = 22945 (15 bits), Cb 5506 (13 bits),
  // Cr -16320 (14 bits; -16321 & 0x3FFF = 63).
  BitString bits;
  bits.Code(LumaDc(13)).Value(static_cast<uint32_t>(-6625 - 1) & 0x1FFF, 13).Code("1010");
  bits.Code(ChromaDc(13)).Value(static_cast<uint32_t>(-5506 - 1) & 0x1FFF, 13).Code("00");
  bits.Code(ChromaDc(14)).Value(16320, 14).Code("00");
  bits.Code(LumaDc(15)).Value(22945, 15).Code("1010");
  bits.Code(ChromaDc(13)).Value(5506, 13).Code("00");
  bits.Code(ChromaDc(14)).Value(63, 14).Code("00");
  bits.Repeat(kColourPaddingRepeat, 1439);

  Image bgr = MakeImage(8, 8, 3);
  Image rgbx = MakeImage(8, 8, 4);
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 0; x < 8; ++x) {
      bgr.Pixel(x, y)[2] = 255;   // layout 1: B, G, R
      rgbx.Pixel(x, y)[0] = 255;  // layout 0: R, G, B, x
    }
  }
  EXPECT_EQ(ScanOf(Encode(bgr, BandWriterParamsFor(3))), ScanAndEnd(bits, 736));
  EXPECT_EQ(ScanOf(Encode(rgbx, BandWriterParamsFor(4))), ScanAndEnd(bits, 736));
}

TEST(UniformGolden, MidGreyGreyBlocksAndNoPadding) {
  // 11520 x 8 grey of 128: every block is uniform with e = 0, DC 0; 1440
  // blocks need no padding.
  BitString bits;
  bits.Repeat(kGreyPaddingRepeat, 1440);
  const EncodedImage e = Encode(Uniform(11520, 8, 1, 128), BandWriterParamsFor(1));
  EXPECT_EQ(e.paddingMcus, 0);
  EXPECT_EQ(ScanOf(e), ScanAndEnd(bits, 448));
}

TEST(UniformGolden, QualityTwoMapsWhiteTo223) {
  // Quality 2: W = 223, Y = (223 - 128) x 128 = 12160 (14 bits). The padding
  // Y is trunc(223 - 127.5) = 95, 95 x 8 + 4 = 764, x 16 = 12224 (difference 64).
  BitString bits;
  bits.Code(LumaDc(14)).Value(12160, 14).Code("1010");
  bits.Code("00").Code("00").Code("00").Code("00");
  bits.Code(LumaDc(7)).Value(64, 7).Code("1010").Code("0000").Code("0000");
  bits.Repeat(kColourPaddingRepeat, 1439);
  JpegParams params = BandWriterParamsFor(3);
  params.quality = 2;
  const EncodedImage e = Encode(Uniform(8, 8, 3, 255), params);
  EXPECT_EQ(ScanOf(e), ScanAndEnd(bits, 736));
}

TEST(UniformGolden, LastBitsArePaddedWithOnes) {
  // Grey 8 x 8 of value 129: e = 1, DC = (8 + 0) / 1 x 16 = 128 (size 8).
  // The first padding block's difference is 16256 - 128 = 16128.
  BitString bits;
  bits.Code(LumaDc(8)).Value(128, 8).Code("1010");
  bits.Code(LumaDc(14)).Value(16128, 14).Code("1010");
  bits.Repeat(kGreyPaddingRepeat, 1439);
  const EncodedImage e = Encode(Uniform(8, 8, 1, 129), BandWriterParamsFor(1));
  const Bytes expected = ScanAndEnd(bits, 448);
  EXPECT_EQ(ScanOf(e), expected);
  // 6 + 8 + 4 + 12 + 14 + 4 + 1439 x 6 = 8682 bits: the last two ("10")
  // are padded to 0xBF.
  EXPECT_EQ(bits.size() % 8, 2u);
  size_t end = e.stream.size();
  while (e.stream[end - 1] == 0x00) --end;
  EXPECT_EQ(e.stream[end - 3], 0xBF);
}

}  // namespace
}  // namespace chromel::jpeg_test
