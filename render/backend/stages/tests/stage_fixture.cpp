/*
 * Builds the bands and page stages that the stage tests run over fakes. MakeGeometry creates the
 * geometry and refills params from the fixture's sizes and resolutions; a test then adjusts params
 * and calls MakeStage. The params carry raw pointers to the fixture's geometry and fakes, so a
 * stage must not outlive the fixture.
 */
#include "render/backend/stages/tests/stage_fixture.h"

#include "render/backend/core/job_error.h"
#include "render/backend/stages/band_halftone_stage.h"
#include "render/backend/stages/double_buffer_halftone_stage.h"

namespace fakes {

Band::Band(int32_t width_, int32_t lines_, int32_t bytesPerPixel_, int32_t pad)
    : width(width_), lines(lines_), bytesPerPixel(bytesPerPixel_), stride(width_ * bytesPerPixel_ + pad) {
  // The pad and the 64 bytes behind the last line keep 0xEE. Band(8, 6, 3) has a stride of 8 * 3 +
  // 8 = 32 and 32 * 6 + 64 = 256 bytes.
  bytes.assign(static_cast<size_t>(stride) * lines + 64, 0xEE);
  for (int32_t y = 0; y < lines; ++y)
    for (int32_t x = 0; x < width; ++x)
      for (int32_t k = 0; k < bytesPerPixel; ++k) bytes[y * stride + x * bytesPerPixel + k] = ByteOf(x, y, k);
}

chromel::BandBitmap Band::Bitmap() const {
  chromel::BandBitmap bitmap{};
  bitmap.stride = stride;
  bitmap.lines = bytes.data();
  return bitmap;
}

const uint8_t* Band::Pixel(int32_t x, int32_t y) const { return bytes.data() + y * stride + x * bytesPerPixel; }

StageFixture::StageFixture() {
  eventOverride = std::make_unique<common::SeamSlot<chromel::EventLog>::Override>(chromel::EventLogSeam(), events);
  MakeGeometry();
}

void StageFixture::MakeGeometry() {
  // The former geometry is destroyed here and params is reset below, so changes made to params
  // before this call are lost, and sizes changed after it do not count.
  geometry = std::make_unique<chromel::BandGeometry>(inkCount, bitsPerDot, originX, imageWidth, imageRes, outputRes,
                                                     2, true);
  params = chromel::PageStageParams{};
  params.colourType = 1;
  params.colourMode = 1;
  params.imageWidth = imageWidth;
  params.imageLength = imageLength;
  params.mediaValue = 7;
  params.wideningCode = 0;
  params.halftoneCase = 0;
  params.separationFlags = 0;
  params.geometry = geometry.get();
  params.page.version = 4;
  params.page.intent = 2;
  params.page.halftoneMode = 1;
  params.halftone = &library;
  params.pass = &pass;
  params.files = &files;
  params.resourceModuleName = "res.dll";
  params.imageResX = imageRes.x;
  params.imageResY = imageRes.y;
  params.outputResX = outputRes.x;
  params.outputResY = outputRes.y;
}

std::unique_ptr<chromel::HalftoneStage> StageFixture::MakeStage() {
  // Taken at this point because filling tone afterwards could move its data.
  if (!tone.empty()) params.page.toneSettings = tone.data();
  if (rotating) return std::make_unique<chromel::DoubleBufferHalftoneStage>(params);
  return std::make_unique<chromel::BandHalftoneStage>(params);
}

int32_t StageFixture::BuildCode() {
  try {
    // The built stage is a temporary that is destroyed at once, so a success also ends its library
    // instance.
    MakeStage();
  } catch (const chromel::CodeException& e) {
    return e.code();
  }
  return 0;
}

}  // namespace fakes
