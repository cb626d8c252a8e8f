// Tagged jobs end to end through the job lifecycle: the stream is unframed,
// split into its tagged commands, every image is reassembled from its
// "dsnd" chunks, decoded by Debian's independent decoder (/usr/bin/jpeg)
// and pasted at its "mkim" place; the page put back together must equal the
// page the caller sent, within the loss of the JPEG coding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/backend/tagged/band_preparation.h"
#include "testing/harness/chromel/round_trip_pages.h"
#include "render/backend/job/tests/tagged_job_rig.h"
#include "testing/harness/stream/packet_stream.h"
#include "testing/harness/stream/reference_jpeg_decoder.h"
#include "testing/harness/stream/tagged_page.h"

namespace chromel {
namespace {

using tagged_test::Places;
using tagged_test::TaggedJobParts;
using namespace tagged_test::pages;

// The most an 8-bit sample may move through coding and decoding: grey
// samples are coded as they are, colour ones through the colour conversion
// (saturated colours move most).
constexpr int kGreyTolerance = 2;
constexpr int kColourTolerance = 4;

JobDesc RoundTripDesc(int32_t colourType, int32_t colourMode, int32_t width, int32_t height) {
  JobDesc d = tagged_test::TaggedDesc();
  d.colourType = colourType;
  d.colourMode = colourMode;
  d.imageWidth = width;
  d.imageLength = height;
  d.wideImageWidth = width;
  d.wideImageLength = height;
  d.flags2 |= kFlags2Framing;
  return d;
}

PageDesc PlainPage(int32_t rotate = 0) {
  PageDesc p{};
  p.version = 4;
  p.halftoneMode = 1;
  p.rotate = rotate;
  return p;
}

struct Bands {
  int32_t from, to;
};

// What a job sent, read back.
struct ReadBack {
  std::vector<uint8_t> payload;
  std::vector<stream::TaggedItem> items;
  std::vector<stream::TaggedImage> images;
  stream::Raster page;  // every image pasted

  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& item : items)
      if (item.kind == stream::TaggedItem::Kind::kCommand) out.push_back(item.command.name);
    return out;
  }
};

ReadBack ReadStream(const std::vector<uint8_t>& bytes, int32_t channels) {
  ReadBack back;
  stream::PacketStream packets;
  std::string error;
  EXPECT_TRUE(stream::ReadPacketStream(bytes.data(), bytes.size(), packets, &error)) << error;
  back.payload = packets.Payload();
  EXPECT_TRUE(stream::SplitTagged(back.payload.data(), back.payload.size(), back.items, &error)) << error;
  EXPECT_TRUE(stream::CollectImages(back.items, back.images, &error)) << error;
  back.page = stream::BlankPageFor(back.images, channels);
  for (const stream::TaggedImage& image : back.images) {
    stream::Raster decoded;
    EXPECT_TRUE(stream::DecodeReferenceJpeg(image.jpeg, decoded, &error)) << error;
    EXPECT_TRUE(stream::PasteImage(back.page, image, decoded, &error)) << error;
  }
  return back;
}

// The reassembled page against the expected one, which is white where
// `expected` gives -1; pixels beyond the reassembled page count as white.
template <typename Expected>
void ExpectPage(const stream::Raster& got, int32_t width, int32_t height, Expected expected) {
  const int tolerance = got.channels == 3 ? kColourTolerance : kGreyTolerance;
  int worst = 0;
  std::string first;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      for (int32_t c = 0; c < got.channels; ++c) {
        const int want = expected(x, y, c);
        const int have = x < got.width && y < got.height ? got.At(x, y, c) : 255;
        const int diff = std::abs((want < 0 ? 255 : want) - have);
        if (diff > tolerance && first.empty()) {
          first = "at " + std::to_string(x) + "," + std::to_string(y) + "/" + std::to_string(c) + ": want " +
                  std::to_string(want) + ", have " + std::to_string(have);
        }
        worst = std::max(worst, diff);
      }
  EXPECT_LE(worst, tolerance) << first;
}

class TaggedJobRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!stream::ReferenceJpegDecoderAvailable()) GTEST_SKIP() << "no /usr/bin/jpeg";
  }

  // One job: each page's bands are cut from `source`, sent in order, and
  // each page ended with TerminatePage.
  std::vector<uint8_t> Run(const JobDesc& desc, const PageDesc& page, const std::vector<SourcePage>& pages,
                           const std::vector<Bands>& bands, int32_t margin) {
    PrintJob job(parts);
    JobEnv env = recorder.Env();
    EXPECT_EQ(job.JobStart(desc, env), 0);
    for (const SourcePage& source : pages) {
      EXPECT_EQ(job.OpenPage(page), 0);
      for (const Bands& b : bands) {
        const CallerBand band = MakeBand(source, desc.colourType, b.from, b.to, margin);
        const BandRect clip{0, 0, band.rect.right, band.rect.bottom - band.rect.top};
        EXPECT_EQ(job.WriteBand(clip, BandBitmap{band.stride, 0, band.pixels.data()}, nullptr, band.rect,
                                BandOffset{0, 0, margin}),
                  0);
      }
      EXPECT_EQ(job.ClosePage(), 0);
    }
    EXPECT_EQ(job.CloseJob(), 0);
    return recorder.Accepted();
  }

  TaggedJobParts parts;
  caller::WriteRecorder recorder;
};

