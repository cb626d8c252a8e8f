#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/file_item_data.h"
#include "common/platform/global_memory.h"
#include "render/halftone/adjust/color_adjust.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

// SepParams with a parameter list of its own.
struct Params {
  SepParams sep{};
  std::vector<uint8_t> list;
  uint32_t gamma = 0;
  std::vector<uint8_t> toneCurve;
  common::FileItemData toneFile{0, nullptr};

  void Build() {
    std::vector<ParamItem> items;
    if (gamma) items.push_back({1, 0, &gamma});
    toneFile = {toneCurve.size(), toneCurve.data()};
    if (!toneCurve.empty()) items.push_back({256, 0, &toneFile});
    list.assign(sizeof(ParamList) + items.size() * sizeof(ParamItem), 0);
    ParamList header{static_cast<int32_t>(items.size()), 0};
    std::memcpy(list.data(), &header, sizeof header);
    if (!items.empty()) std::memcpy(list.data() + sizeof header, items.data(), items.size() * sizeof(ParamItem));
    sep.paramList = reinterpret_cast<const ParamList*>(list.data());
  }
};

struct AdjustCloser {
  void operator()(ColorAdjust* a) const { FreeColorAdjust(a); }
};
using AdjustPtr = std::unique_ptr<ColorAdjust, AdjustCloser>;

AdjustPtr Build(Params& p, uint32_t inputMode = 3, uint32_t dataGamma = 150, uint32_t* code = nullptr) {
  p.Build();
  ColorAdjust* a = nullptr;
  const uint32_t c = BuildColorAdjust(&p.sep, 0, inputMode, &a, dataGamma);
  if (code) *code = c;
  return AdjustPtr(a);
}

std::vector<uint8_t> Apply(const ColorAdjust& a, std::vector<uint8_t> pixels) {
  EXPECT_EQ(ApplyColorAdjust(&a, static_cast<uint32_t>(pixels.size() / a.pixelSize), pixels.data(), pixels.data()),
            kOk);
  return pixels;
}

TEST(BuildColorAdjust, NoSlidersAndTheDataGammaGiveTheIdentity) {
  Params p;
  AdjustPtr a = Build(p);
  ASSERT_TRUE(a);
  for (uint32_t i = 0; i < 256; ++i) {
    ASSERT_EQ(a->curveR[i], i);
    ASSERT_EQ(a->curveG[i], i);
    ASSERT_EQ(a->curveB[i], i);
  }
  p.gamma = 220;
  AdjustPtr same = Build(p, 3, 220);
  ASSERT_TRUE(same);
  EXPECT_EQ(same->curveG[77], 77u);
}

TEST(BuildColorAdjust, OffsetsShiftEachCurve) {
  Params p;
  p.sep.sepValues[4] = 10;
  p.sep.sepValues[6] = -20;
  AdjustPtr a = Build(p);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->curveR[0], 10u);
  EXPECT_EQ(a->curveR[100], 110u);
  EXPECT_EQ(a->curveG[100], 100u);
  EXPECT_EQ(a->curveB[100], 80u);
  EXPECT_EQ(a->curveB[10], 0u);
  EXPECT_EQ(a->curveR[255], 255u);
}

TEST(BuildColorAdjust, AGammaOtherThanTheDataGammaBendsTheCurves) {
  Params p;
  p.gamma = 180;  // ratio 180 x 100 / 150 = 120
  AdjustPtr a = Build(p);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->curveR[0], 0u);
  EXPECT_EQ(a->curveR[255], 255u);
  EXPECT_NEAR(a->curveR[128], 112, 1);
  EXPECT_LT(a->curveG[128], 128u);
}

// Gamma 100 over data gamma 150 (ratio 66) lifts level 254 to 255: the
// smallest odd k whose logarithm passes the target is 511. The smoothing
// stops before entry 254, so the curve keeps it.
TEST(BuildColorAdjust, TheSmoothingLeavesTheTopTwoEntries) {
  Params p;
  p.gamma = 100;
  AdjustPtr a = Build(p);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->curveR[254], 255u);
  EXPECT_EQ(a->curveB[254], 255u);
  EXPECT_EQ(a->curveR[255], 255u);
}

TEST(BuildColorAdjust, AToneCurveTableIsComposedWithEachCurve) {
  std::vector<uint8_t> planes(768);
  for (int i = 0; i < 256; ++i) {
    planes[i] = static_cast<uint8_t>(255 - i);
    planes[256 + i] = static_cast<uint8_t>(i / 2);
    planes[512 + i] = 7;
  }
  Params bare;
  bare.toneCurve = planes;
  // The same planes inside a tone-curve file, at the offset its byte 100 gives.
  Params file;
  file.toneCurve.assign(200, 0);
  std::memcpy(file.toneCurve.data(), "VORA", 4);
  const uint32_t offset = 200;
  std::memcpy(file.toneCurve.data() + 100, &offset, 4);
  file.toneCurve.insert(file.toneCurve.end(), planes.begin(), planes.end());
  for (Params* p : {&bare, &file}) {
    AdjustPtr a = Build(*p);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->curveR[10], 245u);
    EXPECT_EQ(a->curveG[10], 5u);
    EXPECT_EQ(a->curveB[10], 7u);
  }
}

