// Two-bit band drivers on the kernel harness: the lead-in and the caller's
// leading positions, the interleave readings, one-line bands and the plane
// choice between the matrix and the diffusion kernels.
#include <gtest/gtest.h>

#include "render/halftone/engine1/kernels/band/work_window.h"
#include "render/halftone/engine1/kernels/drivers/band_drivers.h"
#include "render/halftone/kernels/line_window.h"
#include "render/halftone/kernels/plane_pointers.h"
#include "render/halftone/levels/level_curve.h"
#include "render/halftone/support/result_codes.h"
#include "testing/harness/dithra/kernel_harness.h"

namespace dithra {
namespace {

using dithra_test::KernelHarness;
using Pixel = std::array<uint8_t, 4>;

constexpr Pixel kBlack = {0, 0, 0, 0};
constexpr Pixel kWhite = {255, 255, 255, 0};

struct DriverCase {
  const char* name;
  BandDriver driver;
  int32_t inks;
  uint32_t ratioCode;
};

const DriverCase kDrivers[] = {
    {"Mode0Ink4", Ht1Band2BitMode0Ink4, 4, 0},
    {"Mode0Ink8", Ht1Band2BitMode0Ink8, 8, 0},
    {"Mode1Ink4", Ht1Band2BitMode1Ink4, 4, 1},
    {"Mode1Ink8", Ht1Band2BitMode1Ink8, 8, 1},
    {"Mode2Ink4", Ht1Band2BitMode2Ink4, 4, 2},
    {"Mode2Ink8", Ht1Band2BitMode2Ink8, 8, 2},
    {"Mode3Ink4", Ht1Band2BitMode3Ink4, 4, 3},
    {"Mode3Ink8", Ht1Band2BitMode3Ink8, 8, 3},
};

// Cells 0..4080 scattered over a 16 x 16 tile; ink 255 - grey; every value
// of ink v is 16 v, and 4095 for ink 255 (above every cell).
void Prepare(KernelHarness& h, const DriverCase& c, uint32_t mode) {
  HtEngine1Work& w = h.work();
  w.ratioCode = c.ratioCode;
  w.mode = mode;
  w.interleaveCode = 0;
  BuildLevelCurve(c.ratioCode, 2, w.thresholds);
  h.SetInkTable(KernelHarness::GreyInks);
  h.SetMatrix(16, 16, [](int32_t x, int32_t y) {
    return static_cast<int16_t>((((x * 7 + y * 3) & 15) * 16 + ((x * 5 + y * 11) & 15)) * 16);
  });
  h.SetDotLevels([](int32_t, int32_t v) {
    const uint32_t d = v == 255 ? 4095u : 16u * v;
    return std::array<uint32_t, 3>{d, d, d};
  });
  for (uint32_t& f : w.inkFlags) f = mode == 1 ? 1 : 0;
}

int32_t CodeAt(const std::vector<uint8_t>& plane, int32_t j) { return (plane[j / 4] >> (6 - 2 * (j % 4))) & 3; }

class TwoBitDrivers : public testing::TestWithParam<DriverCase> {};

TEST_P(TwoBitDrivers, BitOffsetKeepsTheCallersLeadingPositions) {
  const DriverCase& c = GetParam();
  for (uint32_t mode : {1u, 3u}) {
    for (uint32_t k = 0; k <= 3; ++k) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " bitOffset " << k);
      KernelHarness h(64, c.inks, 2);
      Prepare(h, c, mode);
      // White input: no dots; the canary byte 0xA5 reads 2, 2, 1, 1.
      h.SetBand(8, 21, 2, 0, k, [](int32_t, int32_t) { return kWhite; });
      ASSERT_EQ(c.driver(h.work()), kOk);
      static constexpr int32_t kCanaryCodes[4] = {2, 2, 1, 1};
      for (int32_t s = 0; s < c.inks; ++s) {
        for (int32_t l = 0; l < 2; ++l) {
          const std::vector<uint8_t> plane = h.Plane(s, l);
          for (int32_t j = 0; j < static_cast<int32_t>(4 * plane.size()); ++j) {
            EXPECT_EQ(CodeAt(plane, j), j < static_cast<int32_t>(k) ? kCanaryCodes[j] : 0) << s << " " << l << " " << j;
          }
        }
      }
      EXPECT_TRUE(h.GuardsIntact());
    }
  }
}

