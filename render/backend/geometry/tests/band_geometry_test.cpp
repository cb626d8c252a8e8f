/*
 * Checks how BandGeometry scales lengths, lays out a dot line, owns its buffer and refuses input
 * it cannot handle. Most tests are tables of inputs with results worked out by hand, built through
 * Make, or through FailureText where an exception text is expected. Tests that only need the
 * arithmetic ask for no buffer, since the sizes are computed either way. The allocation tests put
 * a counting memory in place of the real one for their own scope.
 */
#include "render/backend/geometry/band_geometry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/platform/global_memory.h"
#include "render/backend/core/job_error.h"

namespace chromel {
namespace {

// The fields follow the order of the constructor's parameters. The tables below fill them by
// position, so swapping two integer fields would still compile and silently change what the rows
// test.
struct GeometryInput {
  int32_t inkCount = 4;
  int32_t bitsPerDot = 1;
  int32_t originX = 0;
  int32_t width = 100;
  Resolution image{360, 360};
  Resolution output{720, 720};
  int32_t linePairs = 2;
};

// BandGeometry has its copying deleted and no move, so this relies on the returned temporary being
// built directly in the caller's variable.
BandGeometry Make(const GeometryInput& in, bool allocate = true) {
  return BandGeometry(in.inkCount, in.bitsPerDot, in.originX, in.width, in.image, in.output, in.linePairs, allocate);
}

// An empty result means the constructor accepted the input; the temporary and its buffer are then
// gone before the function returns.
std::string FailureText(const GeometryInput& in, bool allocate = true) {
  try {
    Make(in, allocate);
  } catch (const TextException& e) {
    return e.text();
  }
  return "";
}

TEST(BandGeometryTest, HorizontalScaling) {
  // For the two fractional codes ratio stays 0 and the scale comes from the bytes of the code:
  // 0x803 gives 270 x 8 / 3 = 720. A negative code divides, and rounding up adds one first, so 101
  // becomes 102 / 2 = 51 instead of 50.
  struct Row {
    const char* name;
    int32_t imageX, outputX;
    int32_t ratioCode, ratio;
    int64_t a;
    bool roundUp;
    int64_t scaled;
  } rows[] = {
      {"360 to 720 doubles", 360, 720, 1, 2, 100, false, 200},
      {"720 to 360 halves, rounding up", 720, 360, -1, 2, 101, true, 51},
      {"720 to 360 halves, rounding down", 720, 360, -1, 2, 101, false, 50},
      {"270 to 720 is 8/3", 270, 720, 0x803, 0, 270, false, 720},
      {"540 to 720 is 4/3", 540, 720, 0x403, 0, 540, false, 720},
      {"equal resolutions", 720, 720, 0, 1, 123, false, 123},
      {"360 to 1440 quadruples", 360, 1440, 3, 4, 10, false, 40},
      {"1440 to 360 divides by 4", 1440, 360, -3, 4, 10, true, 2},
      {"300 to 720 truncates the ratio", 300, 720, 1, 2, 10, false, 20},
      {"the largest integer ratio, 256", 1, 256, 255, 256, 2, false, 512},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    GeometryInput in;
    in.image = {r.imageX, 360};
    in.output = {r.outputX, 720};
    BandGeometry g = Make(in, false);
    EXPECT_EQ(g.ratioCode(), r.ratioCode);
    EXPECT_EQ(g.ratio(), r.ratio);
    EXPECT_EQ(g.ScaleX(r.a, r.roundUp), r.scaled);
  }
}

TEST(BandGeometryTest, VerticalMultiple) {
  GeometryInput in;
  in.image = {360, 360};
  in.output = {720, 1440};
  BandGeometry g = Make(in, false);
  EXPECT_EQ(g.verticalMultiple(), 4);
  EXPECT_EQ(g.ScaleY(25), 100);
}

TEST(BandGeometryTest, LineLayout) {
  // In the first row 13 % 8 = 5 dots precede the image, so the line takes 5 + 100 = 105 dots, 210
  // bits, 27 bytes and 6 pad bits. In the halved row the origin rounds down, 9 / 2 = 4, and the
  // width up, 10 / 2 = 5, which makes 9 bits in 2 bytes.
  struct Row {
    const char* name;
    GeometryInput in;
    int32_t scaledOriginX, scaledWidth, firstPixel, pixelsPerLine, bitOffset, bitsPerLine, bytesPerLine, padBits;
  } rows[] = {
      // Equal resolutions, so the scaled values are the given ones.
      {"2-bit, origin 13, width 100", {4, 2, 13, 100, {720, 720}, {720, 720}, 2}, 13, 100, 5, 105, 10, 210, 27, 6},
      {"1-bit, origin 0, width 16", {4, 1, 0, 16, {720, 720}, {720, 720}, 2}, 0, 16, 0, 16, 0, 16, 2, 0},
      {"1-bit, origin 8, width 1", {1, 1, 8, 1, {720, 720}, {720, 720}, 2}, 8, 1, 0, 1, 0, 1, 1, 7},
      {"2-bit, doubled, origin 3, width 50", {8, 2, 3, 50, {360, 360}, {720, 720}, 2}, 6, 100, 6, 106, 12, 212, 27, 4},
      {"1-bit, halved, origin 9, width 9", {4, 1, 9, 9, {720, 720}, {360, 360}, 2}, 4, 5, 4, 9, 4, 9, 2, 7},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    BandGeometry g = Make(r.in);
    EXPECT_EQ(g.scaledOriginX(), r.scaledOriginX);
    EXPECT_EQ(g.scaledWidth(), r.scaledWidth);
    EXPECT_EQ(g.firstPixel(), r.firstPixel);
    EXPECT_EQ(g.pixelsPerLine(), r.pixelsPerLine);
    EXPECT_EQ(g.bitOffset(), r.bitOffset);
    EXPECT_EQ(g.bitsPerLine(), r.bitsPerLine);
    EXPECT_EQ(g.bytesPerLine(), r.bytesPerLine);
    EXPECT_EQ(g.padBits(), r.padBits);
    EXPECT_EQ(g.lineBytes(), r.in.inkCount * r.bytesPerLine);
    // The 2 is the linePairs value of the rows; lineBytes covers one line of every ink.
    EXPECT_EQ(g.bufferSize(), static_cast<size_t>(r.in.inkCount * r.bytesPerLine * 2));
  }
}

TEST(BandGeometryTest, BufferIsZeroFilledAndClears) {
  GeometryInput in;
  in.inkCount = 8;
  BandGeometry g = Make(in);
  ASSERT_NE(g.buffer(), nullptr);
  // A new buffer must already be zero, before any call to ClearBuffer.
  for (size_t i = 0; i < g.bufferSize(); ++i) ASSERT_EQ(g.buffer()[i], 0) << i;
  // Without this fill a ClearBuffer that did nothing would pass.
  std::memset(g.buffer(), 0xA5, g.bufferSize());
  g.ClearBuffer();
  for (size_t i = 0; i < g.bufferSize(); ++i) ASSERT_EQ(g.buffer()[i], 0) << i;
}

TEST(BandGeometryTest, NoBufferWhenNotWanted) {
  common::FailPointMemory memory;
  // Locals are destroyed in reverse order, so the geometry goes before the override and the memory
  // object it refers to.
  common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
  BandGeometry g = Make(GeometryInput{}, false);
  EXPECT_EQ(g.buffer(), nullptr);
  EXPECT_EQ(memory.allocations, 0);
  // With no buffer this has to return without writing.
  g.ClearBuffer();
}

TEST(BandGeometryTest, RefusedAllocationAndRelease) {
  common::FailPointMemory memory;
  common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
  // Only the first allocation is refused: the same input succeeds in the block below, with one
  // live allocation that is released when the block ends.
  memory.failAllocation = 1;
  EXPECT_EQ(FailureText(GeometryInput{}), kMemoryAllocationException);
  { BandGeometry g = Make(GeometryInput{}); EXPECT_EQ(memory.live, 1); }
  EXPECT_EQ(memory.live, 0);
}

TEST(BandGeometryTest, RefusesDescriptionsItCannotLayOut) {
  // The rows that pass the sign checks fail at different bounds. Width 1 at a ratio of 4 scales to
  // (1 + 1) / 4 = 0 dots. A ratio of 5760 / 20 = 288 is over the limit of 256. With the most inks
  // a line is only 250 bytes, and it is the product with the ink count that passes the cap.
  struct Row {
    const char* name;
    GeometryInput in;
  } rows[] = {
      {"no inks", {0, 1, 0, 100, {360, 360}, {720, 720}, 2}},
      {"negative ink count", {-4, 1, 0, 100, {360, 360}, {720, 720}, 2}},
      {"zero width", {4, 1, 0, 0, {360, 360}, {720, 720}, 2}},
      {"negative width", {4, 1, 0, -100, {360, 360}, {720, 720}, 2}},
      {"zero bits per dot", {4, 0, 0, 100, {360, 360}, {720, 720}, 2}},
      {"negative bits per dot", {4, -2, 0, 100, {360, 360}, {720, 720}, 2}},
      {"no line pairs", {4, 1, 0, 100, {360, 360}, {720, 720}, 0}},
      {"image resolution x 0", {4, 1, 0, 100, {0, 360}, {720, 720}, 2}},
      {"image resolution y 0", {4, 1, 0, 100, {360, 0}, {720, 720}, 2}},
      {"output resolution x 0", {4, 1, 0, 100, {360, 360}, {0, 720}, 2}},
      {"output resolution y negative", {4, 1, 0, 100, {360, 360}, {720, -720}, 2}},
      {"width that halves to nothing", {4, 1, 0, 1, {1440, 360}, {360, 360}, 2}},
      // 2^31 - 1 dots at 2 bits for 10 inks: far beyond the cap, and its
      // buffer size would not even fit 32 bits.
      {"widest width", {10, 2, 0, INT32_MAX, {720, 720}, {720, 720}, 2}},
      {"widest width, scaled up", {10, 2, 0, INT32_MAX, {45, 720}, {5760, 720}, 2}},
      {"widest origin, scaled up", {4, 1, INT32_MAX, 100, {45, 720}, {5760, 720}, 2}},
      // A ratio of 257 would be coded as 256, the code of a fraction over 0.
      {"ratio above 256", {4, 1, 0, 100, {1, 720}, {257, 720}, 2}},
      {"ratio above 256, scaled down", {4, 1, 0, 100, {5760, 720}, {20, 720}, 2}},
      {"most inks", {INT32_MAX, 2, 0, 1000, {720, 720}, {720, 720}, 2}},
      {"most line pairs", {4, 2, 0, 1000, {720, 720}, {720, 720}, INT32_MAX}},
      {"most bits per dot", {4, INT32_MAX, 0, 1000, {720, 720}, {720, 720}, 2}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(FailureText(r.in), kIllegalParameterException);
  }
}

// Only the raster path places dots in a buffer from the origin; the tagged
// path (no buffer) sends a negative origin on to the printer.
TEST(BandGeometryTest, NegativeOriginOnlyWithoutABuffer) {
  GeometryInput in;
  in.originX = -1;
  EXPECT_EQ(FailureText(in, true), kIllegalParameterException);
  // The first pixel stays within 0 to 7 for negative origins too. Doubling -3 gives -6, whose
  // remainder by 8 is -6 in C++, and adding 8 makes it 2. Halving truncates toward zero, so -9
  // becomes -4 and its first pixel is 4.
  struct Row {
    const char* name;
    int32_t originX;
    Resolution image, output;
    int32_t scaledOriginX, firstPixel;
  } rows[] = {
      {"doubled, -3", -3, {360, 360}, {720, 720}, -6, 2},
      {"equal, -8", -8, {720, 720}, {720, 720}, -8, 0},
      {"halved, -9", -9, {720, 720}, {360, 360}, -4, 4},
      {"a quarter of the range, 8/3", INT32_MIN / 4, {270, 720}, {720, 720}, -1431655765, 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    in.originX = r.originX;
    in.image = r.image;
    in.output = r.output;
    BandGeometry g = Make(in, false);
    EXPECT_EQ(g.originX(), r.originX);
    EXPECT_EQ(g.scaledOriginX(), r.scaledOriginX);
    EXPECT_EQ(g.firstPixel(), r.firstPixel);
    EXPECT_EQ(g.pixelsPerLine(), g.scaledWidth() + r.firstPixel);
    EXPECT_EQ(g.buffer(), nullptr);
  }
  // The ratio is 5760 / 45 = 128, and INT32_MIN x 128 fits the 64-bit product but not the 32-bit
  // field, so it is refused even without a buffer.
  in.originX = INT32_MIN;
  in.image = {45, 720};
  in.output = {5760, 720};
  EXPECT_EQ(FailureText(in, false), kIllegalParameterException) << "a scaled origin below 32 bits";
}

TEST(BandGeometryTest, LargestBufferWithinTheCap) {
  // 44 inches at 5760 dpi, ten inks of 2-bit dots: a real worst case.
  GeometryInput in{10, 2, 0, 44 * 720, {720, 720}, {5760, 1440}, 2};
  // A line takes 63360 bytes, so ten inks of two lines need 1267200 bytes, against a cap of
  // 67108864.
  BandGeometry g = Make(in, false);
  EXPECT_EQ(g.scaledWidth(), 44 * 5760);
  EXPECT_EQ(g.bytesPerLine(), 44 * 5760 * 2 / 8);
  EXPECT_LT(static_cast<int64_t>(g.bufferSize()), BandGeometry::kMaxBufferBytes);
}

}  // namespace
}  // namespace chromel
