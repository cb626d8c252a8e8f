// What the tests of jobs through chromel.dll under wine share: the fixture
// resource library written as a DLL, band pixels, and a fixture that loads
// the DLL, binds its job exports by ordinal and points the job at the
// stand-in halftone and pass libraries, whose call log it reads.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/harness/chromel/stand_in_support.h"
#include "render/backend/dll/chromel_exports.h"
#include "testing/harness/caller/env_libraries.h"
#include "testing/harness/caller/record_image.h"
#include "testing/harness/caller/write_recorder.h"
#include "testing/harness/chromel/chromel_module.h"
#include "testing/harness/chromel/standard_profile_library.h"

namespace dll_test_support {

// A band of `lines` lines of `width` pixels; every byte differs from its
// neighbours so a stand-in sees real pixels: byte i holds the low byte of
// 7 x i (7 is odd, so i mod 256 can be read back from it).
struct Pixels {
  Pixels(int32_t width, int32_t lines, int32_t bytesPerPixel)
      : stride(width * bytesPerPixel), bytes(static_cast<size_t>(stride) * lines) {
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = ByteAt(i);
  }
  static uint8_t ByteAt(size_t i) { return static_cast<uint8_t>(i * 7); }
  chromel::BandBitmap Bitmap() const { return chromel::BandBitmap{stride, 0, bytes.data()}; }
  int32_t stride;
  std::vector<uint8_t> bytes;
};

class DllJobRig : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(library_.ok()) << library_.error();
    ASSERT_TRUE(chromel_.ok()) << chromel_.error();
    env_ = libraries_.Env(recorder_);
  }

  // 360 dpi images at 720 x 720 dpi: every image line is two printed lines.
  static chromel::JobDesc Job(int32_t colourType) {
    chromel::JobDesc d = caller::HalfResolutionJobDesc(64, 40);
    d.colourType = colourType;
    d.key11 = 1;
    d.wideImageLength = 40;
    d.mediaCode = 1;
    return d;
  }
  static chromel::PageDesc Page(int32_t intent, int32_t rotate = 0) {
    chromel::PageDesc p = caller::DefaultPageDesc();
    p.intent = intent;
    p.rotate = rotate;
    return p;
  }
  int32_t Band(void* job, const Pixels& pixels, chromel::BandRect rect, chromel::BandRect clip, int32_t border = 0) {
    const chromel::BandBitmap bitmap = pixels.Bitmap();
    const chromel::BandOffset offset{0, 0, border};
    return chromel_.bandOut(job, &clip, &bitmap, nullptr, &rect, &offset);
  }
  static std::vector<std::string> Names(const std::vector<std::string>& lines, size_t from) {
    std::vector<std::string> names;
    for (const std::string& line : lines) names.push_back(line.substr(from, line.find(' ', from) - from));
    return names;
  }

  caller::StandardProfileLibrary library_;
  chromel::testing_support::CallLog log_;
  caller::WriteRecorder recorder_;
  caller::ChromelModule chromel_{caller::ChromelBesideProgram()};
  caller::EnvLibraries libraries_{chromel::testing_support::StandInPath("standin_halftone.dll"),
                                  chromel::testing_support::StandInPath("standin_pass.dll"), library_.path()};
  chromel::JobEnv env_{};
};

}  // namespace dll_test_support
