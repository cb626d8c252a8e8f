// The main job on the project's own libraries under wine: a grey ramp goes
// through chromel.dll, dithra.dll and weftrun.dll, and the stream read back
// by the raster reader must carry ink that grows with the grey; an edge lands
// where the image has it, and a page does not depend on what the heap held
// before it. The grey modes: the one-bit ones print flat greys evenly along
// the line, the two-bit ones keep the tone at every ratio.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <utility>
#include <string>
#include <tuple>
#include <vector>

#include "testing/fixtures/house_data/house_data.h"
#include "testing/fixtures/house_data/kind7_set.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/fixtures/selection_tables/profiles.h"
#include "testing/harness/chromel/chromel_module.h"
#include "testing/harness/chromel/temp_resource_library.h"
#include "testing/harness/raster/preview.h"
#include "testing/harness/raster/raster_reader.h"
#include "testing/harness/stream/packet_stream.h"
#include "tools/render_page/library_choice.h"
#include "tools/render_page/page_job.h"
#include "tools/render_page/page_reader.h"

namespace {

using render_page::PageImage;

// An image whose pixel (x, y) is grey(x): RGB (3 channels) or one-byte grey.
template <typename Grey>
PageImage GreyImage(int32_t width, int32_t height, Grey grey, int32_t channels = 3) {
  PageImage image;
  image.width = width;
  image.height = height;
  image.channels = channels;
  image.pixels.resize(static_cast<size_t>(width) * height * channels);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      for (int32_t c = 0; c < channels; ++c) {
        image.pixels[(static_cast<size_t>(y) * width + x) * channels + c] = grey(x);
      }
    }
  }
  return image;
}

// The two pixel kinds an image comes in.
constexpr int32_t kChannelKinds[] = {3, 1};

class OwnLibraries : public ::testing::Test {
 protected:
  void SetUp() override {
    const render_page::LibraryChoice choice = render_page::LibrariesBesideProgram();
    if (!choice.halftone.ownBuilt || !choice.pass.ownBuilt) GTEST_SKIP() << "the project's libraries are not built";
    ASSERT_TRUE(chromel_.ok()) << chromel_.error();
    ASSERT_TRUE(resources_.ok()) << resources_.error();
    ASSERT_TRUE(greyResources_.ok()) << greyResources_.error();
    libraries_ = {choice.halftone.own, choice.pass.own, resources_.path()};
    greyLibraries_ = {choice.halftone.own, choice.pass.own, greyResources_.path()};
  }

  // The main job's resources; for the grey modes with the kind-7 set
  // beside the four-ink set, as the program has them.
  static fixtures::ResourceLibraryBuilder Profile(bool grey = false) {
    fixtures::ResourceLibraryBuilder profile;
    fixtures::AddStandardProfile(profile);
    house_data::AddHouseData(profile, house_data::HouseInks::kFour);
    if (grey) house_data::AddKind7HouseData(profile);
    return profile;
  }

  // Every dot of the page, all planes, as the raster reader gives them back
  // with the main job's setup;
  // `headers` (when given) receives the raster headers (one per plane of
  // each pass).
  std::vector<raster::Dot> Dots(const PageImage& image,
                                const render_page::PrintMode& mode = render_page::DefaultPrintMode(),
                                int32_t* headers = nullptr, int32_t bitsPerDot = 2) {
    const render_page::PageJobResult job =
        render_page::RenderPage(chromel_, image, mode.grey8 ? greyLibraries_ : libraries_, bitsPerDot, nullptr, mode);
    EXPECT_EQ(job.code, 0) << job.failedCall;
    stream::PacketStream packets;
    std::string error;
    EXPECT_TRUE(stream::ReadPacketStream(job.stream.data(), job.stream.size(), packets, &error)) << error;
    const std::vector<uint8_t> payload = packets.Payload();
    // Read back as the main job reads it for its page picture.
    raster::ReaderSetup setup = render_page::PageReaderSetup(mode);
    setup.bitsPerDot = bitsPerDot;
    std::vector<raster::RasterPage> pages;
    EXPECT_TRUE(raster::ReadRaster(payload.data(), payload.size(), setup, pages, &error)) << error;
    std::vector<raster::Dot> dots;
    if (headers != nullptr) *headers = 0;
    for (const raster::RasterPage& p : pages) {
      dots.insert(dots.end(), p.dots.begin(), p.dots.end());
      if (headers != nullptr) *headers += p.headers;
    }
    return dots;
  }

