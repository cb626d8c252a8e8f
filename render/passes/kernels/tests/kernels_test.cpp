// The dot-data kernels: the shifted and mirrored line stores with their
// margins and bounds, the dot reversal, PackBits (checked against its own
// decoder here and against libtiff's tiffcp), and the dot split.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "render/passes/kernels/run_length.h"
#include "render/passes/kernels/split_dots.h"
#include "render/passes/kernels/store_line.h"
#include "render/passes/state/fv_state.h"
#include "testing/harness/weftrun/output_recorder.h"

namespace {

using namespace weftrun;
using weftrun_test::Hex;

// One store call and its outcome. `bits` and `lineLead` matter only to the mirrored store, and the
// expected line and margins are read only when `ok` is true.
struct StoreRow {
  const char* name;
  bool mirrored;
  std::vector<uint8_t> source;
  int32_t lead, shift, lineLead, lineBytes, bits;
  bool ok;
  const char* line;  // expected bytes when ok
  int32_t leadBlank, tailBlank, blank;
};

TEST(StoreLine, BytesAndMargins) {
  // In "shifted by 3", 0x81 >> 3 leaves 0x10 in its own byte and its low three bits carry into the
  // next as 0x20. In "mirrored two bits", the one byte of lineLead stays zero at the right end,
  // 0x1B is stored reversed as 0xE4 before it, and the two zero bytes on the left become leadBlank
  // 2. An all-zero line reports the whole line length for both margins.
  const StoreRow rows[] = {
      {"shifted by 3", false, {0x00, 0x81, 0x00}, 0, 3, 0, 8, 1, true, "00 10 20 00 00 00 00 00", 1, 5, 0},
      {"shifted by whole bytes and lead", false, {0x0F}, 1, 8, 0, 4, 1, true, "00 00 0F 00", 0, 1, 0},
      {"copied", false, {0x00, 0x00, 0x55}, 0, 0, 0, 3, 1, true, "00 00 55", 2, 0, 0},
      {"all zero", false, {0, 0, 0}, 0, 5, 0, 4, 1, true, "00 00 00 00", 4, 4, 1},
      {"mirrored", true, {0x01}, 0, 0, 0, 4, 1, true, "00 00 00 80", 3, 0, 0},
      {"mirrored two bits", true, {0x1B, 0x00}, 0, 0, 1, 4, 2, true, "00 00 E4 00", 2, 0, 0},
      {"mirrored shifted by 4", true, {0xF0}, 0, 4, 0, 3, 1, true, "00 00 F0", 1, 0, 0},
      {"mirrored all zero", true, {0, 0}, 1, 0, 0, 4, 1, true, "00 00 00 00", 4, 4, 1},
      // Bounds: zero bytes past the end are dropped, dots there fail.
      {"zeros past the end", false, {0x01, 0x00, 0x00}, 0, 0, 0, 2, 1, true, "01 00", 0, 1, 0},
      {"a dot past the end", false, {0x01, 0x00, 0x02}, 0, 0, 0, 2, 1, false, "", 0, 0, 0},
      {"a carry past the end", false, {0x00, 0x01}, 0, 1, 0, 2, 1, false, "", 0, 0, 0},
      {"a carry of zero at the end", false, {0x00, 0x02}, 0, 1, 0, 2, 1, true, "00 01", 1, 0, 0},
      {"lead past the end", false, {0x00, 0x00}, 3, 0, 0, 2, 1, true, "00 00", 2, 2, 1},
      {"lead past the end with a dot", false, {0x08}, 3, 0, 0, 2, 1, false, "", 0, 0, 0},
      {"mirrored dot past the start", true, {0x01, 0x01}, 0, 0, 1, 2, 1, false, "", 0, 0, 0},
      {"mirrored carry past the start", true, {0x00, 0x40}, 0, 1, 0, 2, 1, false, "", 0, 0, 0},
      {"mirrored shifted by 1", true, {0x00, 0x80}, 0, 1, 0, 2, 1, true, "80 00", 0, 1, 0},
      {"mirrored zeros past the start", true, {0x80, 0x00, 0x00}, 0, 0, 0, 1, 1, true, "01", 0, 0, 0},
      {"negative shift", false, {0x01}, 0, -1, 0, 2, 1, false, "", 0, 0, 0},
  };
  for (const StoreRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Filled with a value the expected lines do not contain, so a byte that the store forgets to
    // write shows up in the comparison.
    std::vector<uint8_t> line(static_cast<size_t>(row.lineBytes), 0xEE);
    std::vector<uint8_t> source = row.source;
    LineMargins m;
    bool ok = row.mirrored ? StoreLineMirrored(line.data(), row.lineBytes, row.lineLead, source.data(), row.lead,
                                               static_cast<int32_t>(source.size()), row.shift, row.bits, m)
                           : StoreLineShifted(line.data(), row.lineBytes, source.data(), row.lead,
                                              static_cast<int32_t>(source.size()), row.shift, m);
    ASSERT_EQ(ok, row.ok);
    // A failed store may leave the line half written and does not set the margins, so there is
    // nothing more to compare.
    if (!ok) continue;
    EXPECT_EQ(line, Hex(row.line));
    EXPECT_EQ(m.leadBlank, row.leadBlank);
    EXPECT_EQ(m.tailBlank, row.tailBlank);
    EXPECT_EQ(m.blank, row.blank);
  }
}

TEST(StoreLine, Reversal) {
  EXPECT_EQ(ReverseDots(0x01, 1), 0x80);
  EXPECT_EQ(ReverseDots(0x03, 1), 0xC0);
  EXPECT_EQ(ReverseDots(0x01, 2), 0x40);
  EXPECT_EQ(ReverseDots(0x1B, 2), 0xE4);
  // Reversing twice must give the byte back, which also proves that no two bytes share a reversed
  // value.
  for (int v = 0; v < 256; ++v) {
    EXPECT_EQ(ReverseDots(ReverseDots(static_cast<uint8_t>(v), 1), 1), v);
    EXPECT_EQ(ReverseDots(ReverseDots(static_cast<uint8_t>(v), 2), 2), v);
  }
}

TEST(StoreLine, IntoARecord) {
  FvStatePtr s = NewState();
  s->params.planes = 2;
  s->params.lineBytes = 4;
  s->params.bitsPerDot = 1;
  // Room for two planes of four bytes, filled so that a write into the wrong plane is visible.
  std::vector<uint8_t> data(8, 0xEE);
  FvLineRecord record;
  record.flags = 2;  // has data
  record.data = data.data();
  const uint8_t source[] = {0x00, 0x80};
  ASSERT_EQ(StorePlaneLine(*s, record, source, 0, 2, 1, 0), 1);
  // Plane 1 starts at byte 4, and the bytes of plane 0 keep their fill.
  EXPECT_EQ(data, Hex("EE EE EE EE 00 80 00 00"));
  // This relies on the state from NewState having alignStart set and mirrored clear; with
  // alignStart 0 the record would get 0 here, as it does for plane 0 below.
  EXPECT_EQ(record.leadBlank[1], 1);
  EXPECT_EQ(record.tailBlank[1], 2);
  s->run.alignStart = 0;
  ASSERT_EQ(StorePlaneLine(*s, record, source, 0, 2, 0, 0), 1);
  EXPECT_EQ(record.leadBlank[0], 0);
  // Too long a line: state 12.
  const uint8_t longSource[] = {0, 0, 0, 0, 1};
  // Five source bytes go into a four-byte line, and the fifth has a dot, so it cannot simply be
  // dropped.
  EXPECT_EQ(StorePlaneLine(*s, record, longSource, 0, 5, 0, 0), 0);
  EXPECT_EQ(s->page.pageState, kPageStoreFailed);
  // A record without its own block takes only blank lines: state 11.
  std::vector<uint8_t> row(8, 0);
  s->rowBuffer = row.data();
  FvLineRecord shared;
  const uint8_t zeros[] = {0, 0};
  // Plane 0 is not the last one, so its blank flag is recorded but the check for dots does not run
  // yet.
  EXPECT_EQ(StorePlaneLine(*s, shared, zeros, 0, 2, 0, 0), 1);
  EXPECT_EQ(StorePlaneLine(*s, shared, zeros, 0, 2, 1, 0), 1);
  // Storing plane 1 again, now with a dot, replaces its blank flag. The store into rowBuffer
  // itself succeeds; the refusal comes from the check after the last plane.
  EXPECT_EQ(StorePlaneLine(*s, shared, source, 0, 2, 1, 0), 0);
  EXPECT_EQ(s->page.pageState, 11);
}

// An unpacker written from the PackBits definition, for the round trips.
std::vector<uint8_t> Unpack(const std::vector<uint8_t>& packed) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < packed.size();) {
    // The control byte is signed: 0 to 127 announces n + 1 literal bytes, -1 to -127 announces 1 -
    // n copies of the next byte, and -128 stands for nothing and is skipped.
    int8_t n = static_cast<int8_t>(packed[i++]);
    if (n >= 0) {
      for (int k = 0; k <= n && i < packed.size(); ++k) out.push_back(packed[i++]);
    } else if (n != -128 && i < packed.size()) {
      // 0xFD is -3 and so gives 1 + 3 = 4 copies.
      out.insert(out.end(), static_cast<size_t>(1 - n), packed[i++]);
    }
  }
  return out;
}

