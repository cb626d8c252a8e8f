// Every form of the colour conversion of an MCU against the conversion
// tables it must reproduce bit for bit, for every pixel layout and level
// map, and the test for an MCU of one colour.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "render/backend/tagged/jpeg/colour_convert.h"
#include "render/backend/tagged/jpeg/pixel_tables.h"
#include "render/backend/tagged/jpeg/tests/processor_forms.h"
#include "render/backend/tagged/jpeg/tests/test_images.h"

namespace chromel::jpeg_test {
namespace {

// Comparing with == would accept 0.0 for -0.0, which differ in their sign bit.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// An 8 x 8 MCU of random pixels, with slack after every line; the first
// pixels hold the extreme bytes.
std::vector<uint8_t> RandomMcu(int32_t pixelSize, int32_t lineLength, uint32_t seed) {
  // The random fill covers the slack too, so a conversion that strays past a line's eighth pixel
  // picks up wrong values. lineLength must be at least 8 * pixelSize.
  std::vector<uint8_t> bytes(static_cast<size_t>(8 * lineLength));
  Random random(seed);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random.Next() >> 24);
  // Pixel 0 becomes all 0 and pixel 1 all 255, so every run reaches both ends of the level map,
  // which quality 2 and 3 set apart from their formula.
  for (int32_t i = 0; i < pixelSize; ++i) {
    bytes[static_cast<size_t>(i)] = 0;
    bytes[static_cast<size_t>(pixelSize + i)] = 255;
  }
  return bytes;
}

// runsHere must be asked before convert is called, because a form may use instructions this
// processor lacks.
struct ConversionForm {
  const char* name;
  ColourConversion convert;
  bool (*runsHere)();
};

class ColourConversionForms : public ::testing::TestWithParam<ConversionForm> {};

// Each form converts 20 random MCUs per layout, and every output is checked against a sum worked
// out here from the product tables, one pixel at a time.
TEST_P(ColourConversionForms, GiveTheSumsOfTheTableProductsForEveryLayout) {
  const ConversionForm& form = GetParam();
  if (!form.runsHere()) GTEST_SKIP() << "this processor does not run " << form.name;
  struct Row {
    const char* name;
    int32_t pixelSize;
    bool bgr;
    int32_t quality;
  };
  const Row rows[] = {
      {"R,G,B,x bytes as they are", 4, false, 1},
      {"R,G,B,x through the quality 2 levels", 4, false, 2},
      {"B,G,R,x bytes as they are", 4, true, 1},
      {"B,G,R bytes as they are", 3, true, 1},
      {"B,G,R through the quality 3 levels", 3, true, 3},
      {"R,G,B bytes as they are", 3, false, 1},
  };
  const ColourProducts& t = SharedColourProducts();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const LevelMap levels = BuildLevelMap(row.quality);
    bool unchanged = true;
    // The flag is derived from the map itself, so it is true for the quality 1 rows and false for
    // quality 2 and 3. A false true would tell a form that the levels need no mapping.
    for (size_t k = 0; k < levels.size(); ++k) unchanged = unchanged && levels[k] == k;
    const PixelFormat format{row.pixelSize, row.bgr, &levels, unchanged};
    // Lines of 29 or 37 bytes start at changing alignments, so a form cannot rely on aligned
    // lines.
    const int32_t lineLength = 8 * row.pixelSize + 5;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
      const std::vector<uint8_t> mcu = RandomMcu(row.pixelSize, lineLength, seed);
      float y[64], cb[64], cr[64];
      form.convert(mcu.data(), lineLength, format, t, y, cb, cr);
      for (int k = 0; k < 64; ++k) {
        const uint8_t* px = mcu.data() + (k / 8) * lineLength + (k % 8) * row.pixelSize;
        const size_t r = levels[px[row.bgr ? 2 : 0]], g = levels[px[1]], b = levels[px[row.bgr ? 0 : 2]];
        // The order of the additions is part of what is checked: float addition is not
        // associative, so another order could change the last bit.
        ASSERT_TRUE(SameBits(y[k], t.yr[r] + t.yg[g] + t.yb[b] - 128.0f)) << "seed " << seed << " k " << k;
        ASSERT_TRUE(SameBits(cb[k], t.cbr[r] + t.cbg[g] + t.cbb[b])) << "seed " << seed << " k " << k;
        ASSERT_TRUE(SameBits(cr[k], t.crr[r] + t.crg[g] + t.crb[b])) << "seed " << seed << " k " << k;
      }
    }
  }
}

// The form's name becomes the test's suffix, so names must be unique and hold only characters
// GoogleTest accepts there. The form chosen as fastest is paired with Always, since the choice
// itself must suit this processor.
INSTANTIATE_TEST_SUITE_P(
    EveryForm, ColourConversionForms,
    ::testing::Values(ConversionForm{"ConvertColourMcu", ConvertColourMcu, Always},
                      ConversionForm{"ConvertColourMcuAvx2", ConvertColourMcuAvx2, ConvertColourMcuAvx2Runs},
                      ConversionForm{"FastestColourConversion", FastestColourConversion(), Always}),
    [](const ::testing::TestParamInfo<ConversionForm>& info) { return std::string(info.param.name); });

TEST(McuIsUniform, ComparesTheThreeColourBytesOfEveryPixel) {
  struct Row {
    const char* name;
    int32_t pixelSize;
    int32_t changedPixel;  // -1: none
    int32_t changedByte;
    bool uniform;
  };
  const Row rows[] = {
      {"4-byte pixels all alike", 4, -1, 0, true},
      {"4-byte pixels differing in the fourth byte only", 4, 63, 3, true},
      {"4-byte pixels, the last one's third byte differs", 4, 63, 2, false},
      {"4-byte pixels, a first-line pixel's first byte differs", 4, 5, 0, false},
      {"4-byte pixels, the last line's first pixel differs", 4, 56, 1, false},
      {"3-byte pixels all alike", 3, -1, 0, true},
      {"3-byte pixels, the last one's third byte differs", 3, 63, 2, false},
      {"3-byte pixels, a middle pixel's second byte differs", 3, 28, 1, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Slack after every line that differs from the pixels: it must not count.
    const int32_t lineLength = 8 * row.pixelSize + 7;
    std::vector<uint8_t> mcu(static_cast<size_t>(8 * lineLength), 0xA5);
    for (int k = 0; k < 64; ++k) {
      uint8_t* px = mcu.data() + (k / 8) * lineLength + (k % 8) * row.pixelSize;
      px[0] = 10;
      px[1] = 200;
      px[2] = 255;
      // The fourth byte differs in all 64 pixels, so even the row without a changed pixel is
      // uniform only if that byte is ignored.
      if (row.pixelSize == 4) px[3] = static_cast<uint8_t>(k);
    }
    if (row.changedPixel >= 0) {
      uint8_t* px = mcu.data() + (row.changedPixel / 8) * lineLength + (row.changedPixel % 8) * row.pixelSize;
      // Flipping the lowest bit makes the smallest possible difference, such as 255 to 254, so a
      // comparison that allows any tolerance fails.
      px[row.changedByte] ^= 1;
    }
    EXPECT_EQ(McuIsUniform(mcu.data(), lineLength, row.pixelSize), row.uniform);
  }
}

}  // namespace
}  // namespace chromel::jpeg_test