  caller::ChromelModule chromel_{caller::ChromelBesideProgram()};
  caller::TempResourceLibrary resources_{Profile()};
  caller::TempResourceLibrary greyResources_{Profile(true)};
  render_page::JobLibraries libraries_;
  render_page::JobLibraries greyLibraries_;
};

// White left of the middle, black from it on: every dot lies right of the
// middle (image pixel 128 is dot column 256 at 720 dpi), and each 64-column
// step of the black half is well inked; for RGB and one-byte grey pixels.
TEST_F(OwnLibraries, AnEdgeLandsWhereTheImageHasIt) {
  for (int32_t channels : kChannelKinds) {
    SCOPED_TRACE(channels == 3 ? "RGB" : "grey");
    const std::vector<raster::Dot> dots =
        Dots(GreyImage(256, 32, [](int32_t x) { return uint8_t(x < 128 ? 255 : 0); }, channels));
    ASSERT_FALSE(dots.empty());
    std::vector<std::set<std::pair<int32_t, int32_t>>> covered(4);
    int32_t leftmost = 512;
    for (const raster::Dot& d : dots) {
      leftmost = std::min(leftmost, std::get<2>(d));
      const int32_t step = (std::get<2>(d) - 256) / 64;
      if (std::get<2>(d) >= 256 && step < 4) covered[static_cast<size_t>(step)].emplace(std::get<1>(d), std::get<2>(d));
    }
    EXPECT_EQ(leftmost, 256);
    for (size_t s = 0; s < covered.size(); ++s) {
      SCOPED_TRACE(s);
      EXPECT_GT(covered[s].size(), 64u * 64u / 2);  // half of the step's 64 lines x 64 columns
    }
  }
}

// Blocks of the process heap, filled with a pattern, held while a page runs:
// the pages before and after must be the same dot for dot.
TEST_F(OwnLibraries, APageDoesNotDependOnTheHeapBeforeIt) {
  const PageImage ramp = GreyImage(256, 64, [](int32_t x) { return uint8_t(255 - x); });
  const std::vector<raster::Dot> first = Dots(ramp);
  ASSERT_FALSE(first.empty());
  std::vector<HGLOBAL> held;
  for (size_t bytes : {16u, 64u, 256u, 800u, 1024u, 4096u, 800u, 1024u}) {
    HGLOBAL block = ::GlobalAlloc(GMEM_FIXED, bytes);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0xA5, bytes);
    held.push_back(block);
  }
  const std::vector<raster::Dot> second = Dots(ramp);
  for (HGLOBAL block : held) ::GlobalFree(block);
  EXPECT_TRUE(first == second) << first.size() << " dots, then " << second.size();
}

// White on the left to black on the right, 8 steps of 32 pixels, as RGB and
// as one-byte grey: the ink coverage per step of 64 dot columns (720 dpi),
// the dot positions that carry ink of any plane, grows from white to black.
TEST_F(OwnLibraries, AGreyRampPrintsMoreInkWhereItIsDarker) {
  for (int32_t channels : kChannelKinds) {
    SCOPED_TRACE(channels == 3 ? "RGB" : "grey");
    const std::vector<raster::Dot> dots =
        Dots(GreyImage(256, 96, [](int32_t x) { return static_cast<uint8_t>(255 - (x / 32) * 255 / 7); }, channels));
    std::vector<std::set<std::pair<int32_t, int32_t>>> covered(8);
    for (const raster::Dot& d : dots) {
      const int32_t step = std::get<2>(d) / 64;
      if (step >= 0 && step < 8) covered[static_cast<size_t>(step)].emplace(std::get<1>(d), std::get<2>(d));
    }
    std::string shown;
    for (const auto& c : covered) shown += std::to_string(c.size()) + " ";
    EXPECT_LT(covered[0].size(), covered[7].size() / 4) << shown;
    for (size_t s = 1; s < covered.size(); ++s) {
      EXPECT_GE(covered[s].size(), covered[s - 1].size()) << "step " << s << ": " << shown;
    }
  }
}