TEST(BuildColorAdjust, AToneCurveWhosePlanesLieOutsideItsBytesIsRefused) {
  std::vector<uint8_t> file(104 + 768, 0);
  std::memcpy(file.data(), "VORA", 4);
  auto withOffset = [&](uint32_t offset, size_t size) {
    std::vector<uint8_t> f = file;
    std::memcpy(f.data() + 100, &offset, 4);
    f.resize(size);
    return f;
  };
  struct Row {
    const char* name;
    std::vector<uint8_t> bytes;
    uint32_t code;
  } rows[] = {
      {"planes end at the last byte", withOffset(104, 104 + 768), kOk},
      {"planes one byte past the end", withOffset(105, 104 + 768), kBadData},
      {"offset far beyond the file", withOffset(0xFFFFFF00u, 104 + 768), kBadData},
      {"file ends inside the offset field", withOffset(104, 102), kBadData},
      {"bare table of 767 bytes", std::vector<uint8_t>(767, 1), kBadData},
      {"bare table of 768 bytes", std::vector<uint8_t>(768, 1), kOk},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Params p;
    p.toneCurve = r.bytes;
    p.toneCurve.shrink_to_fit();
    uint32_t code = 99;
    AdjustPtr a = Build(p, 3, 150, &code);
    EXPECT_EQ(code, r.code);
    EXPECT_EQ(a != nullptr, r.code == kOk);
  }
}