// Packs a row and checks on the way that a call without an output buffer reports the same size as
// the real one. The buffer has the worst-case size, so a failure here is an error in the packer or
// in that bound.
std::vector<uint8_t> Pack(const std::vector<uint8_t>& row, int8_t threshold) {
  std::vector<uint8_t> out(PackBitsWorstCase(row.size()));
  size_t n = CompressRunLength(row.data(), row.size(), out.data(), out.size(), threshold);
  EXPECT_NE(n, kPackFailed);
  EXPECT_EQ(CompressRunLength(row.data(), row.size(), nullptr, 0, threshold), n);
  // After a failure the result is empty, which avoids a resize to the failure value.
  out.resize(n == kPackFailed ? 0 : n);
  return out;
}

TEST(RunLength, Examples) {
  // FD AA is four times AA, and 01 01 02 is a literal block of two bytes.
  EXPECT_EQ(Pack(Hex("AA AA AA AA 01 02"), -3), Hex("FD AA 01 01 02"));
  EXPECT_EQ(Pack(Hex("01 02"), -3), Hex("01 01 02"));
  EXPECT_EQ(Pack({}, -3), std::vector<uint8_t>());
  // 300 zeros exceed the 128 bytes that one block can cover: 0x81 is -127 and gives 128 copies,
  // twice, and 0xD5 is -43 and gives the remaining 44.
  EXPECT_EQ(Pack(std::vector<uint8_t>(300, 0), -3), Hex("81 00 81 00 D5 00"));
  EXPECT_EQ(Pack(Hex("01 02 03"), 1), Hex("00 01 00 02 00 03"));  // threshold 1 doubles lone bytes
  // With threshold 4 the pair of 05 is too short for a repeat block, so all six bytes go into one
  // literal block with control byte 05.
  EXPECT_EQ(Pack(Hex("05 05 01 02 03 04"), 4), Hex("05 05 05 01 02 03 04"));
}

