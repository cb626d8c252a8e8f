// A first engine in a test: failing memory, a small parameter record (a
// two-node RGB table, linear level curves), a configuration, and the two
// load steps run by hand with a matrix block from the fixture writer.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/platform/global_memory.h"
#include "render/halftone/engine1/ht_engine1.h"
#include "render/halftone/engine1/load_steps.h"
#include "render/halftone/support/result_codes.h"
#include "testing/fixtures/matrix_block/matrix_block_writer.h"

namespace dithra_test {

constexpr uint32_t kNoId = 0xFFFFFFFFu;

// A 2 x 2 x 2 table of `bytesPerNode` inks: ink k of node (r, g, b) = 255
// where the node's channel k % 3 is 0, else 0; ink 3 = 255 at black only.
inline std::vector<uint8_t> TwoNodeInkTable(uint32_t bytesPerNode) {
  std::vector<uint8_t> t;
  for (int32_t r = 0; r < 2; ++r) {
    for (int32_t g = 0; g < 2; ++g) {
      for (int32_t b = 0; b < 2; ++b) {
        const int32_t ch[3] = {r, g, b};
        for (uint32_t k = 0; k < bytesPerNode; ++k) {
          uint8_t v = k == 3 ? (r + g + b == 0 ? 255 : 0) : (ch[k % 3] == 0 ? 255 : 0);
          t.push_back(static_cast<uint8_t>(v ^ (k >= 4 ? 0x0F : 0)));
        }
      }
    }
  }
  return t;
}

class EngineWorld {
 public:
  // 4 inks (ink set 1) or 8 inks (ink set 9); 1 or 2 bits per dot.
  EngineWorld(int32_t inks, uint32_t outBits, uint32_t bytesPerNode = 0)
      : record_(new dithra::HtParamRecord()), use_(common::MemorySeam(), memory) {
    dithra::HtParamRecord& r = *record_;
    r.inkCount = bytesPerNode ? bytesPerNode : (inks == 8 ? 8 : 4);
    r.gridR = r.gridG = r.gridB = 2;
    r.gridW = 1;
    r.nodesR[1] = r.nodesG[1] = r.nodesB[1] = 255;
    r.blackStart = r.blackEnd = 100;
    inkTable_ = TwoNodeInkTable(r.inkCount);
    r.inkTable = inkTable_.data();
    r.htId = 600;
    r.rowValues[0] = kNoId;
    r.dotTableIds[0] = kNoId;
    r.dotTableIds[1] = r.dotTableIds[2] = kNoId;
    dithra::InkCurveSet& c = r.inkCurves;
    c.groupCount = 1;
    c.slotCount = 1;
    c.slots[0].code = dithra::kEveryOtherInk;
    c.slots[0].group = 0;
    for (uint32_t v = 0; v < 256; ++v) c.slots[0].tone[v] = v * 256;
    c.groups[0].maxValue = 4080;
    c.groups[0].dotCount = outBits == 2 ? 3 : 1;
    for (uint32_t l = 0; l < 256; ++l) {
      for (uint32_t d = 0; d < 3; ++d) c.groups[0].split[l][d] = l * (d + 1) * 4;
    }
    config.mode = 3;
    config.colourType = 1;
    config.inkSet = inks == 8 ? 9 : 1;
    config.resX = config.resY = 720;
    config.outBits = outBits;
    config.maxWidth = 1000;
    matrix.inkCount = inks;
    matrix.width = 8;
    matrix.height = 8;
    matrix.cell = [](int32_t x, int32_t y) { return static_cast<int16_t>((y * 8 + x) * 512); };
    for (int32_t i = 0; i < inks; ++i) matrix.offsets.push_back({static_cast<int16_t>(i), static_cast<int16_t>(-i)});
  }
  ~EngineWorld() { Destroy(); }

  dithra::HtParamRecord& record() { return *record_; }
  dithra::HtEngine1* engine() { return engine_; }
  dithra::HtEngine1Work& work() { return *engine_->work; }

  uint32_t Create(const dithra::HtParamRecord* second = nullptr) {
    const dithra::HtParamRecord* records[2] = {record_.get(), second};
    firstId = 0;
    return dithra::CreateHtEngine1(config, records, &firstId, &engine_);
  }
  uint32_t Step1() { return dithra::LoadHtEngine1Stage(*engine_, htIdData_, sizeof htIdData_, &nextId); }
  uint32_t Step2() {
    matrixBytes = fixtures::WriteMatrixBlock(matrix);
    return dithra::LoadHtEngine1Stage(*engine_, matrixBytes.data(), matrixBytes.size(), &nextId);
  }
  // Creation and both steps, each expected to succeed.
  void Load(const dithra::HtParamRecord* second = nullptr) {
    ASSERT_EQ(Create(second), 0u);
    ASSERT_EQ(Step1(), 0u);
    ASSERT_EQ(Step2(), 0u);
  }
  uint32_t Destroy() {
    uint32_t code = dithra::DestroyHtEngine1(engine_);
    engine_ = nullptr;
    return code;
  }

  common::FailPointMemory memory;
  dithra::HtConfig config{};
  fixtures::MatrixBlockSpec matrix;
  std::vector<uint8_t> matrixBytes;
  int32_t firstId = 0;
  int32_t nextId = 0;

 private:
  std::unique_ptr<dithra::HtParamRecord> record_;
  std::vector<uint8_t> inkTable_;
  common::SeamSlot<common::GlobalMemory>::Override use_;
  dithra::HtEngine1* engine_ = nullptr;
  uint8_t htIdData_[4] = {1, 2, 3, 4};
};

}  // namespace dithra_test