TEST_P(TwoBitDrivers, TheLeadInPixelTakesTheFirstInputPixel) {
  const DriverCase& c = GetParam();
  // Matrix planes only: the first pixel black, every other white.
  KernelHarness h(64, c.inks, 2);
  Prepare(h, c, 3);
  h.SetBand(9, 6, 2, 0, 1, [](int32_t, int32_t x) { return x == 9 ? kBlack : kWhite; });
  ASSERT_EQ(c.driver(h.work()), kOk);
  for (int32_t s = 0; s < c.inks; ++s) {
    const std::vector<uint8_t> plane = h.Plane(s, 0);
    EXPECT_EQ(CodeAt(plane, 0), 2) << "kept";
    EXPECT_EQ(CodeAt(plane, 1), 3) << "the lead-in pixel";
    for (int32_t j = 2; j < 7; ++j) EXPECT_EQ(CodeAt(plane, j), 0) << j;
  }
}

TEST_P(TwoBitDrivers, CodeMinusOneReadsTheLighterOfTwoPixelsAndEndsOnWhite) {
  const DriverCase& c = GetParam();
  // Input pixel i: dark when i % 3 == 0; code -1 keeps the lighter of each two.
  auto input = [](int32_t, int32_t x) { return x % 3 == 0 ? kBlack : Pixel{200, 200, 200, 0}; };
  for (uint32_t width : {8u, 7u}) {
    SCOPED_TRACE(width);
    KernelHarness halved(64, c.inks, 2), plain(64, c.inks, 2);
    Prepare(halved, c, 3);
    Prepare(plain, c, 3);
    halved.work().interleaveCode = -1;
    halved.SetBand(0, width, 2, 0, 0, input);
    plain.SetBand(0, width, 2, 0, 0, [&](int32_t l, int32_t x) {
      const Pixel a = input(l, 2 * x), b = input(l, 2 * x + 1);
      return 4 * b[0] + 8 * b[1] + b[2] < 4 * a[0] + 8 * a[1] + a[2] ? b : a;
    });
    ASSERT_EQ(halved.work().interleaveCode, -1);
    ASSERT_EQ(c.driver(halved.work()), kOk);
    ASSERT_EQ(c.driver(plain.work()), kOk);
    for (int32_t s = 0; s < c.inks; ++s) {
      std::vector<uint8_t> a = halved.Plane(s, 0), b = plain.Plane(s, 0);
      if (width == 8) {
        EXPECT_EQ(a, b) << s;
      } else {
        // The last pixel's partner: white under code -1, the pixel itself otherwise.
        for (int32_t j = 0; j < 7; ++j) EXPECT_EQ(CodeAt(a, j), CodeAt(b, j)) << s << " " << j;
        EXPECT_EQ(CodeAt(a, 7), 0);
      }
    }
  }
}

