// A second engine in a test: failing memory, a separation record with
// recognisable curves, and a configuration to vary before the engine is made.
#pragma once

#include <cstring>
#include <memory>

#include "common/platform/global_memory.h"
#include "render/halftone/engine2/ht_engine2.h"
#include "render/halftone/support/result_codes.h"

namespace dithra_test {

struct Engine2World {
  Engine2World() : record(new dithra::Mode7ParamRecord()), use(common::MemorySeam(), memory) {
    *record = dithra::Mode7ParamRecord{};
    for (size_t i = 0; i < dithra::kInkCurveValues; ++i) record->ink.inkCurves[i] = static_cast<uint16_t>(i * 7);
    const uint32_t codes[8] = {1, 4, 2, 5, 3, 0, 7, 11};
    std::memcpy(record->ink.inkCodes, codes, sizeof codes);
    record->ink.smbId = 44;
    record->ink.ozarDither = 55;
    record->calibration.nextCodeId = 66;
    config.mode = 1;
    config.colourType = 1;
    config.inkSet = 9;
    config.resX = config.resY = 720;
    config.outBits = 2;
    config.maxWidth = 1000;
  }
  ~Engine2World() {
    if (engine) dithra::DestroyHtEngine2(engine);
  }
  uint32_t Open(const dithra::Mode7ParamRecord* second = nullptr) {
    const dithra::Mode7ParamRecord* records[2] = {record.get(), second};
    return dithra::OpenHtEngine2(config, records, &firstId, &engine);
  }
  // Opens and stands in for the loader's part that bands rely on.
  void Load() {
    ASSERT_EQ(Open(), dithra::kOk);
    engine->inkCount = 8;
  }

  std::unique_ptr<dithra::Mode7ParamRecord> record;
  common::FailPointMemory memory;
  common::SeamSlot<common::GlobalMemory>::Override use;
  dithra::HtConfig config{};
  dithra::HtEngine2* engine = nullptr;
  int32_t firstId = -7;
};

}  // namespace dithra_test