// The interleaving house mode prints the page's dots in twice the passes of
// the plain band: the same dots, each once, at the same places.
TEST_F(OwnLibraries, InterleaveTwoPrintsThePlainBandsDotsInTwiceThePasses) {
  const render_page::PrintMode* interleave = render_page::FindPrintMode("interleave-2");
  ASSERT_NE(interleave, nullptr);
  const PageImage ramp = GreyImage(256, 96, [](int32_t x) { return uint8_t(255 - x); });
  int32_t plainHeaders = 0, interleaveHeaders = 0;
  std::vector<raster::Dot> plain = Dots(ramp, render_page::DefaultPrintMode(), &plainHeaders);
  std::vector<raster::Dot> woven = Dots(ramp, *interleave, &interleaveHeaders);
  ASSERT_FALSE(plain.empty());
  std::sort(plain.begin(), plain.end());
  std::sort(woven.begin(), woven.end());
  EXPECT_TRUE(plain == woven) << plain.size() << " dots in the plain band, " << woven.size() << " interleaved";
  EXPECT_EQ(interleaveHeaders, 2 * plainHeaders);
}

// Flat greys, one patch of 48 image lines each, through both one-bit grey
// modes (4 and 8 threshold tiles of 128 dots wide). In each patch the share
// of dot positions that carry ink of any plane is taken by place in the
// tile, in 8 columns of 16 dots, over every tile and line of the patch:
// stripes one tile wide (the inks' dots overlapping differently from one
// part of the tile to the next, 0.05 to 0.1 of the positions apart) show
// as columns that differ; an even print keeps them within a few hundredths
// (the diffused inks of the 1440 mode add their noise). White prints
// nothing, every other patch ink.
TEST_F(OwnLibraries, OneBitGreyModesPrintFlatGreysEvenlyAlongTheLine) {
  constexpr uint8_t kGreys[] = {255, 227, 178, 128, 76, 28, 0};
  constexpr int32_t kPatches = 7;
  constexpr int32_t kPatchLines = 48;
  constexpr int32_t kTile = 128;
  constexpr int32_t kColumn = 16;
  PageImage image = GreyImage(256, kPatchLines * kPatches, [](int32_t) { return uint8_t(0); }, 1);
  for (int32_t y = 0; y < image.height; ++y) {
    std::memset(&image.pixels[static_cast<size_t>(y) * image.stride()], kGreys[y / kPatchLines], image.stride());
  }
  for (const char* name : {"grey-8", "grey-8-1440"}) {
    SCOPED_TRACE(name);
    const render_page::PrintMode* mode = render_page::FindPrintMode(name);
    ASSERT_NE(mode, nullptr);
    const std::vector<raster::Dot> dots = Dots(image, *mode, nullptr, 1);
    ASSERT_FALSE(dots.empty());
    // The page's 360 dpi pixels: two lines each, and 2 or 4 dots.
    const int32_t patchLines = kPatchLines * 2;
    const int32_t width = image.width * (mode->outputResX / 360);
    // The black patch ends the page: the page's top lies its height above.
    int32_t last = 0;
    for (const raster::Dot& d : dots) last = std::max(last, std::get<1>(d));
    const int32_t top = last + 1 - kPatches * patchLines;
    std::set<std::tuple<int32_t, int32_t>> inked;
    for (const raster::Dot& d : dots) {
      ASSERT_GE(std::get<1>(d), top);
      ASSERT_LT(std::get<2>(d), width);
      inked.emplace(std::get<1>(d), std::get<2>(d));
    }
    for (int32_t patch = 0; patch < kPatches; ++patch) {
      SCOPED_TRACE("grey " + std::to_string(kGreys[patch]));
      double share[kTile / kColumn] = {};
      for (const auto& [line, x] : inked) {
        if ((line - top) / patchLines == patch) share[(x % kTile) / kColumn] += 1;
      }
      std::string shown;
      for (double& s : share) {
        s /= static_cast<double>(kColumn) * (width / kTile) * patchLines;
        shown += std::to_string(static_cast<int>(s * 1000)) + " ";
      }
      const auto [low, high] = std::minmax_element(std::begin(share), std::end(share));
      EXPECT_LT(*high - *low, 0.025) << "inked per mille by column of the tile: " << shown;
      if (patch == 0) {
        EXPECT_EQ(*high, 0.0) << shown;
      } else {
        EXPECT_GT(*low, 0.02) << shown;
      }
    }
  }
}

