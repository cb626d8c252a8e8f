// Tagged jobs through chromel.dll under wine, with the stand-in halftone
// library (its table entry gives a fixed block; one variant has none) and
// the fixture resource library. Each job's stream is read back here (tagged
// commands, image places, the table block) and left in the folder
// tagged_jobs/<job>/ beside this program: every image's JPEG stream, a
// manifest of their places and the page the caller sent, so that
// check_tagged_jobs.py can decode the images with /usr/bin/jpeg on the
// host, put the page back together and compare.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "testing/harness/chromel/stand_in_support.h"
#include "render/backend/dll/chromel_exports.h"
#include "testing/harness/chromel/round_trip_pages.h"
#include "testing/harness/caller/env_libraries.h"
#include "testing/harness/caller/record_image.h"
#include "testing/harness/caller/write_recorder.h"
#include "testing/harness/chromel/chromel_module.h"
#include "testing/harness/chromel/standard_profile_library.h"
#include "testing/harness/stream/packet_stream.h"
#include "testing/harness/stream/tagged_page.h"
#include "testing/harness/stream/tagged_reader.h"

namespace {

using namespace chromel::tagged_test::pages;
using chromel::testing_support::StandInPath;

constexpr uint32_t kFlags1Tagged = 1u << 11;
constexpr uint32_t kFlags2Continuous = 1u << 0;
constexpr uint32_t kFlags2Framing = 1u << 1;
constexpr uint32_t kFlags2Required = 1u << 31;

struct Bands {
  int32_t from, to;
};

// What a job sent, read back.
struct ReadBack {
  std::vector<stream::TaggedItem> items;
  std::vector<stream::TaggedImage> images;

  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& item : items)
      if (item.kind == stream::TaggedItem::Kind::kCommand) out.push_back(item.command.name);
    return out;
  }
  std::vector<std::string> Places() const {
    std::vector<std::string> out;
    for (const auto& i : images)
      out.push_back(std::to_string(i.x) + " " + std::to_string(i.y) + " " + std::to_string(i.w) + " " +
                    std::to_string(i.h) + " " + std::to_string(i.j));
    return out;
  }
};

