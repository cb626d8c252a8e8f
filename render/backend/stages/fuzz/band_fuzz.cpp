// Any band position, clip, border and stage setting over a band whose pixels
// fill exactly its rectangle: the stage must read nothing outside the
// caller's band, write nothing into it, and hand the library lines it can
// read over the whole width it is told.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "render/backend/bindings/halftone_library.h"
#include "render/backend/geometry/band_geometry.h"
#include "render/backend/core/job_error.h"
#include "render/backend/core/pass_lines.h"
#include "render/backend/stages/band_halftone_stage.h"
#include "render/backend/stages/double_buffer_halftone_stage.h"

namespace {

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ >= size_; }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  int16_t Short() { return static_cast<int16_t>(Byte() | (Byte() << 8)); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Reads every byte the real library would: `width` pixels of each input
// line and `width` bytes of each extra-plane line (the geometry is 1:1).
class ReadingLibrary : public chromel::HalftoneLibrary {
 public:
  int32_t pixelBytes = 1;
  uint32_t sum = 0;
  uint32_t Init(uint64_t* handle, uint32_t, const chromel::InitParams*) override {
    *handle = 1;
    return 0;
  }
  uint32_t End(uint64_t) override { return 0; }
  uint32_t Halftone(uint64_t, uint8_t** in, uint8_t** out, uint32_t, uint32_t, uint32_t width, uint32_t,
                    uint32_t lineCount, uint32_t, uint32_t, uint64_t) override {
    for (uint32_t i = 0; i < lineCount; ++i) {
      for (uint32_t k = 0; k < width * static_cast<uint32_t>(pixelBytes); ++k) sum += in[i][k];
      if (in[2 + i] != nullptr) {
        for (uint32_t k = 0; k < width; ++k) sum += in[2 + i][k];
      }
      if (out[i] == nullptr) __builtin_trap();
    }
    return 0;
  }
  int32_t PageEnd(uint64_t) override { return 0; }
  bool HasDutyEntry() const override { return false; }
};

class QuietPass : public chromel::PassLines {
 public:
  int32_t WriteLines(int32_t, int32_t) override { return 0; }
  int32_t SkipLines(int32_t, int32_t) override { return 0; }
};

const int32_t kColourTypes[] = {0, 1, 2, 3, 4, 7};
const int32_t kWideningCodes[] = {0, 1, 2, 3, 4, 7};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input input(data, size);
  const uint8_t setting = input.Byte();
  const int32_t colourType = kColourTypes[input.Byte() % 6];
  const int32_t widening = kWideningCodes[input.Byte() % 6];
  const bool rotate = setting & 1;
  const chromel::Resolution output{360, (setting & 2) ? 720 : 360};

  chromel::BandGeometry geometry(4, 1, 0, 32, {360, 360}, output, 2, true);
  ReadingLibrary library;
  QuietPass pass;
  chromel::PageStageParams params;
  params.colourType = colourType;
  params.colourMode = widening != 0 ? 1 : 0;
  params.wideningCode = widening;
  params.widenLines = widening != 0 ? 1 : 0;
  params.imageWidth = 32;
  params.imageLength = 40;
  params.mirror = (setting & 4) ? 1 : 0;
  params.reverseLines = (setting & 8) ? 1 : 0;
  params.gapFill = (setting & 16) ? 1 : 0;
  params.geometry = &geometry;
  params.page.version = 4;
  params.page.intent = (setting & 32) ? 11 : 2;
  params.page.halftoneMode = 1;
  params.halftone = &library;
  params.pass = &pass;
  params.outputResX = output.x;
  params.outputResY = output.y;

  int32_t bytesPerPixel = 1, extraBytes = 0;
  switch (colourType) {
    case 0: bytesPerPixel = 1; break;
    case 1: case 2: bytesPerPixel = 3; extraBytes = 1; break;
    default: bytesPerPixel = 4; extraBytes = 4; break;
  }
  // The library reads four bytes a pixel; the stage hands it 4-byte pixels
  // except grey lines for layout code 0, which a real library refuses.
  library.pixelBytes = (widening == 0 && bytesPerPixel == 1) ? 1 : 4;

  std::unique_ptr<chromel::HalftoneStage> stage;
  try {
    if (rotate) {
      stage = std::make_unique<chromel::DoubleBufferHalftoneStage>(params);
    } else {
      stage = std::make_unique<chromel::BandHalftoneStage>(params);
    }
  } catch (const chromel::CodeException&) {
    return 0;
  }
  stage->BeginPage();
  while (!input.empty()) {
    const int32_t width = 1 + input.Byte() % 48;
    const int32_t lines = 1 + input.Byte() % 12;
    const chromel::BandRect rect{input.Short(), input.Short(), 0, 0};
    const chromel::BandRect band{rect.left, rect.top, rect.left + width, rect.top + lines};
    const chromel::BandRect clip{input.Short(), input.Short(), input.Short(), input.Short()};
    const chromel::BandOffset offset{0, 0, static_cast<int8_t>(input.Byte())};
    // Exactly the band's bytes, each on the heap on its own so that any
    // read past them is caught.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * bytesPerPixel * lines);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i);
    std::vector<uint8_t> extra(static_cast<size_t>(width) * lines);
    const std::vector<uint8_t> before = pixels;
    const chromel::BandBitmap bitmap{width * bytesPerPixel, 0, pixels.data()};
    const chromel::BandBitmap extraBitmap{width, 0, extra.data()};
    const bool withExtra = extraBytes == 1;
    stage->WriteBand(clip, bitmap, withExtra ? &extraBitmap : nullptr, band, offset);
    if (pixels != before) __builtin_trap();
  }
  stage->FlushBand(1);
  stage->FlushLines(1);
  stage->FlushLines(0);
  stage->FinishPage();
  return static_cast<int>(library.sum & 0);
}