// White above, dark brown (black, magenta and yellow ink) below, through
// the modes that print with the head's plane offsets, with one and two
// bits: read back as the page picture reads it, every plane's dots start
// on the edge's line, those of the lagging planes (magenta and yellow
// here) too.
TEST_F(OwnLibraries, PlaneOffsetModesDrawEveryPlaneOnTheEdgesLine) {
  PageImage image = GreyImage(64, 64, [](int32_t) { return uint8_t(255); });
  for (int32_t y = 32; y < 64; ++y) {
    for (int32_t x = 0; x < 64; ++x) {
      uint8_t* p = &image.pixels[(static_cast<size_t>(y) * 64 + x) * 3];
      p[0] = 100;
      p[1] = 60;
      p[2] = 20;
    }
  }
  for (const char* name : {"split-2", "plane-offsets"}) {
    const render_page::PrintMode* mode = render_page::FindPrintMode(name);
    ASSERT_NE(mode, nullptr);
    for (int32_t bits : {1, 2}) {
      SCOPED_TRACE(std::string(name) + ", " + std::to_string(bits) + " bits");
      std::array<int32_t, 8> first;
      first.fill(1 << 30);
      for (const raster::Dot& d : Dots(image, *mode, nullptr, bits)) {
        first[static_cast<size_t>(std::get<0>(d))] = std::min(first[static_cast<size_t>(std::get<0>(d))], std::get<1>(d));
      }
      for (size_t plane : {2u, 3u}) EXPECT_EQ(first[plane], first[0]) << "plane " << plane;
    }
  }
}

// White paper above a dark lower part: in every print mode the page's first
// dark line is where the image has it, counted from the page's top, and the
// last dot is on the page's last line. The modes whose passes start above
// the page (split 2, plane offsets) put it there too: the picture's top is
// the page's, not the first paper position.
TEST_F(OwnLibraries, ThePageStartsWhereTheImageDoes) {
  constexpr int32_t kWhiteLines = 40;
  constexpr int32_t kLines = 96;
  PageImage image = GreyImage(64, kLines, [](int32_t) { return uint8_t(40); });
  std::fill(image.pixels.begin(), image.pixels.begin() + static_cast<std::ptrdiff_t>(image.stride() * kWhiteLines),
            uint8_t(255));
  for (const char* name :
       {"plain-band", "interleave-2", "split-2", "plane-offsets", "grey-8", "grey-8-1440", "grey-8-2880"}) {
    SCOPED_TRACE(name);
    const render_page::PrintMode* mode = render_page::FindPrintMode(name);
    ASSERT_NE(mode, nullptr);
    const int32_t linesPerPixel = mode->outputResY / 360;
    int32_t first = 1 << 30, last = -(1 << 30);
    for (const raster::Dot& d : Dots(image, *mode)) {
      first = std::min(first, std::get<1>(d));
      last = std::max(last, std::get<1>(d));
    }
    EXPECT_EQ(first, kWhiteLines * linesPerPixel);
    EXPECT_EQ(last, kLines * linesPerPixel - 1);
  }
}

// The two-bit grey modes: eight inks from the page's grey on the kind-7
// house set through the second engine (output inks 4 to 6 diffused), in
// plain bands at 720, 1440 and 2880 x 720 dpi.
using GreyModes = OwnLibraries;

struct GreyMode {
  const char* name;
  int32_t ratio;  // dot columns per 720 dpi column
};
constexpr GreyMode kGreyModes[] = {{"grey-8", 1}, {"grey-8-1440", 2}, {"grey-8-2880", 4}};

// Dots by plane, ramp step (64 columns at 720 dpi) and code.
using StepCounts = std::array<std::array<std::array<int64_t, 4>, 8>, 8>;