class TaggedDll : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(library_.ok()) << library_.error();
    ASSERT_TRUE(chromel_.ok()) << chromel_.error();
  }
  void UseHalftone(const char* name) { libraries_.halftone = StandInPath(name); }

  chromel::JobEnv Env() { return libraries_.Env(recorder_); }

  static chromel::JobDesc Job(int32_t colourType, int32_t width, int32_t length) {
    chromel::JobDesc d = caller::HalfResolutionJobDesc(width, length);
    d.colourType = colourType;
    d.key11 = 1;
    d.wideImageWidth = width;
    d.wideImageLength = length;
    d.mediaCode = 1;
    d.flags1 = kFlags1Tagged;
    d.flags2 = kFlags2Required | kFlags2Framing;
    return d;
  }
  static chromel::PageDesc Page(int32_t rotate = 0) {
    chromel::PageDesc p = caller::DefaultPageDesc();
    p.intent = 2;
    p.rotate = rotate;
    return p;
  }

  // Sends each page's bands cut from its source and ends each page; the
  // stream read back.
  ReadBack Run(const chromel::JobDesc& desc, const chromel::PageDesc& page, const std::vector<SourcePage>& pages,
               const std::vector<Bands>& bands, int32_t margin) {
    recorder_.Clear();
    const chromel::JobEnv env = Env();
    void* job = nullptr;
    EXPECT_EQ(chromel_.initJob(&job, &desc, &env), 0);
    if (!job) return {};
    for (const SourcePage& source : pages) {
      EXPECT_EQ(chromel_.initPage(job, &page), 0);
      for (const Bands& b : bands) {
        const CallerBand band = MakeBand(source, desc.colourType, b.from, b.to, margin);
        const chromel::BandRect clip{0, 0, band.rect.right, band.rect.bottom - band.rect.top};
        const chromel::BandBitmap bitmap{band.stride, 0, band.pixels.data()};
        const chromel::BandOffset offset{0, 0, margin};
        EXPECT_EQ(chromel_.bandOut(job, &clip, &bitmap, nullptr, &band.rect, &offset), 0);
      }
      EXPECT_EQ(chromel_.terminatePage(job), 0);
    }
    EXPECT_EQ(chromel_.destroyJob(job), 0);
    stream_ = recorder_.Accepted();

    ReadBack back;
    stream::PacketStream packets;
    std::string error;
    EXPECT_TRUE(stream::ReadPacketStream(stream_.data(), stream_.size(), packets, &error)) << error;
    const std::vector<uint8_t> payload = packets.Payload();
    EXPECT_TRUE(stream::SplitTagged(payload.data(), payload.size(), back.items, &error)) << error;
    EXPECT_TRUE(stream::CollectImages(back.items, back.images, &error)) << error;
    return back;
  }

  // Leaves the job for the host-side check: the stream, each image, the
  // manifest and the expected page (white where `expected` gives -1).
  void Leave(const std::string& name, const ReadBack& back, int32_t width, int32_t height, int32_t channels,
             const std::function<int(int32_t, int32_t, int32_t)>& expected) {
    const std::string folder = "tagged_jobs\\" + name;
    ::CreateDirectoryA("tagged_jobs", nullptr);
    ::CreateDirectoryA(folder.c_str(), nullptr);
    std::ofstream(folder + "\\stream.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(stream_.data()), static_cast<std::streamsize>(stream_.size()));
    std::ofstream manifest(folder + "\\manifest.txt");
    manifest << "page " << width << " " << height << " " << channels << "\n";
    for (size_t i = 0; i < back.images.size(); ++i) {
      const stream::TaggedImage& image = back.images[i];
      char file[32];
      std::snprintf(file, sizeof file, "image-%03zu.jpg", i + 1);
      std::ofstream(folder + "\\" + file, std::ios::binary)
          .write(reinterpret_cast<const char*>(image.jpeg.data()), static_cast<std::streamsize>(image.jpeg.size()));
      manifest << "image " << file << " " << image.x << " " << image.y << " " << image.w << " " << image.h << " "
               << image.j << "\n";
    }
    stream::Raster page;
    page.width = width;
    page.height = height;
    page.channels = channels;
    page.samples.resize(static_cast<size_t>(width) * height * channels);
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        for (int32_t c = 0; c < channels; ++c) {
          const int v = expected(x, y, c);
          page.samples[(static_cast<size_t>(y) * width + x) * channels + c] = static_cast<uint8_t>(v < 0 ? 255 : v);
        }
    EXPECT_TRUE(stream::WritePnm(folder + (channels == 3 ? "\\expected.ppm" : "\\expected.pgm"), page));
  }

  caller::StandardProfileLibrary library_;
  caller::WriteRecorder recorder_;
  std::vector<uint8_t> stream_;
  caller::ChromelModule chromel_{caller::ChromelBesideProgram()};
  // No pass library: the tagged path never opens one.
  caller::EnvLibraries libraries_{StandInPath("standin_halftone.dll"), "", library_.path()};
};

TEST_F(TaggedDll, GreyPageWithHeldRowsAndAGap) {
  const SourcePage source = Pattern(96, 80, 0);
  const ReadBack back = Run(Job(0, 96, 80), Page(), {source}, {{0, 21}, {21, 40}, {48, 75}}, 0);
  EXPECT_EQ(back.Places(), (std::vector<std::string>{"0 0 96 16 0", "0 16 96 8 16", "0 24 96 16 24", "0 48 96 24 48",
                                                     "0 72 96 3 72"}));
  const std::vector<std::string> names = back.Names();
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3), (std::vector<std::string>{"slut", "qlty", "make"}));
  EXPECT_EQ(names.back(), "endp");
  // The halftone library's table block goes out as it is.
  const auto slut = std::find_if(back.items.begin(), back.items.end(),
                                 [](const stream::TaggedItem& item) { return item.command.name == "slut"; });
  ASSERT_NE(slut, back.items.end());
  const std::vector<uint8_t>& tables = slut->command.data;
  EXPECT_EQ(std::string(tables.begin(), tables.end()).rfind("HTDATA", 0), 0u);
  Leave("grey_held_rows_gap", back, 96, 80, 1, [&](int32_t x, int32_t y, int32_t) {
    return y < 40 || (y >= 48 && y < 75) ? source.At(x, y)[0] : -1;
  });
}

