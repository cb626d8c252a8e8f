// A page stage over fakes: a real band geometry, page parameters that a
// test adjusts before building the stage, and bands of recognisable pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "render/backend/diagnostics/event_log.h"
#include "render/backend/diagnostics/recording_event_log.h"
#include "render/backend/geometry/band_geometry.h"
#include "render/backend/stages/halftone_stage.h"
#include "render/backend/stages/tests/fake_halftone_library.h"

namespace fakes {

// A band of `lines` lines of `width` pixels of `bytesPerPixel` bytes; pixel
// (x, y) has byte k = (y * 16 + x * 3 + k) & 0xFF, so copies and mirrors are
// easy to tell apart.
struct Band {
  Band(int32_t width, int32_t lines, int32_t bytesPerPixel, int32_t pad = 8);
  int32_t width;
  int32_t lines;
  int32_t bytesPerPixel;
  int32_t stride;
  std::vector<uint8_t> bytes;
  chromel::BandBitmap Bitmap() const;
  const uint8_t* Pixel(int32_t x, int32_t y) const;
  static uint8_t ByteOf(int32_t x, int32_t y, int32_t k) { return static_cast<uint8_t>((y * 16 + x * 3 + k) & 0xFF); }
};

class StageFixture : public ::testing::Test {
 protected:
  StageFixture();

  // Builds the geometry from the resolutions below, then the params.
  void MakeGeometry();
  std::unique_ptr<chromel::HalftoneStage> MakeStage();
  // The result code a stage construction throws (0 when it builds).
  int32_t BuildCode();

  int32_t imageWidth = 32;
  int32_t imageLength = 40;
  int32_t inkCount = 4;
  int32_t bitsPerDot = 1;
  int32_t originX = 0;
  chromel::Resolution imageRes{360, 360};
  chromel::Resolution outputRes{360, 360};

  FakeHalftoneLibrary library;
  FakePassLines pass;
  FakeStageFiles files;
  chromel::RecordingEventLog events;
  std::unique_ptr<common::SeamSlot<chromel::EventLog>::Override> eventOverride;
  std::unique_ptr<chromel::BandGeometry> geometry;
  chromel::PageStageParams params;
  std::vector<int32_t> tone;  // tone settings, when non-empty
  bool rotating = false;
};

}  // namespace fakes