// Rows that press on different parts of the packer: long runs, no runs at all, short accidental
// runs, zeros mixed with short pieces, and a single byte. The generator's seed is fixed, so both
// tests that use these rows get the same data.
std::vector<std::vector<uint8_t>> SampleRows() {
  std::mt19937 random(19);
  std::vector<std::vector<uint8_t>> rows;
  std::vector<uint8_t> runs;
  // Run lengths go from 1 up to 197 (k = 28 gives 1 + 196), so some runs need more than one repeat
  // block of 128.
  for (int k = 0; k < 40; ++k) runs.insert(runs.end(), static_cast<size_t>(1 + k * 7 % 200), static_cast<uint8_t>(k));
  rows.push_back(runs);
  std::vector<uint8_t> alternating;
  // No byte equals its neighbour, so the row must go out as literals, and its 999 bytes need
  // several blocks of at most 128.
  for (int k = 0; k < 999; ++k) alternating.push_back(k % 2 ? 0xAA : 0x55);
  rows.push_back(alternating);
  std::vector<uint8_t> noise(1500);
  // With just four values, equal neighbours turn up by chance, which makes many runs of two or
  // three bytes around the smaller thresholds.
  for (uint8_t& b : noise) b = static_cast<uint8_t>(random() % 4);
  rows.push_back(noise);
  std::vector<uint8_t> mixed;
  for (int k = 0; k < 60; ++k) {
    mixed.insert(mixed.end(), static_cast<size_t>(random() % 5), static_cast<uint8_t>(random()));
    // Zero runs of up to 139 bytes lie on both sides of the 128-byte block limit, and a length of
    // 0 lets neighbouring pieces join.
    mixed.insert(mixed.end(), static_cast<size_t>(random() % 140), 0);
  }
  rows.push_back(mixed);
  rows.push_back(std::vector<uint8_t>(1, 7));
  return rows;
}