TEST_F(TaggedDll, ColourPageWithMargins) {
  const SourcePage source = Pattern(72, 50, 7);
  const ReadBack back = Run(Job(2, 72, 50), Page(), {source}, {{0, 24}, {24, 50}}, 8);
  // The first band's border lines above the page are dropped: 24 lines at
  // once; the second's last 2 lines wait for the page end.
  EXPECT_EQ(back.Places(), (std::vector<std::string>{"0 0 72 24 0", "0 24 72 24 24", "0 48 72 2 48"}));
  Leave("colour_margins", back, 72, 50, 3, [&](int32_t x, int32_t y, int32_t c) { return source.At(x, y)[c]; });
}

// (The grey conversion of four-byte pixels needs colour mode 0, which the
// fixture's print modes do not offer; the host's round trip covers it.)
TEST_F(TaggedDll, FourBytePixelsInColour) {
  const SourcePage source = Pattern(40, 24, 3);
  const ReadBack back = Run(Job(7, 40, 24), Page(), {source}, {{0, 13}, {13, 24}}, 0);
  EXPECT_EQ(back.Places(), (std::vector<std::string>{"0 0 40 8 0", "0 8 40 8 8", "0 16 40 8 16"}));
  Leave("four_byte_colour", back, 40, 24, 3, [&](int32_t x, int32_t y, int32_t c) { return source.At(x, y)[c]; });
}

TEST_F(TaggedDll, RotatedPage) {
  const SourcePage source = Pattern(30, 20, 11);
  const ReadBack back = Run(Job(0, 40, 40), Page(1), {source}, {{0, 20}}, 0);
  EXPECT_EQ(back.Places(), (std::vector<std::string>{"0 0 20 24 0", "0 24 20 6 24"}));
  Leave("rotated", back, 20, 30, 1, [&](int32_t x, int32_t y, int32_t) { return source.At(y, 19 - x)[0]; });
}

TEST_F(TaggedDll, ContinuousJobOfThreePages) {
  const int32_t length = 40;
  const std::vector<SourcePage> pages = {Pattern(48, length, 1), Pattern(48, length, 2), Pattern(48, length, 3)};
  chromel::JobDesc desc = Job(0, 48, length);
  desc.flags2 |= kFlags2Continuous;
  const ReadBack back = Run(desc, Page(), pages, {{0, 36}}, 0);
  EXPECT_EQ(back.Places(), (std::vector<std::string>{"0 0 48 32 0", "0 32 48 4 32", "0 40 48 32 40", "0 72 48 4 72",
                                                     "0 80 48 32 80", "0 112 48 4 112", "0 116 8 4 116"}));
  const std::vector<std::string> names = back.Names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "make"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "endp"), 1);
  Leave("continuous_three_pages", back, 48, 3 * length, 1, [&](int32_t x, int32_t y, int32_t) {
    const int32_t line = y % length;
    return line < 36 ? pages[y / length].At(x, line)[0] : -1;
  });
}

// The tagged path sends the image origin as a signed 32-bit value: one left
// of the paper edge is a job like any other, not a refused description.
TEST_F(TaggedDll, NegativeOriginGoesOutSigned) {
  chromel::JobDesc desc = Job(0, 32, 16);
  desc.originX = -16;
  const ReadBack back = Run(desc, Page(), {Pattern(32, 16, 5)}, {{0, 16}}, 0);
  const auto make = std::find_if(back.items.begin(), back.items.end(),
                                 [](const stream::TaggedItem& item) { return item.command.name == "make"; });
  ASSERT_NE(make, back.items.end());
  EXPECT_EQ(make->command.Field('L'), 0xFFFFFFF0u);
  EXPECT_EQ(back.Places(), (std::vector<std::string>{"0 0 32 16 0"}));
}

TEST_F(TaggedDll, AHalftoneLibraryWithoutTablesFailsThePageStart) {
  UseHalftone("standin_halftone_no8.dll");
  const chromel::JobDesc desc = Job(0, 64, 40);
  const chromel::JobEnv env = Env();
  void* job = nullptr;
  ASSERT_EQ(chromel_.initJob(&job, &desc, &env), 0);
  const chromel::PageDesc page = Page();
  EXPECT_EQ(chromel_.initPage(job, &page), -3004);
  chromel_.destroyJob(job);
}

}  // namespace
