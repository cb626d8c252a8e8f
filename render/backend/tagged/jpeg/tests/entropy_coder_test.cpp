// Block coding against codes written out by hand from the tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "render/backend/tagged/jpeg/entropy_coder.h"
#include "render/backend/tagged/jpeg/jpeg_error.h"
#include "render/backend/tagged/jpeg/jpeg_tables.h"
#include "render/backend/tagged/jpeg/tests/bit_string.h"
#include "render/backend/tagged/jpeg/tests/test_images.h"

namespace chromel::jpeg_test {
namespace {

using Bytes = std::vector<uint8_t>;

// Codes of the luma tables used below:
//   12-bit DC: size 0 "00", 1..5 "010".."110", 6 "1110", 7 "11110", ...,
//              14 "111111111110", 15 "1111111111110".
//   AC: 0/1 "00", 0/2 "01", 0/3 "100", EOB "1010", 1/1 "1100", ZRL "11111111001".
class BlockCoding : public ::testing::Test {
 protected:
  Bytes Code(const std::function<void(ComponentCoder&)>& body, bool twelveBitDc = true, bool extendedAc = false) {
    const HuffmanCode dc = HuffmanCode::From(DcSpec(false, twelveBitDc));
    const HuffmanCode ac = HuffmanCode::From(AcSpec(false, extendedAc));
    ComponentCoder coder{&dc, &ac, predictor_};
    Bytes chunk(4096);
    JpegOutput out;
    out.BeginChunk(chunk.data(), 4096);
    out_ = &out;
    body(coder);
    out.FlushBitsWithOnes();
    predictor_ = coder.predictor;
    return Bytes(chunk.begin(), chunk.begin() + out.fill());
  }
  JpegOutput& out() { return *out_; }

