// What the tests of jobs through chromel.dll under wine share: the fixture
// resource library written as a DLL, band pixels, and a fixture that loads
// the DLL, binds its job exports by ordinal and points the job at the
// stand-in halftone and pass libraries, whose call log it reads.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/backend/bindings/tests/stand_in_support.h"
#include "render/backend/dll/chromel_exports.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/fixtures/selection_tables/profiles.h"
#include "testing/harness/caller/write_recorder.h"

namespace dll_test_support {

// The fixture resource library, written as a DLL for the scope.
class ProfileLibrary {
 public:
  ProfileLibrary() : path_(fixtures::TempFilePath(L".dll")) {
    fixtures::ResourceLibraryBuilder library;
    fixtures::AddStandardProfile(library);
    std::string error;
    EXPECT_TRUE(library.WriteDll(path_, &error)) << error;
  }
  ~ProfileLibrary() { ::DeleteFileW(path_.c_str()); }
  std::string path() const { return chromel::testing_support::Narrow(path_); }

 private:
  std::wstring path_;
};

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
    module_ = ::LoadLibraryW((fixtures::ProgramFolder() + L"chromel.dll").c_str());
    ASSERT_NE(module_, nullptr);
    initJob_ = Bind<chromel::InitJobProc>(chromel::kInitJobOrdinal);
    initPage_ = Bind<chromel::InitPageProc>(chromel::kInitPageOrdinal);
    bandOut_ = Bind<chromel::BandOutProc>(chromel::kBandOutOrdinal);
    terminatePage_ = Bind<chromel::TerminatePageProc>(chromel::kTerminatePageOrdinal);
    destroyJob_ = Bind<chromel::DestroyJobProc>(chromel::kDestroyJobOrdinal);
    env_ = recorder_.Env();
    halftone_ = chromel::testing_support::StandInPath("standin_halftone.dll");
    pass_ = chromel::testing_support::StandInPath("standin_pass.dll");
    modulePath_ = library_.path();
    modules_[0] = modulePath_.c_str();
    env_.halftoneLibrary = halftone_.c_str();
    env_.passLibrary = pass_.c_str();
    env_.resourceModules = modules_;
    env_.resourceModuleCount = 1;
  }
  void TearDown() override {
    if (module_) ::FreeLibrary(module_);
  }
  template <typename Proc>
  Proc Bind(uint16_t ordinal) {
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(::GetProcAddress(module_, MAKEINTRESOURCEA(ordinal))));
  }

  // 360 dpi images at 720 x 720 dpi: every image line is two printed lines.
  static chromel::JobDesc Job(int32_t colourType) {
    chromel::JobDesc d{};
    d.version = 11;
    d.colourType = colourType;
    d.colourMode = 1;
    d.key11 = 1;
    d.imageResX = 360;
    d.imageResY = 360;
    d.outputResX = 720;
    d.outputResY = 720;
    d.paperWidth = 800;
    d.paperLength = 1000;
    d.imageWidth = 64;
    d.imageLength = 40;
    d.wideImageLength = 40;
    d.mediaCode = 1;
    d.bitsPerDot = 2;
    d.copies = 1;
    d.flags2 = 1u << 31;
    return d;
  }
  static chromel::PageDesc Page(int32_t intent, int32_t rotate = 0) {
    chromel::PageDesc p{};
    p.version = 4;
    p.intent = intent;
    p.rotate = rotate;
    p.halftoneMode = 1;
    return p;
  }
  int32_t Band(void* job, const Pixels& pixels, chromel::BandRect rect, chromel::BandRect clip, int32_t border = 0) {
    const chromel::BandBitmap bitmap = pixels.Bitmap();
    const chromel::BandOffset offset{0, 0, border};
    return bandOut_(job, &clip, &bitmap, nullptr, &rect, &offset);
  }
  static std::vector<std::string> Names(const std::vector<std::string>& lines, size_t from) {
    std::vector<std::string> names;
    for (const std::string& line : lines) names.push_back(line.substr(from, line.find(' ', from) - from));
    return names;
  }

  ProfileLibrary library_;
  chromel::testing_support::CallLog log_;
  caller::WriteRecorder recorder_;
  HMODULE module_ = nullptr;
  chromel::InitJobProc initJob_ = nullptr;
  chromel::InitPageProc initPage_ = nullptr;
  chromel::BandOutProc bandOut_ = nullptr;
  chromel::TerminatePageProc terminatePage_ = nullptr;
  chromel::DestroyJobProc destroyJob_ = nullptr;
  chromel::JobEnv env_{};
  std::string halftone_, pass_, modulePath_;
  const char* modules_[1] = {nullptr};
};

}  // namespace dll_test_support
