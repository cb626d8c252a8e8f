#include "render/backend/bindings/halftone_binding.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/harness/chromel/stand_in_support.h"
#include "render/backend/core/job_error.h"
#include "testing/doubles/halftone_library/stand_in_dots.h"

namespace chromel {
namespace {

using testing_support::CallLog;
using testing_support::IsLoaded;
using testing_support::PrivateCopy;
using testing_support::ScopedEnv;
using testing_support::StandInPath;

TEST(HalftoneBinding, VariantsOfTheLibrary) {
  struct Case {
    const char* name;
    const char* file;
    int32_t code;  // 0: binds
    bool getHtData;
    bool duty;
  };
  // Ordinal 8 and SetCMYKDuty are optional and only turn their query to false. A missing ordinal 7
  // makes the constructor throw, so the two flags in that row are never compared.
  const Case cases[] = {
      {"every entry", "standin_halftone.dll", 0, true, true},
      {"without ordinal 8", "standin_halftone_no8.dll", 0, false, true},
      {"without SetCMYKDuty", "standin_halftone_noduty.dll", 0, true, false},
      {"without ordinal 7", "standin_halftone_no7.dll", kHalftoneEntryMissing, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrivateCopy copy(c.file);
    ASSERT_TRUE(copy.ok());
    // Stays 0 unless the constructor throws, so one comparison after the try block covers both
    // outcomes.
    int32_t code = 0;
    try {
      HalftoneBinding binding(copy.path().c_str());
      EXPECT_TRUE(IsLoaded(copy.path()));
      EXPECT_STREQ(binding.name(1), copy.path().c_str());
      EXPECT_EQ(binding.HasGetHtData(), c.getHtData);
      EXPECT_EQ(binding.HasDutyEntry(), c.duty);
      EXPECT_NE(binding.nvhtInit, nullptr);
      EXPECT_NE(binding.halftoneOutColorNum, nullptr);
    } catch (const CodeException& e) {
      code = e.code();
    }
    EXPECT_EQ(code, c.code);
    // The binding is gone by now, either at the end of the try block or because its constructor
    // threw. In both cases the library must have been unloaded.
    EXPECT_FALSE(IsLoaded(copy.path()));
  }
}

TEST(HalftoneBinding, MissingLibraryIsALoadFailure) {
  std::string missing = StandInPath("no_such_halftone.dll");
  EXPECT_THROW(HalftoneBinding binding(missing.c_str()), TextException);
}

TEST(HalftoneBinding, OptionalTableEntryIsNeverCalledUnbound) {
  CallLog log;
  HalftoneBinding binding(StandInPath("standin_halftone_no8.dll").c_str());
  // Preset to a value the call must overwrite: without the entry, GetHtData answers null and sets
  // the size to 0.
  uint32_t size = 99;
  EXPECT_EQ(binding.GetHtData(1, &size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_TRUE(log.Lines("halftone GetHtData").empty());
}

// Drives the stand-in through the bound entry points: scripted init
// results, then a band whose dots the stand-in's rule predicts.
TEST(HalftoneBinding, CallsReachTheLibraryWithTheirArguments) {
  CallLog log;
  // The first init call returns 512 and the second 0, which gives one failure and one success on
  // the same binding.
  ScopedEnv script("STANDIN_HT_INIT", "512,0");
  PrivateCopy copy("standin_halftone.dll");  // a fresh load: the script counts from its first call
  HalftoneBinding binding(copy.path().c_str());

  HtConfig config{};
  config.inkSet = 1;  // four inks
  config.outBits = 2;
  SepParams sep{};
  sep.kind = 5;
  InitParams params{};
  params.sep1 = &sep;
  params.config = &config;
  // Not zero, so the check after the failed init proves that the handle was cleared.
  uint64_t handle = 7;
  EXPECT_EQ(binding.nvhtInit(&handle, 1, &params), 512u);
  EXPECT_EQ(handle, 0u);
  ASSERT_EQ(binding.nvhtInit(&handle, 1, &params), 0u);
  ASSERT_NE(handle, 0u);

  // Twelve dots of 2 bits fill 3 bytes, so a stride of 4 leaves one spare byte in each plane row.
  const uint32_t width = 12, stride = 4, y = 40;
  std::vector<uint8_t> in(width * 3, 0x80), out(2 * 4 * stride, 0);
  uint8_t* inLines[2] = {in.data(), in.data()};
  // Each output line holds its four plane rows one after another, so the second line starts 4 * 4
  // = 16 bytes in. Both input lines share one buffer.
  uint8_t* outLines[2] = {out.data(), out.data() + 4 * stride};
  ASSERT_EQ(binding.halftone(handle, inLines, outLines, stride, 0, width, 0, 2, y, 0, 0), 0u);
  for (uint32_t line = 0; line < 2; ++line) {
    for (uint32_t plane = 0; plane < 4; ++plane) {
      for (uint32_t x = 0; x < width; ++x) {
        uint8_t byte = outLines[line][plane * stride + x / 4];
        // Four dots share a byte, the leftmost in the top bits. For x = 5 that is byte 1 with a
        // shift of 6 - 2 * 1 = 4.
        uint32_t dot = (byte >> (6 - 2 * (x % 4))) & 3;
        // The rule takes the page line, y + line, so a band that lost its start at 40 would not
        // match.
        ASSERT_EQ(dot, standin::HalftoneDot(plane, y + line, x, 2)) << line << " " << plane << " " << x;
      }
    }
  }
  uint32_t size = 0;
  EXPECT_NE(binding.GetHtData(handle, &size), nullptr);
  EXPECT_GT(size, 0u);
  EXPECT_EQ(binding.halftonePageEnd(handle), 0);
  EXPECT_EQ(binding.halftoneOutColorNum(9), 8u);
  EXPECT_EQ(binding.nvhtEnd(handle), 0u);

  auto inits = log.Lines("halftone NvhtInit");
  ASSERT_EQ(inits.size(), 2u);
  EXPECT_NE(inits[0].find("call=1 version=1 kind=5 kind2=-1 inkSet=1 outBits=2"), std::string::npos) << inits[0];
  EXPECT_NE(inits[0].find("result=512"), std::string::npos);
  EXPECT_NE(inits[1].find("result=0"), std::string::npos);
  EXPECT_EQ(log.Lines("halftone Halftone y=40 lineCount=2 width=12").size(), 1u);
  EXPECT_EQ(log.Lines("halftone HalftonePageEnd").size(), 1u);
  EXPECT_EQ(log.Lines("halftone NvhtEnd").size(), 1u);
}

}  // namespace
}  // namespace chromel