// Both signs and both ends of int8_t are covered; 253 becomes -3 in the cast.
const int8_t kThresholds[] = {0, 1, 2, 3, 127, -128, static_cast<int8_t>(253), -1, -2, 5};

TEST(RunLength, RoundTripsWithinTheWorstCase) {
  for (const std::vector<uint8_t>& row : SampleRows()) {
    for (int8_t t : kThresholds) {
      SCOPED_TRACE(testing::Message() << "threshold " << static_cast<int>(t) << ", " << row.size() << " bytes");
      std::vector<uint8_t> packed = Pack(row, t);
      // The size bound is checked on its own, because Pack only shows that the buffer was large
      // enough for the call to succeed.
      EXPECT_LE(packed.size(), PackBitsWorstCase(row.size()));
      EXPECT_EQ(Unpack(packed), row);
    }
  }
}

TEST(RunLength, ShortBufferIsRefusedNotOverrun) {
  // Four different bytes need a control byte and four literals, five bytes in all, and the buffer
  // has three.
  const std::vector<uint8_t> row = Hex("01 02 03 04");
  std::vector<uint8_t> out(3);
  EXPECT_EQ(CompressRunLength(row.data(), row.size(), out.data(), out.size(), -3), kPackFailed);
  // Rows beyond 16 bits report their full length.
  std::vector<uint8_t> wide(70000);
  // Neighbours differ by 31 modulo 256, so there are no runs, and the literals alone take 70000
  // bytes plus their control bytes.
  for (size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<uint8_t>(i * 31);
  EXPECT_GT(CompressRunLength(wide.data(), wide.size(), nullptr, 0, -3), 65535u);
}

#ifdef _WIN32
// A constant is enough here, since the one test that uses the temporary files is skipped on
// Windows.
int ProcessId() { return 0; }
#else
int ProcessId() { return static_cast<int>(::getpid()); }
#endif

// libtiff as a second decoder: each packed row becomes a one-row PackBits
// TIFF, tiffcp writes it uncompressed, and its strip must be the row.
std::vector<uint8_t> TiffDecode(const std::vector<uint8_t>& packed, size_t width) {
  // Low byte first, to match the 'II' byte order mark at the start of the file.
  auto u16 = [](std::vector<uint8_t>& f, uint16_t v) {
    f.push_back(static_cast<uint8_t>(v));
    f.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto u32 = [&](std::vector<uint8_t>& f, uint32_t v) {
    u16(f, static_cast<uint16_t>(v));
    u16(f, static_cast<uint16_t>(v >> 16));
  };
  std::vector<uint8_t> f = {'I', 'I', 42, 0};
  const uint16_t entries = 8;
  // 8 bytes of header, 2 for the entry count, 8 entries of 12 bytes and 4 for the next directory's
  // offset put the strip at byte 110. A change in the number of tags must be made in `entries`
  // too, or this offset and the count are wrong.
  const uint32_t dataOffset = 8 + 2 + entries * 12 + 4;
  u32(f, 8);
  u16(f, entries);
  // Writes one 12-byte directory entry holding a single value. A 16-bit value (type 3) occupies
  // the first two bytes of the four-byte value field, and the other two are padding.
  auto tag = [&](uint16_t id, uint16_t type, uint32_t value) {
    u16(f, id);
    u16(f, type);
    u32(f, 1);
    if (type == 3) {
      u16(f, static_cast<uint16_t>(value));
      u16(f, 0);
    } else {
      u32(f, value);
    }
  };
  // TIFF wants directory entries in ascending tag order, so a new tag has to go in at its place.
  tag(256, 4, static_cast<uint32_t>(width));  // width
  tag(257, 4, 1);                             // one row
  tag(258, 3, 8);                             // 8 bits per sample
  tag(259, 3, 32773);                         // PackBits
  tag(262, 3, 1);                             // black is zero
  tag(273, 4, dataOffset);                    // strip offset
  tag(278, 4, 1);                             // rows per strip
  tag(279, 4, static_cast<uint32_t>(packed.size()));
  // A next-directory offset of 0 ends the list after this one image.
  u32(f, 0);
  f.insert(f.end(), packed.begin(), packed.end());
  // Names of this process only: other test runs may share the folder.
  const std::string base = testing::TempDir() + "weftrun_packbits_" + std::to_string(ProcessId());
  const std::string in = base + "_in.tif";
  const std::string out = base + "_out.tif";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before tiffcp opens it.
  std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), static_cast<long>(f.size()));
  // Removes an output left by an earlier call, so that old data cannot be taken for the result of
  // this one.
  std::remove(out.c_str());
  std::string command = "tiffcp -c none " + in + " " + out + " 2>/dev/null";
  // The empty result then differs from the sample row, so a tiffcp error fails the test.
  if (std::system(command.c_str()) != 0) return {};
  std::ifstream file(out, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<uint8_t> tiff((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::remove(in.c_str());
  std::remove(out.c_str());
  if (tiff.size() < 8) return {};
  auto r16 = [&](size_t at) { return static_cast<uint32_t>(tiff[at] | (tiff[at + 1] << 8)); };
  auto r32 = [&](size_t at) { return r16(at) | (r16(at + 2) << 16); };
  size_t ifd = r32(4);
  uint32_t offset = 0;
  uint32_t count = 0;
  // Looks for the strip's offset and byte count in the output's directory, because tiffcp is free
  // to lay out its file differently from the input. The entries begin after the two-byte count, 12
  // bytes apart.
  for (uint32_t e = 0; e < r16(ifd); ++e) {
    size_t at = ifd + 2 + 12 * e;
    // The value field is read by the entry's own type, since a writer may store these tags as 16
    // or 32 bits.
    uint32_t value = r16(at + 2) == 3 ? r16(at + 8) : r32(at + 8);
    if (r16(at) == 273) offset = value;
    if (r16(at) == 279) count = value;
  }
  // The sum is made in size_t, so that a large offset and count do not wrap in 32 bits where
  // size_t is wider.
  if (static_cast<size_t>(offset) + count > tiff.size()) return {};
  return std::vector<uint8_t>(tiff.begin() + offset, tiff.begin() + offset + count);
}

TEST(RunLength, LibtiffDecodesEveryThreshold) {
#ifdef _WIN32
  GTEST_SKIP() << "libtiff's tools run in the native build";
#else
  if (std::system("tiffcp -h >/dev/null 2>&1") == 127) GTEST_SKIP() << "tiffcp (libtiff-tools) is not installed";
#endif
  for (const std::vector<uint8_t>& row : SampleRows()) {
    for (int8_t t : {0, 1, 2, 3, 127, -128, -3}) {
      SCOPED_TRACE(testing::Message() << "threshold " << static_cast<int>(t) << ", " << row.size() << " bytes");
      // The decoder is told the width of the original row, so a packed row that decodes to the
      // wrong length does not pass for a match.
      EXPECT_EQ(TiffDecode(Pack(row, t), row.size()), row);
    }
  }
}

// Mask tables that keep one dot class each: table i of a set keeps the
// dots of mask bit pattern i, so the outputs can be told apart.
class SplitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int t = 0; t < 16; ++t) {
      // Table 0 returns the source byte unchanged; table t keeps the upper four bits and replaces
      // the lower four with t. Source bytes that differ in the upper half then show which byte
      // went through which table.
      for (int k = 0; k < 256; ++k) tables_[t][k] = static_cast<uint8_t>(t == 0 ? k : (k & 0xF0) | t);
      // Only the main set is filled. The case with missing high tables below depends on the other
      // sets being left as FvGeometry starts them.
      geometry_.maskTables[t] = tables_[t];
    }
  }
  // geometry_ points into this array, so the two must live equally long, which the fixture sees
  // to.
  uint8_t tables_[16][256];
  FvGeometry geometry_;
};

