// Bands of any shape, clip, border and stride through the compressed image
// stage, in every preparation (rotation, grey conversion, mirrors, gap
// filling): every read stays inside the caller's band (which is allocated
// to its exact size) and every write inside the stage's buffers.
// Each band becomes a JPEG image that the encoder widens to a fixed number
// of blocks, so one input drives at most a few operations on small pages:
// many short sequences find more than a few long ones.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/backend/output/output_buffer.h"
#include "render/backend/tagged/compressed_image_stage.h"
#include "testing/harness/fuzz/recycling_memory.h"

namespace {

using namespace chromel;

constexpr int kMaxOperations = 4;
constexpr int32_t kMaxPageSide = 16;

int32_t CHROMEL_WINAPI Swallow(void*, const void*, uint32_t) { return 1; }

class Tables : public TaggedHalftonePage {
 public:
  const void* TableBlock(uint32_t* size) override {
    *size = sizeof(block_);
    return block_;
  }
  bool AcceptPage(const PageStageParams&) override { return true; }
  int32_t FinishPage() override { return 0; }

 private:
  uint8_t block_[4] = {1, 2, 3, 4};
};

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ >= size_; }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // A small signed value, mostly inside a band of `span`.
  int32_t Small(int32_t span) { return static_cast<int32_t>(Byte() % (span + 8)) - 4; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::UseRecyclingMemory();  // the output block, chunk and line buffers on every call
  Input in(data, size);
  static const int32_t kTypes[] = {0, 2, 7, 7};
  static const int32_t kMargins[] = {0, 8, 16, 0, 8, -8, 4, 24};
  CompressedStageSettings s;
  const uint8_t mode = in.Byte();
  s.colourType = kTypes[mode & 3];
  s.colourMode = (mode & 3) == 3 ? 0 : 1;
  s.rotate = (mode >> 2) & 1;
  s.mirror = (mode >> 3) & 1;
  s.flip = (mode >> 4) & 1;
  s.gapFill = (mode >> 5) & 1;
  s.evenFirstColumn = (mode >> 6) & 1;
  s.pageWidth = 1 + in.Byte() % kMaxPageSide;
  s.pageHeight = 1 + in.Byte() % kMaxPageSide;
  s.lineWidth = s.pageWidth;
  s.halftoneMode = 1;
  s.imageResX = 360;
  s.imageResY = 360;
  const int32_t pageLength = 1 + in.Byte() % kMaxPageSide;
  const int32_t margin = kMargins[in.Byte() & 7];

  OutputBuffer output(true, &Swallow, nullptr);
  TaggedCommandSet set(TaggedSetup{360, 360, 720, 720, 100, 100, s.pageWidth, pageLength, 0, 0});
  JpegBandWriter bands(output, set, pageLength);
  CompressedImageStage stage(s, std::make_unique<Tables>(), output, set, bands);
  const int32_t pixelSize = s.colourType == 0 ? 1 : s.colourType == 2 ? 3 : 4;

  for (int operation = 0; operation < kMaxOperations && !in.empty(); ++operation) {
    const uint8_t op = in.Byte();
    if (op < 200) {
      BandRect rect;
      rect.left = 0;
      rect.top = in.Small(s.pageHeight + margin);
      rect.right = 1 + in.Byte() % (s.pageWidth + 2 * (margin > 0 ? margin : 0) + 4);
      rect.bottom = rect.top + 1 + in.Byte() % 24;
      const BandRect clip{in.Small(rect.right), in.Small(rect.bottom - rect.top), in.Small(rect.right),
                          in.Small(rect.bottom - rect.top)};
      const int32_t stride = rect.right * pixelSize + in.Byte() % 3;
      std::vector<uint8_t> pixels(static_cast<size_t>(stride) * static_cast<size_t>(rect.bottom - rect.top),
                                  in.Byte());
      stage.WriteBand(clip, BandBitmap{stride, 0, pixels.data()}, nullptr, rect, BandOffset{0, 0, margin});
    } else if (op < 220) {
      stage.FlushBand(op & 1);
      stage.FlushLines((op >> 1) & 1);
    } else if (op < 235) {
      bands.FlushPending();
      bands.PadPageEnd();
    } else if (op < 245) {
      bands.AdvancePage();
    } else {
      stage.BeginPage();
    }
  }
  return 0;
}
