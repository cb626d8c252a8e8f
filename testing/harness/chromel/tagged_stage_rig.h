// A compressed image stage over a fake halftone instance, its band writer
// and a recorded output.
#pragma once

#include <memory>
#include <vector>

#include "render/backend/tagged/compressed_image_stage.h"
#include "testing/harness/chromel/tagged_band_writer_rig.h"

namespace chromel::tagged_test {

struct FakeHalftonePage : TaggedHalftonePage {
  struct Log {
    int ended = 0;
    int finished = 0;
    int accepted = 0;
  };
  FakeHalftonePage(Log& log, std::vector<uint8_t> block, bool hasBlock = true)
      : log(log), block(std::move(block)), hasBlock(hasBlock) {}
  ~FakeHalftonePage() override { ++log.ended; }
  const void* TableBlock(uint32_t* size) override {
    *size = static_cast<uint32_t>(block.size());
    return hasBlock ? block.data() : nullptr;
  }
  bool AcceptPage(const PageStageParams&) override {
    ++log.accepted;
    return keep;
  }
  int32_t FinishPage() override {
    ++log.finished;
    return finishResult;
  }
  Log& log;
  std::vector<uint8_t> block;
  bool hasBlock;
  bool keep = true;
  int32_t finishResult = 0;
};

// Grey pages of 64 x 200 image dots, no margins, no mirrors.
inline CompressedStageSettings GreySettings() {
  CompressedStageSettings s;
  s.colourType = 0;
  s.colourMode = 1;
  s.pageWidth = 64;
  s.pageHeight = 200;
  s.lineWidth = 64;
  s.halftoneMode = 1;
  s.imageResX = 360;
  s.imageResY = 360;
  return s;
}

class StageRig : public BandWriterRig {
 public:
  explicit StageRig(const CompressedStageSettings& s = GreySettings(), int32_t pageLength = 200)
      : BandWriterRig(pageLength), settings(s) {}

  CompressedStageSettings settings;
  FakeHalftonePage::Log log;
  std::vector<uint8_t> tables{1, 2, 3, 4, 5};
  std::unique_ptr<CompressedImageStage> stage;

  CompressedImageStage& Build() {
    stage = std::make_unique<CompressedImageStage>(settings, std::make_unique<FakeHalftonePage>(log, tables), out.output,
                                                   set, bands);
    return *stage;
  }

  // A band of the page's full width at page lines [top, top + lines) (band
  // coordinates: the margin included), every pixel the value of its band
  // line plus `base`.
  int32_t Band(int32_t top, int32_t lines, int32_t margin = 0, BandRect clip = {0, 0, 0, 0}, uint8_t base = 0) {
    const int32_t width = settings.pageWidth + 2 * margin;
    const int32_t stride = width * PixelSize();
    pixels.assign(static_cast<size_t>(stride) * lines, 0);
    for (int32_t y = 0; y < lines; ++y)
      for (int32_t i = 0; i < stride; ++i) pixels[static_cast<size_t>(y) * stride + i] = static_cast<uint8_t>(base + top + y);
    if (clip.right == 0 && clip.bottom == 0) clip = BandRect{0, 0, width, lines};
    return stage->WriteBand(clip, BandBitmap{stride, 0, pixels.data()}, nullptr, BandRect{0, top, width, top + lines},
                            BandOffset{0, 0, margin});
  }
  int32_t PixelSize() const {
    return settings.colourType == 0 ? 1 : settings.colourType == 2 ? 3 : 4;
  }
  std::vector<uint8_t> pixels;
};

}  // namespace chromel::tagged_test