// A ramp from white to black in 8 steps of 32 pixels, 96 lines: every dot
// the stream decoder reads back lies on the page and is printed once; the
// white step carries none; the ink of the dark inks (planes 1, 2, 3, 7)
// grows from step to step, that of the light ones (planes 4 to 6, the
// diffused inks) rises and is gone again at black; all eight planes
// print. Each mode prints, per plane, step and dot size, its ratio times
// the 720 dpi mode's dots (within 3 %): the diffusion keeps the tone at
// every ratio.
TEST_F(GreyModes, PrintEachDotOnceAndTheSameToneAtEveryRatio) {
  const PageImage ramp = GreyImage(256, 96, [](int32_t x) { return static_cast<uint8_t>(255 - (x / 32) * 255 / 7); });
  StepCounts first{};
  for (const GreyMode& grey : kGreyModes) {
    SCOPED_TRACE(grey.name);
    const render_page::PrintMode* mode = render_page::FindPrintMode(grey.name);
    ASSERT_NE(mode, nullptr);
    std::vector<raster::Dot> dots = Dots(ramp, *mode);
    ASSERT_FALSE(dots.empty());
    std::sort(dots.begin(), dots.end());
    StepCounts counts{};
    for (size_t i = 0; i < dots.size(); ++i) {
      const auto [plane, line, x, code] = dots[i];
      ASSERT_TRUE(plane >= 0 && plane < 8 && line >= 0 && line < 2 * 96 && x >= 0 && x < 512 * grey.ratio)
          << "plane " << plane << ", line " << line << ", x " << x;
      if (i > 0) {
        ASSERT_FALSE(std::get<0>(dots[i - 1]) == plane && std::get<1>(dots[i - 1]) == line &&
                     std::get<2>(dots[i - 1]) == x)
            << "printed twice: plane " << plane << ", line " << line << ", x " << x;
      }
      ++counts[static_cast<size_t>(x / (64 * grey.ratio))][static_cast<size_t>(plane)][static_cast<size_t>(code)];
    }
    auto dotsOf = [&counts](size_t step, size_t plane) {
      return counts[step][plane][1] + counts[step][plane][2] + counts[step][plane][3];
    };
    // The ink the dots carry, by the kind-7 set's dot weights (small 12,
    // medium 25, large 50).
    auto inkOf = [&counts](size_t step, size_t plane) {
      return 12 * counts[step][plane][1] + 25 * counts[step][plane][2] + 50 * counts[step][plane][3];
    };
    for (size_t plane = 0; plane < 8; ++plane) {
      SCOPED_TRACE("plane " + std::to_string(plane));
      EXPECT_EQ(dotsOf(0, plane), 0);
      int64_t all = 0;
      for (size_t step = 0; step < 8; ++step) all += dotsOf(step, plane);
      EXPECT_GT(all, 0);
    }
    for (size_t plane : {1u, 2u, 3u, 7u}) {
      for (size_t step = 1; step < 8; ++step) EXPECT_GT(inkOf(step, plane), inkOf(step - 1, plane)) << step;
    }
    for (size_t plane : {4u, 5u, 6u}) {
      EXPECT_GT(inkOf(3, plane), inkOf(1, plane));
      EXPECT_EQ(dotsOf(7, plane), 0);
    }
    if (grey.ratio == 1) {
      first = counts;
      continue;
    }
    for (size_t step = 0; step < 8; ++step) {
      for (size_t plane = 0; plane < 8; ++plane) {
        for (size_t code = 1; code < 4; ++code) {
          const int64_t expected = grey.ratio * first[step][plane][code];
          const int64_t slack = expected * 3 / 100 + 8;
          EXPECT_NEAR(counts[step][plane][code], expected, slack)
              << "step " << step << ", plane " << plane << ", code " << code;
        }
      }
    }
  }
}

// White left of the middle, black from it on: the leftmost dot of each grey
// mode is the edge's own column (image pixel 128 at the mode's resolution).
TEST_F(GreyModes, PutAnEdgeWhereTheImageHasIt) {
  const PageImage edge = GreyImage(256, 32, [](int32_t x) { return uint8_t(x < 128 ? 255 : 0); });
  for (const GreyMode& grey : kGreyModes) {
    SCOPED_TRACE(grey.name);
    const std::vector<raster::Dot> dots = Dots(edge, *render_page::FindPrintMode(grey.name));
    ASSERT_FALSE(dots.empty());
    int32_t leftmost = 1 << 30;
    for (const raster::Dot& d : dots) leftmost = std::min(leftmost, std::get<2>(d));
    EXPECT_EQ(leftmost, 256 * grey.ratio);
  }
}