  int32_t predictor_ = 0;
  JpegOutput* out_ = nullptr;
};

TEST_F(BlockCoding, DcOnlyBlocksCodeTheDifferenceToThePredictor) {
  // White: 16256 has 14 bits.
  EXPECT_EQ(Code([&](ComponentCoder& c) { EncodeDcOnlyBlock(out(), c, 16256); }),
            BitString().Code("111111111110").Value(16256, 14).Code("1010").Bytes());
  EXPECT_EQ(predictor_, 16256);
  // The same value again: difference 0.
  EXPECT_EQ(Code([&](ComponentCoder& c) { EncodeDcOnlyBlock(out(), c, 16256); }),
            BitString().Code("00").Code("1010").Bytes());
  // 16320 - 16256 = 64: size 7.
  EXPECT_EQ(Code([&](ComponentCoder& c) { EncodeDcOnlyBlock(out(), c, 16320); }),
            BitString().Code("11110").Value(64, 7).Code("1010").Bytes());
  // Negative differences send the low bits of difference - 1: -3 -> size 2, "00".
  EXPECT_EQ(Code([&](ComponentCoder& c) { EncodeDcOnlyBlock(out(), c, 16317); }),
            BitString().Code("011").Code("00").Code("1010").Bytes());
}

TEST_F(BlockCoding, AcRunsZrlAndEob) {
  int32_t block[64] = {};
  block[1] = 3;    // 0/2 "01" + "11"
  block[3] = -1;   // one zero before it: 1/1 "1100" + "0"
  block[20] = 1;   // sixteen zeros before it: ZRL, then 0/1 "00" + "1"
  EXPECT_EQ(Code([&](ComponentCoder& c) { EncodeBlock(out(), c, block); }),
            BitString()
                .Code("00")
                .Code("01").Code("11")
                .Code("1100").Code("0")
                .Code("11111111001").Code("00").Code("1")
                .Code("1010")
                .Bytes());
}

TEST_F(BlockCoding, NoEobAfterANonZeroLastCoefficient) {
  int32_t block[64] = {};
  block[63] = 2;  // 62 zeros: three ZRL, then 14/2
  const Bytes coded = Code([&](ComponentCoder& c) { EncodeBlock(out(), c, block); });
  int32_t withEob[64] = {};
  withEob[62] = 2;  // 61 zeros: three ZRL, then 13/2, then EOB
  const Bytes codedWithEob = Code([&](ComponentCoder& c) { EncodeBlock(out(), c, withEob); });
  // 14/2 and 13/2 have the 16-bit codes "1111111111101100" and "1111111111100010".
  EXPECT_EQ(coded, BitString()
                       .Code("00")
                       .Repeat("11111111001", 3)
                       .Code("1111111111101100").Value(2, 2)
                       .Bytes());
  EXPECT_EQ(codedWithEob, BitString()
                              .Code("00")
                              .Repeat("11111111001", 3)
                              .Code("1111111111100010").Value(2, 2)
                              .Code("1010")
                              .Bytes());
}

TEST_F(BlockCoding, ValuesWithoutACodeFail) {
  struct Row {
    const char* name;
    bool twelveBitDc;
    bool extendedAc;
    int32_t dc;
    int32_t ac;
  };
  const Row rows[] = {
      {"AC size 11 with the standard table", true, false, 0, 1024},
      {"AC size 11, negative", true, false, 0, -1024},
      {"AC size 16 with the extended table", true, true, 0, 32768},
      {"DC size 12 with the 8-bit table", false, false, 2048, 0},
      {"DC size 16 with the 12-bit table", true, false, -32768, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    predictor_ = 0;
    int32_t block[64] = {};
    block[0] = row.dc;
    block[5] = row.ac;
    try {
      Code([&](ComponentCoder& c) { EncodeBlock(out(), c, block); }, row.twelveBitDc, row.extendedAc);
      FAIL() << "no failure";
    } catch (const JpegError& e) {
      EXPECT_TRUE(e.Is(COMP_ERR::kNoCode));
      EXPECT_EQ(e.kind(), JpegError::Kind::kCompErr);
      EXPECT_EQ(e.value(), 2);
    }
  }
  // The largest sizes that have codes pass.
  int32_t block[64] = {};
  block[0] = 2047;
  block[1] = 1023;
  block[2] = -1023;
  predictor_ = 0;
  EXPECT_NO_THROW(Code([&](ComponentCoder& c) { EncodeBlock(out(), c, block); }, false, false));
  block[0] = 32767;
  block[1] = 32767;
  block[2] = -32767;
  predictor_ = 0;
  EXPECT_NO_THROW(Code([&](ComponentCoder& c) { EncodeBlock(out(), c, block); }, true, true));
}

// Blocks with hardly any zero coefficient (a walk of its own) and with a few
// more: every 1 codes as 0/1 "00" + "1", or as 1/1 "1100" + "1" after one zero.
TEST_F(BlockCoding, NearlyFullAndSparserBlocks) {
  struct Row {
    const char* name;
    std::vector<int> zeros;  // AC positions left at 0
  };
  const Row rows[] = {
      {"no zero", {}},
      {"three zeros", {5, 20, 40}},
      {"three zeros, the last position one of them", {2, 33, 63}},
      {"four zeros", {5, 20, 40, 62}},
      {"five zeros", {1, 3, 5, 7, 9}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    predictor_ = 0;
    int32_t block[64] = {};
    for (int k = 1; k < 64; ++k) block[k] = 1;
    for (int k : row.zeros) block[k] = 0;
    BitString expected;
    expected.Code("00");
    bool afterZero = false;
    for (int k = 1; k < 64; ++k) {
      if (block[k] == 0) {
        afterZero = true;
        continue;
      }
      expected.Code(afterZero ? "1100" : "00").Code("1");
      afterZero = false;
    }
    if (block[63] == 0) expected.Code("1010");
    EXPECT_EQ(Code([&](ComponentCoder& c) { EncodeBlock(out(), c, block); }), expected.Bytes());
  }
}

// Values inside the coder's table of magnitudes and beyond it code alike:
// the code of 0/size, then the size low bits of the value (of value - 1 when
// negative).
TEST_F(BlockCoding, MagnitudesInsideAndBeyondTheTableCodeAlike) {
  const HuffmanCode dc = HuffmanCode::From(DcSpec(false, true));
  const HuffmanCode ac = HuffmanCode::From(AcSpec(false, true));
  for (int32_t value : {1, -1, 2, -3, 1023, -1024, 2047, -2047, -2048, 2048, 2049, -2049, 4095, -4096, 32767, -32767}) {
    SCOPED_TRACE(value);
    predictor_ = 0;
    int32_t block[64] = {};
    block[1] = value;
    const uint32_t magnitude = static_cast<uint32_t>(value < 0 ? -value : value);
    int size = 0;
    while ((magnitude >> size) != 0) ++size;
    const uint32_t bits = static_cast<uint32_t>(value < 0 ? value - 1 : value) & ((1u << size) - 1);
    const Bytes expected = BitString()
                               .Value(dc.code[0], dc.length[0])
                               .Value(ac.code[static_cast<size_t>(size)], ac.length[static_cast<size_t>(size)])
                               .Value(bits, size)
                               .Value(ac.code[0], ac.length[0])
                               .Bytes();
    EXPECT_EQ(Code([&](ComponentCoder& c) { EncodeBlock(out(), c, block); }, true, true), expected);
  }
}

// A block goes straight into the chunk when its worst case fits there, and
// through the checked path (on into the overflow area) when it may not: both
// give the same bytes, stuffed zeros included.
TEST(BlockCodingPaths, StraightIntoTheChunkAndThroughTheCheckedPathGiveTheSameBytes) {
  const HuffmanCode dc = HuffmanCode::From(DcSpec(false, true));
  const HuffmanCode ac = HuffmanCode::From(AcSpec(false, true));
  Random random(7);
  std::vector<std::array<int32_t, 64>> blocks(48);
  for (std::array<int32_t, 64>& block : blocks) {
    const uint32_t reach = 2u << (random.Next() % 14);  // sizes 1..15
    const uint32_t density = 1 + random.Next() % 4;     // from every coefficient to one in four
    for (int32_t& v : block) {
      const int32_t value = static_cast<int32_t>(random.Next() % reach) - static_cast<int32_t>(reach / 2);
      v = random.Next() % density == 0 ? value : 0;
    }
  }
  auto encode = [&](uint32_t firstCapacity) {
    Bytes first(firstCapacity), second(16384);
    JpegOutput out;
    out.BeginChunk(first.data(), firstCapacity);
    ComponentCoder coder{&dc, &ac, 0};
    for (const std::array<int32_t, 64>& block : blocks) {
      int32_t zigzag[64];
      std::copy(block.begin(), block.end(), zigzag);
      EncodeBlock(out, coder, zigzag);
    }
    out.FlushBitsWithOnes();
    Bytes all(first.begin(), first.begin() + out.fill());
    out.BeginChunk(second.data(), 16384);  // the carried bytes come first
    all.insert(all.end(), second.begin(), second.begin() + out.fill());
    return all;
  };
  const Bytes roomy = encode(16384);
  bool stuffed = false;
  for (size_t i = 0; i + 1 < roomy.size(); ++i) stuffed = stuffed || (roomy[i] == 0xFF && roomy[i + 1] == 0x00);
  EXPECT_TRUE(stuffed) << "the blocks should code to at least one FF byte";
  for (uint32_t capacity : {1u, 100u, 700u, 2000u}) {
    SCOPED_TRACE(capacity);
    EXPECT_EQ(encode(capacity), roomy);
  }
}

}  // namespace
}  // namespace chromel::jpeg_test
