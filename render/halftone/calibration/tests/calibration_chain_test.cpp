// The calibration chain: which route the caller's items choose, the density
// route walked resource by resource, and its releases.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "common/platform/global_memory.h"
#include "render/halftone/calibration/calibration_chain_ops.h"
#include "testing/fixtures/calibration/calibration_builder.h"

namespace dithra {
namespace {

// Added to the base of 2000 set below, this gives the CalibrationBlock id 2030 that the walk
// expects.
constexpr uint32_t kInkId = 30;

// A separation whose record holds a curve set for inks 1 and 2 (one dot
// size, amount = level), with item 514 of 2 slots x 1 group x 1 dot size.
struct Separation {
  LutSeparation s{};
  std::unique_ptr<HtParamRecord> record = std::make_unique<HtParamRecord>();
  std::vector<uint8_t> values = fixtures::DensityValuesItem({40, 60});
  // The parameter list points into this buffer, and its item points into the buffer of values.
  // Whoever replaces values must call UseValues again, or the item keeps the old address.
  std::vector<uint8_t> list;

  Separation() {
    s.record = record.get();
    s.calibrationId = kInkId;
    s.calibrationBase = 2000;
    s.config.inkSet = 9;
    s.config.outBits = 2;
    std::strcpy(s.microText, "M1");
    std::strcpy(s.inkSetText, "CMYK8");
    InkCurveSet& c = record->inkCurves;
    c.slotCount = 2;
    c.groupCount = 1;
    c.slots[0].code = 1;
    c.slots[1].code = 2;
    // Tone values carry 8 fraction bits: level v is stored as v x 256, up to 65280 for 255.
    for (uint32_t v = 0; v < 256; ++v) c.slots[0].tone[v] = c.slots[1].tone[v] = v * 256;
    c.groups[0].dotCount = 1;
    c.groups[0].dotLevels[0] = 255;
    // With a single dot size the split grows evenly with the level, so a ratio applied to the
    // amount shows up as the same ratio on the tone value.
    for (uint32_t l = 0; l < 256; ++l) c.groups[0].split[l][0] = l * 16;
    UseValues(true);
  }
  // Lays out the list header and its one item back to back. With false the header counts 0 items,
  // although the item's bytes still follow it.
  void UseValues(bool on) {
    const ParamList header{on ? 1 : 0, 0};
    const ParamItem item{kDensityItemValuesId, 0, values.data()};
    list.assign(sizeof header + sizeof item, 0);
    std::memcpy(list.data(), &header, sizeof header);
    std::memcpy(list.data() + sizeof header, &item, sizeof item);
    s.sep.paramList = reinterpret_cast<const ParamList*>(list.data());
  }
  uint32_t Tone(int slot, uint32_t v) const { return record->inkCurves.slots[slot].tone[v]; }
};

// The defaults match the ink set, the ink set text and the Micro text that Separation sets, so the
// plain call leads to a correction. Another ink set or a Micro value of 255 ends the chain after
// this block.
std::vector<uint8_t> Hlc(uint8_t microValue = 0x00, uint8_t inkSet = 9) {
  return fixtures::HlcBlock({fixtures::HlcLayout(2, 1, 1), fixtures::HlcVersionBytes(), fixtures::HlcDotSizeList(1),
                             fixtures::HlcSelection(inkSet, "CMYK8", {{1, {0}}, {2, {1}}}),
                             fixtures::HlcMicroValues({{"M1", microValue}}), fixtures::HlcEnd()});
}

// Ink 1 at rank 40 deposits 1.25 x nominal, ink 2 at rank 60 0.75 x: a
// line through (40, 1.25) and (60, 0.75).
std::vector<uint8_t> Ratios() {
  // By the reader's rule of n / 256 + 0.5, the ratio 1.25 corresponds to a stored 192 and 0.75 to
  // 64. Both inks share the line, so their different corrections come only from their measured
  // ranks, 40 and 60.
  const std::vector<uint16_t> line = {40, fixtures::StoredRatio(1.25), 60, fixtures::StoredRatio(0.75)};
  return fixtures::CalibrationBlock(1, 1, {{1, {line}}, {2, {line}}});
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t n) {
  bytes.resize(n);
  return bytes;
}

// Entry i of steps and of next belong to the same resource. Both can be shorter than the list of
// resources, because the walk stops once the chain asks for nothing more.
struct Walk {
  uint32_t load = 0;
  int32_t first = 0;
  std::vector<uint32_t> steps;
  std::vector<int32_t> next;
};

// Feeds the resources in the given order whatever id the chain asks for; tests compare first and
// next to check the ids.
Walk WalkChain(Separation& sep, const std::vector<std::vector<uint8_t>>& resources) {
  Walk w;
  CalibrationChain* chain = nullptr;
  w.load = LoadCalibration(sep.s, &w.first, &chain);
  int32_t next = w.first;
  for (const auto& r : resources) {
    // The chain may end early or never start, and the remaining resources are then left unused.
    if (next == -1) break;
    std::vector<uint8_t> exact(r.begin(), r.end());
    w.steps.push_back(CalibrationChainStep(chain, exact.data(), exact.size(), &next));
    w.next.push_back(next);
    // Ending the chain again would release it twice; a null chain ends with 0, so the check below
    // holds in both cases.
    if (w.steps.back() != 0) chain = nullptr;  // a failing step has released it
  }
  EXPECT_EQ(EndCalibrationChain(chain), 0u);
  return w;
}

TEST(CalibrationChain, TheDensityRouteCorrectsEachInkOfTheSelection) {
  common::FailPointMemory memory;
  // The override is in place before the chain allocates anything, so the live count at the end
  // covers the whole walk.
  common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
  Separation sep;
  // 7 is neither of the values the chain is expected to leave, so the 1 found later must have been
  // written by the walk.
  sep.record->calibrated = 7;
  const Walk w = WalkChain(sep, {Hlc(), Ratios()});
  EXPECT_EQ(w.load, 0u);
  EXPECT_EQ(w.first, 991);
  // The CalibrationBlock's code id counts from the calibration base like the row's other ids.
  EXPECT_EQ(w.next, (std::vector<int32_t>{2030, -1}));
  EXPECT_EQ(w.steps, (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(sep.record->calibrated, 1u);
  // Amount = 255 x 16 x position x ratio, so ink 1's value v moves to
  // 1.25 v (capped at 255), ink 2's to 0.75 v.
  EXPECT_EQ(sep.Tone(0, 100), 125u * 256);
  // 240 x 1.25 would be 300, so the result stops at 255 x 256 = 65280.
  EXPECT_EQ(sep.Tone(0, 240), 65280u);
  EXPECT_EQ(sep.Tone(1, 100), 75u * 256);
  // 3 x 0.75 is 2.25, and the quarter is 64 of 256, so this checks that the fraction survives.
  EXPECT_EQ(sep.Tone(1, 3), 2u * 256 + 64);
  EXPECT_EQ(memory.live, 0);
}

// The rows cover three outcomes: nothing is started (load 0, first -1), the first resource is read
// and ends the chain (load 0, first 991), or the caller's items are refused with 512. The tone
// curves must come out unchanged in each.
TEST(CalibrationChain, CasesThatEndWithoutACorrection) {
  struct Row {
    const char* name;
    void (*change)(Separation&);
    std::vector<uint8_t> hlc;
    uint32_t load;
    int32_t first;
  } rows[] = {
      {"no INK-ID", [](Separation& s) { s.s.calibrationId = kNoCodeId; }, Hlc(), 0, -1},
      {"no INK-ID with a base of 1000 or more", [](Separation& s) {
         s.s.calibrationId = kNoCodeId;
         // A base this large must not make the missing id look like a usable resource id.
         s.s.calibrationBase = 5000;
       }, Hlc(), 0, -1},
      {"every measured value 0", [](Separation& s) { s.values = fixtures::DensityValuesItem({0, 0}); s.UseValues(true); },
       Hlc(), 0, -1},
      {"Micro marked 255", [](Separation&) {}, Hlc(255), 0, 991},
      {"no selection for this ink set", [](Separation&) {}, Hlc(0, 1), 0, 991},
      {"empty Micro text", [](Separation& s) { s.s.microText[0] = 0; }, Hlc(), 512, -1},
      {"a Micro text of 16 characters", [](Separation& s) { std::memset(s.s.microText, 'M', 16); }, Hlc(), 512, -1},
      {"no measured values", [](Separation& s) { s.values = fixtures::DensityValuesItem({}); s.UseValues(true); }, Hlc(),
       512, -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    common::FailPointMemory memory;
    common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
    Separation sep;
    r.change(sep);
    // The marker 7 lets the check below tell a written 0 from a flag nobody touched.
    sep.record->calibrated = 7;
    const Walk w = WalkChain(sep, {r.hlc, Ratios()});
    EXPECT_EQ(w.load, r.load);
    EXPECT_EQ(w.first, r.first);
    // Only these rows reach a step. It succeeds, asks for nothing more and clears the calibrated
    // flag, and the ratios are never fed.
    if (r.first == 991) {
      EXPECT_EQ(w.steps, (std::vector<uint32_t>{0}));
      EXPECT_EQ(w.next, (std::vector<int32_t>{-1}));
      EXPECT_EQ(sep.record->calibrated, 0u);
    }
    EXPECT_EQ(sep.Tone(0, 100), 100u * 256);
    EXPECT_EQ(memory.live, 0);
  }
}

TEST(CalibrationChain, WrongDataFailsTheStepWith768AndReleasesTheChain) {
  // The layout has 2 slots x 1 group x 1 dot size and so takes two values; the third makes them
  // misfit.
  const std::vector<uint8_t> threeValues = fixtures::DensityValuesItem({40, 60, 50});
  struct Row {
    const char* name;
    std::vector<uint8_t> hlc, ratios;
    bool threeValues;
    // The position of 768 shows where the data was refused: alone it is the first block, after a 0
    // it is the CalibrationBlock, read when the first had already passed.
    std::vector<uint32_t> steps;
  } rows[] = {
      {"a wrong HlcBlock", Cut(Hlc(), 20), Ratios(), false, {768}},
      {"values that do not fit the layout", Hlc(), Ratios(), true, {768}},
      {"a wrong CalibrationBlock", Hlc(), Cut(Ratios(), 40), false,
       {0, 768}},
      {"a block with more dot sizes than the layout",
       Hlc(), fixtures::CalibrationBlock(1, 2, {{1, {{40, 100, 60, 120}, {40, 100, 60, 120}}}}), false, {0, 768}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    common::FailPointMemory memory;
    common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
    Separation sep;
    if (r.threeValues) {
      // The assignment can move the values to another buffer, so the list is rebuilt to point at
      // the new one.
      sep.values = threeValues;
      sep.UseValues(true);
    }
    const Walk w = WalkChain(sep, {r.hlc, r.ratios});
    EXPECT_EQ(w.steps, r.steps);
    EXPECT_EQ(w.next.back(), -1);
    // WalkChain drops its pointer after a failing step, so a count of 0 here shows that the step
    // released the chain itself.
    EXPECT_EQ(memory.live, 0);
  }
}

TEST(CalibrationChain, NullChainOrDataAndAllocationFailures) {
  // A start value other than -1 shows that the call itself writes the end marker, even when it
  // refuses its arguments.
  int32_t next = 5;
  const uint8_t byte = 0;
  EXPECT_EQ(CalibrationChainStep(nullptr, &byte, 1, &next), 512u);
  EXPECT_EQ(next, -1);
  EXPECT_EQ(EndCalibrationChain(nullptr), 0u);
  {
    common::FailPointMemory memory;
    common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
    Separation sep;
    CalibrationChain* chain = nullptr;
    ASSERT_EQ(LoadCalibration(sep.s, &next, &chain), 0u);
    next = 5;
    // Null data on a running chain counts as a failing step. It releases the chain, so no
    // EndCalibrationChain call follows, and the live count must already be 0.
    EXPECT_EQ(CalibrationChainStep(chain, nullptr, 0, &next), 512u);
    EXPECT_EQ(next, -1);
    EXPECT_EQ(memory.live, 0);
  }
  // The two passes separate the codes: 257 when the allocation fails, 258 when the lock does. In
  // both the caller gets a null chain and -1, so it has nothing to end.
  for (int lock = 0; lock <= 1; ++lock) {
    common::FailPointMemory memory;
    (lock ? memory.failLock : memory.failAllocation) = 1;
    common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
    Separation sep;
    CalibrationChain* chain = nullptr;
    EXPECT_EQ(LoadCalibration(sep.s, &next, &chain), lock ? 258u : 257u);
    EXPECT_EQ(chain, nullptr);
    EXPECT_EQ(next, -1);
  }
}

}  // namespace
}  // namespace dithra