TEST_F(SplitTest, LengthsAndTables) {
  struct Row {
    const char* name;
    int32_t split, passes, bits;
    uint16_t mask;
    size_t length, outLength;
    int32_t result;
  };
  // A refused row must come back with its length unchanged, so outLength equals length where the
  // result is 0. Otherwise it is the length divided by the bytes per output byte, rounded up: 17
  // bytes at split 8 give 3, and 7 bytes at split 4 in two passes give 4. "split below passes"
  // would have a quotient of 0, and mask 0x4444 at split 2 asks for the high set, which the
  // fixture does not fill.
  const Row rows[] = {
      {"split 2, 2 passes, odd length", 2, 2, 1, 0x5555, 5, 3, 1},
      {"split 2, 1 pass", 2, 1, 1, 0xAAAA, 5, 5, 1},
      {"split 1, one pass", 1, 1, 1, 0x5555, 5, 5, 1},
      {"split 4, 4 passes", 4, 4, 1, 0x2222, 7, 2, 1},
      {"split 4, 2 passes", 4, 2, 2, 0x0C0C, 7, 4, 1},
      {"split 4, 1 pass", 4, 1, 1, 0x1111, 7, 7, 1},
      {"split 8", 8, 8, 1, 0x0300, 17, 3, 1},
      {"split 8, two bits", 8, 4, 2, 0x00C0, 16, 2, 1},
      {"split 8 refuses other masks", 8, 8, 1, 0x5555, 8, 8, 0},
      {"split 3", 3, 1, 1, 0x5555, 4, 4, 0},
      {"unknown mask", 2, 2, 1, 0x1234, 4, 4, 0},
      {"three bits per dot", 2, 2, 3, 0x5555, 4, 4, 0},
      {"split below passes", 2, 4, 1, 0x5555, 4, 4, 0},
      {"missing high tables", 2, 2, 1, 0x4444, 4, 4, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    geometry_.split = row.split;
    geometry_.passesPerPosition = row.passes;
    std::vector<uint8_t> source(row.length, 0x3C);
    std::vector<uint8_t> out(row.length, 0xEE);
    size_t length = row.length;
    EXPECT_EQ(SplitDots(source.data(), out.data(), row.mask, length, geometry_, row.bits), row.result);
    EXPECT_EQ(length, row.outLength);
  }
}

TEST_F(SplitTest, OutputBytesOrTheirTables) {
  // split 4 with four passes: four bytes through T0..T3 (table t ORs in t).
  geometry_.split = 4;
  // Four passes at split 4 give a quotient of 1, and so four source bytes per output byte.
  geometry_.passesPerPosition = 4;
  const std::vector<uint8_t> source = Hex("10 20 30 40 50 60");
  std::vector<uint8_t> out(6);
  size_t length = source.size();
  ASSERT_EQ(SplitDots4(source.data(), out.data(), 0x1111, length, geometry_, 1), 1);
  ASSERT_EQ(length, 2u);
  // Table 0 leaves 0x10 as it is, tables 1 to 3 turn 0x20, 0x30 and 0x40 into 0x21, 0x32 and 0x43,
  // and the OR is 0x73.
  EXPECT_EQ(out[0], 0x10 | 0x21 | 0x32 | 0x43);
  // Two bytes are left for the second group, so tables 2 and 3 take no part.
  EXPECT_EQ(out[1], 0x50 | 0x61);
  // split 8: the odd source bytes of each eight for 0x0300, the even ones for 0x0003.
  geometry_.split = 8;
  geometry_.passesPerPosition = 8;
  const std::vector<uint8_t> eight = Hex("10 20 30 40 50 60 70 80 90 A0");
  out.assign(8, 0);
  length = eight.size();
  ASSERT_EQ(SplitDots8(eight.data(), out.data(), 0x0300, length, geometry_, 1), 1);
  ASSERT_EQ(length, 2u);
  // Source bytes 0, 2, 4 and 6 are 10, 30, 50 and 70, and table t adds t to each.
  EXPECT_EQ(out[0], 0x10 | 0x31 | 0x52 | 0x73);
  // The rest is 90 A0; with offset 0 only index 8 is used, and with offset 1 in the next call only
  // index 9.
  EXPECT_EQ(out[1], 0x90);
  // The call before set length to 2, so it has to be put back to the source length.
  length = eight.size();
  ASSERT_EQ(SplitDots8(eight.data(), out.data(), 0x0003, length, geometry_, 1), 1);
  EXPECT_EQ(out[0], 0x20 | 0x41 | 0x62 | 0x83);
  EXPECT_EQ(out[1], 0xA0);
}

// Every way of splitting, over row lengths from none to several whole
// groups with each possible rest: the bytes are those of the tables looked
// up one source byte at a time, with bytes past the row left out.
TEST_F(SplitTest, EveryLengthMatchesTheLookupsByteByByte) {
  std::mt19937 random(59);
  // Random entries replace the regular ones from SetUp, so a wrong table, a wrong order or a wrong
  // source byte is very likely to change the output. The pointers in geometry_ still lead to these
  // arrays and need no update.
  for (auto& table : tables_) {
    for (uint8_t& entry : table) entry = static_cast<uint8_t>(random());
  }
  struct Row {
    const char* name;
    int32_t split, passes, bits;
    uint16_t mask;
    int first;    // the first table used
    size_t per;   // source bytes an output byte is made of
    size_t step;  // distance between them
    size_t offset;
  } rows[] = {
      {"split 2, one table", 2, 1, 1, 0x5555, 0, 1, 1, 0},
      {"split 2, two tables", 2, 2, 1, 0x5555, 0, 2, 1, 0},
      {"split 2, two tables, second mask", 2, 2, 2, 0xCCCC, 4, 2, 1, 0},
      {"split 4, one table", 4, 1, 1, 0x2222, 4, 1, 1, 0},
      {"split 4, two tables", 4, 2, 2, 0x3030, 8, 2, 1, 0},
      {"split 4, four tables", 4, 4, 1, 0x8888, 12, 4, 1, 0},
      {"split 8, even bytes", 8, 8, 2, 0x0C00, 4, 4, 2, 0},
      {"split 8, odd bytes", 8, 8, 2, 0x000C, 4, 4, 2, 1},
  };
  for (const Row& row : rows) {
    geometry_.split = row.split;
    geometry_.passesPerPosition = row.passes;
    // Source bytes covered by one output byte: 4 lookups at distance 2 make 8 for split 8.
    const size_t group = row.per * row.step;
    // For split 8 this runs from 0 to 33 bytes, which takes in the empty row, whole groups and
    // each rest from 1 to 7.
    for (size_t size = 0; size <= 3 * group + 9; ++size) {
      SCOPED_TRACE(testing::Message() << row.name << ", " << size << " bytes");
      std::vector<uint8_t> source(size);
      for (uint8_t& b : source) b = static_cast<uint8_t>(random());
      std::vector<uint8_t> expected;
      // A started group still produces an output byte, even when the row ends before the first
      // byte it would use, so the expected length is the row length over the group, rounded up.
      for (size_t at = 0; at < size; at += group) {
        uint8_t value = 0;
        for (size_t j = 0; j < row.per; ++j) {
          const size_t index = at + j * row.step + row.offset;
          if (index < size) value = static_cast<uint8_t>(value | tables_[row.first + static_cast<int>(j)][source[index]]);
        }
        expected.push_back(value);
      }
      // With one table per byte the output is as long as the row, so the four extra bytes leave
      // something to check behind it in that case as well.
      std::vector<uint8_t> out(size + 4, 0xEE);
      size_t length = size;
      ASSERT_EQ(SplitDots(source.data(), out.data(), row.mask, length, geometry_, row.bits), 1);
      ASSERT_EQ(length, expected.size());
      EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()));
      // The bytes behind the output must keep their fill, which catches a write past the reported
      // length.
      EXPECT_TRUE(std::all_of(out.begin() + static_cast<std::ptrdiff_t>(length), out.end(),
                              [](uint8_t b) { return b == 0xEE; }));
    }
  }
}

}  // namespace