TEST_F(TaggedJobRoundTrip, GreyPageWithHeldRowsAndAGap) {
  const SourcePage source = Pattern(96, 80, 0);
  const JobDesc desc = RoundTripDesc(0, 1, 96, 80);
  const std::vector<Bands> bands = {{0, 21}, {21, 40}, {48, 75}};
  const ReadBack back = ReadStream(Run(desc, PlainPage(), {source}, bands, 0), 1);
  EXPECT_EQ(Places(back.images), (std::vector<std::string>{"0 0 96 16 0", "0 16 96 8 16", "0 24 96 16 24",
                                                           "0 48 96 24 48", "0 72 96 3 72"}));
  ExpectPage(back.page, 96, 80, [&](int32_t x, int32_t y, int32_t) {
    const bool sent = y < 40 || (y >= 48 && y < 75);
    return sent ? source.At(x, y)[0] : -1;
  });
  // The job's command order: slut, qlty, make, the images, endp.
  const std::vector<std::string> names = back.Names();
  ASSERT_GE(names.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3), (std::vector<std::string>{"slut", "qlty", "make"}));
  EXPECT_EQ(names.back(), "endp");
}

TEST_F(TaggedJobRoundTrip, ColourPageWithMarginsLeavesTheBorderOut) {
  const SourcePage source = Pattern(72, 50, 7);
  const JobDesc desc = RoundTripDesc(2, 1, 72, 50);
  const ReadBack back = ReadStream(Run(desc, PlainPage(), {source}, {{0, 24}, {24, 50}}, 8), 3);
  ASSERT_EQ(back.page.channels, 3);
  EXPECT_EQ(back.page.width, 72);
  EXPECT_EQ(back.page.height, 50);
  ExpectPage(back.page, 72, 50, [&](int32_t x, int32_t y, int32_t c) { return source.At(x, y)[c]; });
}

TEST_F(TaggedJobRoundTrip, FourBytePixelsInColourAndTurnedGrey) {
  for (int32_t colourMode : {1, 0}) {
    SCOPED_TRACE(colourMode);
    recorder.Clear();
    const SourcePage source = Pattern(40, 24, 3);
    const JobDesc desc = RoundTripDesc(7, colourMode, 40, 24);
    const ReadBack back = ReadStream(Run(desc, PlainPage(), {source}, {{0, 13}, {13, 24}}, 0), colourMode ? 3 : 1);
    ExpectPage(back.page, 40, 24, [&](int32_t x, int32_t y, int32_t c) {
      const uint8_t* p = source.At(x, y);
      return colourMode ? p[c] : GreyOf(p[0], p[1], p[2]);
    });
  }
}

TEST_F(TaggedJobRoundTrip, RotatedPageComesOutTurned) {
  // One strip of 30 columns and 20 lines; turned, it is 30 lines of 20.
  const SourcePage source = Pattern(30, 20, 11);
  const JobDesc desc = RoundTripDesc(0, 1, 40, 40);
  const ReadBack back = ReadStream(Run(desc, PlainPage(1), {source}, {{0, 20}}, 0), 1);
  EXPECT_EQ(back.page.width, 20);
  EXPECT_EQ(back.page.height, 30);
  ExpectPage(back.page, 20, 30, [&](int32_t x, int32_t y, int32_t) { return source.At(y, 19 - x)[0]; });
}

TEST_F(TaggedJobRoundTrip, ContinuousJobOfThreePagesOnOneRoll) {
  const int32_t length = 40;
  std::vector<SourcePage> pages = {Pattern(48, length, 1), Pattern(48, length, 2), Pattern(48, length, 3)};
  JobDesc desc = RoundTripDesc(0, 1, 48, length);
  desc.flags2 |= kFlags2Continuous;
  const ReadBack back = ReadStream(Run(desc, PlainPage(), pages, {{0, 36}}, 0), 1);
  // Each page's 36 lines: 32 at once, 4 held until the next page's band;
  // after the last page, the held lines and a white end of the roll.
  EXPECT_EQ(Places(back.images),
            (std::vector<std::string>{"0 0 48 32 0", "0 32 48 4 32", "0 40 48 32 40", "0 72 48 4 72", "0 80 48 32 80",
                                      "0 112 48 4 112", "0 116 8 4 116"}));
  ExpectPage(back.page, 48, 3 * length, [&](int32_t x, int32_t y, int32_t) {
    const int32_t line = y % length;
    return line < 36 ? pages[y / length].At(x, line)[0] : -1;
  });
  // One page start for the roll; its length is open.
  const std::vector<std::string> names = back.Names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "make"), 1);
  for (const auto& item : back.items) {
    if (item.kind != stream::TaggedItem::Kind::kCommand) continue;
    if (item.command.name == "make") {
      EXPECT_EQ(item.command.Field('N'), 0xFFFFFFFFu);
      EXPECT_EQ(item.command.Field('H'), 0xFFFFFFFFu);
    }
    if (item.command.name == "endp") EXPECT_EQ(item.command.Field('E'), 0u);
  }
  EXPECT_EQ(std::count(names.begin(), names.end(), "endp"), 1);
}

}  // namespace
}  // namespace chromel
