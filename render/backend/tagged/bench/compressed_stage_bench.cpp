// Speed of the tagged path's page stage: a page of photo-like bands through
// the compressed image stage (preparation, held rows, JPEG coding, command
// framing) into an output whose callback drops the bytes, in Mpx/s, beside
// a memcpy of the same pixels. Bands of 60 lines make every band hold rows
// back for the next one.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "render/backend/tagged/jpeg/tests/test_images.h"
#include "render/backend/output/output_buffer.h"
#include "render/backend/tagged/compressed_image_stage.h"

namespace {

using namespace chromel;

constexpr int32_t kWidth = 2880;
constexpr int32_t kHeight = 480;
// The page height is a multiple of this, which gives 8 full bands a page and no short last one.
constexpr int32_t kBandLines = 60;

// Keeps the cost of a real output device out of the figures.
int32_t CHROMEL_WINAPI Drop(void*, const void*, uint32_t) { return 1; }

// The stage's constructor throws when it gets no table block, so this page supplies one. The block
// is a member and lives as long as the stage that owns the object.
class Tables : public TaggedHalftonePage {
 public:
  const void* TableBlock(uint32_t* size) override {
    *size = sizeof(block_);
    return block_;
  }
  bool AcceptPage(const PageStageParams&) override { return true; }
  int32_t FinishPage() override { return 0; }

 private:
  uint8_t block_[16] = {};
};

void StagePage(benchmark::State& state, int32_t colourType, int32_t colourMode, int32_t rotate) {
  // Has to agree with the pixel size the stage derives from the same colour type, or the stage
  // would step through the lines wrongly.
  const int32_t pixelSize = colourType == 0 ? 1 : colourType == 2 ? 3 : 4;
  const jpeg_test::Image image = jpeg_test::PhotoLike(kWidth, kHeight, pixelSize, 1);
  CompressedStageSettings s;
  s.colourType = colourType;
  s.colourMode = colourMode;
  // A turned page is 480 dots wide and 2880 lines high, so width and height change places.
  s.pageWidth = rotate ? kHeight : kWidth;
  s.pageHeight = rotate ? kWidth : kHeight;
  s.lineWidth = s.pageWidth;
  s.halftoneMode = 1;
  s.rotate = rotate;
  s.imageResX = 360;
  s.imageResY = 360;
  OutputBuffer output(true, &Drop, nullptr);
  TaggedCommandSet set(TaggedSetup{360, 360, 720, 720, kWidth, kHeight, s.pageWidth, s.pageHeight, 0, 0});
  JpegBandWriter bands(output, set, s.pageHeight);
  // The stage keeps references to the output, the command set and the band writer, so they are
  // declared before it and destroyed after it. Its constructor sends the tables and the quality,
  // which therefore stay outside the timed loop.
  CompressedImageStage stage(s, std::make_unique<Tables>(), output, set, bands);
  for (auto _ : state) {
    if (rotate) {
      // One strip: the whole page, turned.
      const BandRect rect{0, 0, kWidth, kHeight};
      stage.WriteBand(BandRect{0, 0, kWidth, kHeight}, BandBitmap{image.lineLength, 0, image.bytes.data()}, nullptr,
                      rect, BandOffset{});
    } else {
      for (int32_t top = 0; top < kHeight; top += kBandLines) {
        // The rectangle counts page lines, while the clip passed with it counts from the band's
        // own first line.
        const BandRect rect{0, top, kWidth, top + kBandLines};
        const uint8_t* lines = image.bytes.data() + static_cast<size_t>(top) * image.lineLength;
        stage.WriteBand(BandRect{0, 0, kWidth, kBandLines}, BandBitmap{image.lineLength, 0, lines}, nullptr, rect,
                        BandOffset{});
      }
    }
    // Rows still held back are coded inside the timed loop, so each iteration pays for its whole
    // page.
    bands.FlushPending();
    stage.FlushBand(0);
    // This also releases the rotation block, so the turned case includes getting a new one on each
    // page.
    stage.AcceptPage(PageStageParams());  // the next page is like this one: the stage is kept
  }
  // One page is 2880 * 480 = 1.3824 Mpx; the rate counter divides the total by the measured time.
  state.counters["Mpx/s"] =
      benchmark::Counter(static_cast<double>(kWidth) * kHeight * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}

void Grey(benchmark::State& state) { StagePage(state, 0, 1, 0); }
void Colour3(benchmark::State& state) { StagePage(state, 2, 1, 0); }
void Colour4(benchmark::State& state) { StagePage(state, 7, 1, 0); }
// Colour type 7 with mode 0 is the one pairing that goes through the grey conversion.
void Colour4ToGrey(benchmark::State& state) { StagePage(state, 7, 0, 0); }
void GreyTurned(benchmark::State& state) { StagePage(state, 0, 1, 1); }

// Copies three bytes for each pixel, as many as the three-byte colour case reads, so that case
// compares with it most directly.
void MemcpyBaseline(benchmark::State& state) {
  const jpeg_test::Image image = jpeg_test::PhotoLike(kWidth, kHeight, 3, 1);
  std::vector<uint8_t> copy(image.bytes.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), image.bytes.data(), copy.size());
    benchmark::DoNotOptimize(copy.data());
  }
  state.counters["Mpx/s"] =
      benchmark::Counter(static_cast<double>(kWidth) * kHeight * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(MemcpyBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(Grey)->Unit(benchmark::kMillisecond);
BENCHMARK(Colour3)->Unit(benchmark::kMillisecond);
BENCHMARK(Colour4)->Unit(benchmark::kMillisecond);
BENCHMARK(Colour4ToGrey)->Unit(benchmark::kMillisecond);
BENCHMARK(GreyTurned)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