// Flat greys from black to white in 5 patches of 24 image lines, through
// each two-bit grey mode, drawn as the main job draws its page: the image's
// black prints the darkest the mode can, the black ink's large dot on
// every dot position (the page picture at least 88 % dark), every patch
// prints grey (its red, green and blue within 3 % of each other), the
// patches' darkness follows the image's (each within 8 % of 1 - grey / 255
// scaled by black's darkness), and white prints nothing.
TEST_F(GreyModes, PrintTheImagesBlackAsBlackAndItsGreysNeutral) {
  constexpr uint8_t kGreys[] = {0, 64, 128, 192, 255};
  constexpr int32_t kPatches = 5;
  constexpr int32_t kPatchLines = 24;
  PageImage image = GreyImage(64, kPatchLines * kPatches, [](int32_t) { return uint8_t(0); });
  for (int32_t y = 0; y < image.height; ++y) {
    std::memset(&image.pixels[static_cast<size_t>(y) * image.stride()], kGreys[y / kPatchLines], image.stride());
  }
  for (const GreyMode& grey : kGreyModes) {
    SCOPED_TRACE(grey.name);
    const std::vector<raster::Dot> dots = Dots(image, *render_page::FindPrintMode(grey.name));
    ASSERT_FALSE(dots.empty());
    // The page's 360 dpi pixels: two lines each and 2 x ratio dots.
    const int32_t lines = kPatchLines * kPatches * 2;
    const int32_t width = image.width * 2 * grey.ratio;
    int32_t top = 1 << 30;
    for (const raster::Dot& d : dots) top = std::min(top, std::get<1>(d));
    raster::PreviewPainter painter(top, lines, width, {grey.ratio, 1});
    std::set<std::pair<int32_t, int32_t>> blackLarge;  // black (plane 0) large dots in the black patch
    for (const raster::Dot& d : dots) {
      const auto [plane, line, x, code] = d;
      painter.Dot(plane, line, x, code, 2);
      if (plane == 0 && code == 3 && line - top < kPatchLines * 2) blackLarge.emplace(line, x);
    }
    EXPECT_EQ(blackLarge.size(), static_cast<size_t>(kPatchLines * 2 * width));
    // The picture ends with the last line that carries dots: the white
    // patch is left out.
    const std::vector<uint8_t> ppm = painter.Ppm();
    const int32_t columns = width / grey.ratio;
    const std::string header = "P6\n" + std::to_string(columns) + " " + std::to_string(lines - kPatchLines * 2) + "\n255\n";
    ASSERT_EQ(std::string(ppm.begin(), ppm.begin() + static_cast<long>(header.size())), header);
    const uint8_t* px = ppm.data() + header.size();
    double darkness[kPatches] = {};
    for (int32_t patch = 0; patch + 1 < kPatches; ++patch) {
      SCOPED_TRACE("grey " + std::to_string(kGreys[patch]));
      double sum[3] = {};
      int64_t n = 0;
      // The patch's inner lines: the diffusion settles within a few lines.
      for (int32_t y = patch * kPatchLines * 2 + 8; y < (patch + 1) * kPatchLines * 2 - 8; ++y) {
        for (int32_t x = 0; x < columns; ++x, ++n) {
          for (int c = 0; c < 3; ++c) sum[c] += px[(static_cast<size_t>(y) * columns + x) * 3 + c] / 255.0;
        }
      }
      for (double& s : sum) s /= static_cast<double>(n);
      const auto [low, high] = std::minmax_element(std::begin(sum), std::end(sum));
      EXPECT_LT(*high - *low, 0.03) << "red " << sum[0] << ", green " << sum[1] << ", blue " << sum[2];
      darkness[patch] = 1 - (sum[0] + sum[1] + sum[2]) / 3;
    }
    EXPECT_GT(darkness[0], 0.88);
    for (int32_t patch = 1; patch + 1 < kPatches; ++patch) {
      EXPECT_NEAR(darkness[patch], darkness[0] * (1 - kGreys[patch] / 255.0), 0.08) << "grey " << int(kGreys[patch]);
    }
  }
}

}  // namespace