TEST_P(TwoBitDrivers, InterleavedInputServesOneOrMorePairsPerPixel) {
  const DriverCase& c = GetParam();
  auto input = [](int32_t l, int32_t x) {
    const uint8_t v = static_cast<uint8_t>(x * 37 + l * 90);
    return Pixel{v, static_cast<uint8_t>(255 - v), static_cast<uint8_t>(v / 2), 0};
  };
  // Code n (1, 3, 7, 15) moves the input on after every (n + 1) / 2 pairs:
  // the same as code 0 on an input whose pixels repeat n + 1 times.
  for (int32_t code : {1, 3, 7, 15}) {
    SCOPED_TRACE(code);
    const int32_t repeat = code + 1;
    KernelHarness interleaved(128, c.inks, 2), plain(128, c.inks, 2);
    Prepare(interleaved, c, 1);
    Prepare(plain, c, 1);
    interleaved.work().interleaveCode = code;
    interleaved.SetBand(0, 96, 2, 0, 0, [&](int32_t l, int32_t x) { return input(l, x); });
    plain.SetBand(0, 96, 2, 0, 0, [&](int32_t l, int32_t x) { return input(l, x / repeat); });
    ASSERT_EQ(c.driver(interleaved.work()), kOk);
    ASSERT_EQ(c.driver(plain.work()), kOk);
    for (int32_t s = 0; s < c.inks; ++s) {
      EXPECT_EQ(interleaved.Plane(s, 0), plain.Plane(s, 0)) << s;
      EXPECT_EQ(interleaved.Plane(s, 1), plain.Plane(s, 1)) << s;
    }
  }
}

TEST_P(TwoBitDrivers, AOneLineBandLeavesLineZero) {
  const DriverCase& c = GetParam();
  auto grey = [](int32_t, int32_t x) {
    const uint8_t v = static_cast<uint8_t>(x * 5);
    return Pixel{v, v, v, 0};
  };
  KernelHarness one(128, c.inks, 2), two(128, c.inks, 2);
  Prepare(one, c, 1);
  Prepare(two, c, 1);
  one.SetBand(0, 101, 1, 0, 0, grey);
  two.SetBand(0, 101, 2, 0, 0, grey);
  ASSERT_EQ(c.driver(one.work()), kOk);
  ASSERT_EQ(c.driver(two.work()), kOk);
  for (int32_t s = 0; s < c.inks; ++s) EXPECT_EQ(one.Plane(s, 0), two.Plane(s, 0)) << s;
  EXPECT_TRUE(one.GuardsIntact());
}

TEST_P(TwoBitDrivers, APageIsTheSameEachTime) {
  const DriverCase& c = GetParam();
  auto page = [&]() {
    KernelHarness h(200, c.inks, 2);
    Prepare(h, c, 1);
    std::vector<std::vector<uint8_t>> out;
    for (int32_t y = 0; y < 16; y += 2) {
      h.SetBand(3, 190, 2, y, 3, [y](int32_t l, int32_t x) {
        const uint8_t v = static_cast<uint8_t>((x * 3 + (y + l) * 7) & 255);
        return Pixel{v, static_cast<uint8_t>(255 - v), v, 0};
      });
      EXPECT_EQ(c.driver(h.work()), kOk);
      for (int32_t s = 0; s < c.inks; ++s) out.push_back(h.Plane(s, 0));
      EXPECT_TRUE(h.GuardsIntact());
    }
    return out;
  };
  EXPECT_EQ(page(), page());
}

TEST_P(TwoBitDrivers, ALinePastTheLastBoundIsRefused) {
  const DriverCase& c = GetParam();
  KernelHarness h(64, c.inks, 2);
  Prepare(h, c, 1);
  h.SetBand(0, 16, 2, 0x7FFFFFFE, 0, [](int32_t, int32_t) { return kBlack; });
  EXPECT_EQ(c.driver(h.work()), kBadArgument);
  EXPECT_EQ(h.Plane(0, 0), std::vector<uint8_t>(h.Plane(0, 0).size(), dithra_test::kCanary));
}