TEST(ApplyColorAdjust, SaturationMovesTheOtherChannelsFromTheSmallest) {
  struct Row {
    std::string name;
    int32_t saturation;
    std::vector<uint8_t> in, out;  // layout 3: x R G B
  } rows[] = {
      {"-50, blue smallest: f = 60", -50, {9, 200, 100, 50}, {9, 140, 80, 50}},
      {"-50, red smallest: f = 50", -50, {9, 50, 100, 200}, {9, 50, 75, 125}},
      {"-50, green smallest: f = 50", -50, {9, 100, 50, 200}, {9, 75, 50, 125}},
      {"+50, blue smallest: f = 140, capped at 255", 50, {0, 250, 10, 0}, {0, 255, 14, 0}},
      {"grey stays", -50, {0, 60, 60, 60}, {0, 60, 60, 60}},
      {"0 changes nothing", 0, {0, 200, 100, 50}, {0, 200, 100, 50}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Params p;
    p.sep.sepValues[3] = r.saturation;
    AdjustPtr a = Build(p);
    ASSERT_TRUE(a);
    EXPECT_EQ(Apply(*a, r.in), r.out);
  }
}

TEST(ApplyColorAdjust, ReadsAndWritesTheComponentsOfEachInputLayout) {
  struct Row {
    uint32_t mode;
    std::vector<uint8_t> in, out;
  } rows[] = {
      {1, {100, 100, 100, 1, 2, 3}, {110, 100, 80, 11, 2, 0}},
      {2, {100, 100, 100, 1, 2, 3}, {80, 100, 110, 0, 2, 13}},
      {3, {100, 100, 100, 100}, {100, 110, 100, 80}},
      {7, {100, 100, 100, 100}, {110, 100, 80, 100}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mode);
    Params p;
    p.sep.sepValues[4] = 10;
    p.sep.sepValues[6] = -20;
    AdjustPtr a = Build(p, r.mode);
    ASSERT_TRUE(a);
    EXPECT_EQ(Apply(*a, r.in), r.out);
  }
  EXPECT_EQ(ApplyColorAdjust(nullptr, 1, nullptr, nullptr), kLockFailed);
}

TEST(BuildColorAdjust, Refusals) {
  struct Row {
    std::string name;
    void (*set)(Params&);
    uint32_t edgeMode, inputMode, dataGamma, code;
  } rows[] = {
      {"flag 1", [](Params& p) { p.sep.sepValues[0] = 1; }, 0, 3, 150, 513},
      {"brightness 51", [](Params& p) { p.sep.sepValues[1] = 51; }, 0, 3, 150, 513},
      {"contrast -51", [](Params& p) { p.sep.sepValues[2] = -51; }, 0, 3, 150, 513},
      {"saturation 51", [](Params& p) { p.sep.sepValues[3] = 51; }, 0, 3, 150, 513},
      {"blue offset -51", [](Params& p) { p.sep.sepValues[6] = -51; }, 0, 3, 150, 513},
      {"edge mode 4", [](Params&) {}, 4, 3, 150, 514},
      {"edge mode 3", [](Params&) {}, 3, 3, 150, 0},
      {"gamma 99", [](Params& p) { p.gamma = 99; }, 0, 3, 150, 514},
      {"gamma 301", [](Params& p) { p.gamma = 301; }, 0, 3, 150, 514},
      {"gamma 300", [](Params& p) { p.gamma = 300; }, 0, 3, 150, 0},
      {"input mode 4", [](Params&) {}, 0, 4, 150, 515},
      {"data gamma 0", [](Params&) {}, 0, 3, 0, kBadData},
      {"sliders at their limits", [](Params& p) { for (int i = 1; i < 7; ++i) p.sep.sepValues[i] = i % 2 ? 50 : -50; }, 0, 3, 150, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Params p;
    r.set(p);
    p.Build();
    common::FailPointMemory memory;
    common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
    ColorAdjust* a = reinterpret_cast<ColorAdjust*>(&p);
    EXPECT_EQ(BuildColorAdjust(&p.sep, r.edgeMode, r.inputMode, &a, r.dataGamma), r.code);
    EXPECT_EQ(a != nullptr, r.code == kOk);
    EXPECT_EQ(FreeColorAdjust(a), kOk);
    EXPECT_EQ(memory.live, 0);
  }
}

TEST(BuildColorAdjust, MemoryFailures) {
  struct Row {
    std::string name;
    int common::FailPointMemory::*point;
    uint32_t build, release;
  } rows[] = {
      {"allocation", &common::FailPointMemory::failAllocation, kAllocFailed, kOk},
      {"lock", &common::FailPointMemory::failLock, kLockFailed, kOk},
      {"unlock", &common::FailPointMemory::failUnlock, kOk, kUnlockFailed},
      {"free", &common::FailPointMemory::failFree, kOk, kFreeFailed},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Params p;
    p.Build();
    common::FailPointMemory memory;
    memory.*r.point = 1;
    common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
    ColorAdjust* a = nullptr;
    EXPECT_EQ(BuildColorAdjust(&p.sep, 0, 3, &a, 150), r.build);
    EXPECT_EQ(FreeColorAdjust(a), r.release);
    EXPECT_EQ(memory.live, r.release == kFreeFailed ? 1 : 0);
  }
}

TEST(BuildGreyAdjust, GreyCurvesHaveNoOffsetsAndNoToneCurveTable) {
  Params p;
  p.sep.sepValues[1] = 50;
  p.sep.sepValues[4] = 30;   // offsets are not used for grey
  p.sep.sepValues[3] = 99;   // nor is saturation checked
  p.Build();
  ColorAdjust record{};
  ASSERT_EQ(BuildGreyAdjust(&p.sep, 9, 3, &record, 150), kOk);
  EXPECT_EQ(record.greyR[0], 0u);
  EXPECT_EQ(record.greyR[255], 255u);
  EXPECT_EQ(record.greyR[100], record.greyB[100]);
  EXPECT_GT(record.greyG[100], 150u);
  std::vector<uint8_t> pixel = {5, 0, 128, 255};
  EXPECT_EQ(ApplyGreyAdjust(&record, 1, pixel.data(), pixel.data()), kOk);
  EXPECT_EQ(pixel, (std::vector<uint8_t>{5, 0, static_cast<uint8_t>(record.greyG[128]), 255}));

  Params withTable;
  withTable.toneCurve.assign(768, 1);
  withTable.Build();
  EXPECT_EQ(BuildGreyAdjust(&withTable.sep, 0, 3, &record, 150), 1024u);

  struct Row {
    std::string name;
    int slot;
    int32_t value;
    uint32_t gamma, inputMode, dataGamma, code;
  } rows[] = {
      {"flag", 0, 1, 0, 3, 150, 513},      {"brightness", 1, -51, 0, 3, 150, 513}, {"contrast", 2, 51, 0, 3, 150, 513},
      {"gamma", 1, 0, 400, 3, 150, 514},   {"input mode", 1, 0, 0, 5, 150, 515},   {"data gamma", 1, 0, 0, 3, 0, kBadData},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Params q;
    q.sep.sepValues[r.slot] = r.value;
    q.gamma = r.gamma;
    q.Build();
    EXPECT_EQ(BuildGreyAdjust(&q.sep, 0, r.inputMode, &record, r.dataGamma), r.code);
  }
  EXPECT_EQ(ApplyGreyAdjust(nullptr, 1, nullptr, nullptr), kLockFailed);
}

}  // namespace
}  // namespace dithra