// A band of one pixel at an odd bit offset is all lead-in: no pair is left
// to walk. Where the band's end is the start of a page zone, a window cut
// there once kept the zone before it whole, and the kernels walked it from
// column 0, writing past the band's byte into the next plane's line.
TEST_P(TwoBitDrivers, ABandThatIsAllLeadInWritesOnlyItsOwnByte) {
  const DriverCase& c = GetParam();
  struct Row {
    uint32_t x;
    uint32_t bitOffset;
    int32_t interleaveCode;
    std::array<int32_t, 4> margins;
  } rows[] = {
      {388, 1, -1, {0, 1, 11, 44}},   // ends where the right margin starts
      {388, 3, -1, {0, 1, 11, 44}},
      {388, 1, 0, {0, 1, 11, 44}},
      {388, 3, 0, {0, 1, 11, 44}},
      {344, 1, -1, {0, 1, 11, 44}},   // ends where the right ramp starts
      {29, 1, 0, {10, 20, 11, 44}},   // ends where the middle starts
      {200, 1, -1, {0, 1, 11, 44}},   // inside the middle
  };
  for (uint32_t mode : {1u, 3u}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " x " << r.x << " bitOffset " << r.bitOffset << " code "
                                      << r.interleaveCode);
      KernelHarness h(400, c.inks, 2);
      Prepare(h, c, mode);
      HtEngine1Work& w = h.work();
      w.interleaveCode = r.interleaveCode;
      for (int32_t k = 0; k < 4; ++k) w.margins[k] = r.margins[k];
      ResetLineWindow(w);
      // The line after the last band's, so that no error line is cleared.
      w.lastLine = 4;
      h.SetBand(r.x, 1, 2, 5, r.bitOffset, [](int32_t, int32_t column) { return column & 1 ? kBlack : kWhite; });
      std::vector<int32_t>& errors = h.errorLineBuffer();
      for (size_t i = 0; i < errors.size(); ++i) errors[i] = static_cast<int32_t>(i % 997) - 500;
      const std::vector<int32_t> before = errors;
      ASSERT_EQ(c.driver(w), kOk);
      EXPECT_TRUE(h.GuardsIntact());
      // The error lines far from the band stay as they were.
      for (int32_t k = 0; k < kErrorLineCount; ++k) {
        const size_t base = static_cast<size_t>(w.errorLine[k] - errors.data());
        for (int32_t col = 0; col + 2 < static_cast<int32_t>(r.x); ++col) {
          ASSERT_EQ(errors[base + col], before[base + col]) << "error line " << k << " column " << col;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(All, TwoBitDrivers, testing::ValuesIn(kDrivers),
                         [](const testing::TestParamInfo<DriverCase>& i) { return std::string(i.param.name); });

TEST(TwoBitDriverPlanes, FourInksDiffuseThePlanesZeroAndOneInModeOne) {
  // A mid grey: the matrix gives the same codes on every plane whose flat
  // pairs are smoothed alike (all but plane 2's); diffusion gives other codes.
  for (uint32_t mode : {1u, 3u}) {
    KernelHarness h(256, 4, 2);
    Prepare(h, kDrivers[0], mode);
    h.SetBand(0, 256, 2, 0, 0, [](int32_t, int32_t) { return Pixel{128, 128, 128, 0}; });
    ASSERT_EQ(Ht1Band2BitMode0Ink4(h.work()), kOk);
    EXPECT_EQ(mode == 1, h.Plane(0, 0) != h.Plane(3, 0)) << mode;
    EXPECT_EQ(mode == 1, h.Plane(1, 0) != h.Plane(3, 0)) << mode;
  }
}

TEST(TwoBitDriverPlanes, EightInksDiffuseThePlanesWhoseTableIsFlagged) {
  KernelHarness h(256, 8, 2);
  Prepare(h, kDrivers[1], 3);
  // Level table 5 is plane 5's; table 0 is plane 3's.
  h.work().inkFlags[5] = 1;
  h.work().inkFlags[0] = 1;
  h.SetBand(0, 256, 2, 0, 0, [](int32_t, int32_t) { return Pixel{128, 128, 128, 0}; });
  ASSERT_EQ(Ht1Band2BitMode0Ink8(h.work()), kOk);
  // Plane 0 (table 1) is a matrix plane; every matrix plane reads the same
  // but plane 2, whose flat pairs are not smoothed.
  for (int32_t s = 1; s < 8; ++s) {
    if (s == 2) continue;
    const bool diffused = s == 5 || s == 3;
    EXPECT_EQ(diffused, h.Plane(s, 0) != h.Plane(0, 0)) << s;
  }
}

}  // namespace
}  // namespace dithra
