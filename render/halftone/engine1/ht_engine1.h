// The first halftone engine: copies of the configuration and of the
// separations' parameter records, its buffers and the work block built by
// its two load steps, and the band driver chosen for the page.
#pragma once

#include <cstdint>

#include "render/halftone/engine1/kernels/band/work_block.h"
#include "render/halftone/engine1/kernels/drivers/band_drivers.h"
#include "render/halftone/lut_records/ht_param_record.h"
#include "render/halftone/support/memory.h"
#include "render/halftone/support/records.h"

namespace dithra {

constexpr int32_t kEngineBufferSlots = 20;

// What each buffer slot holds; the other slots stay empty.
enum EngineBufferSlot : int32_t {
  kSlotWork = 0,        // the HtEngine1Work
  kSlotInkTables = 1,   // ink tables A and B
  kSlotErrorLines = 2,  // sixteen error lines with their margins
  kSlotMatrix = 3,      // the threshold-matrix cells
  kSlotLevels = 4,      // the detail bitmap and the eight level arrays
  kSlotHtData = 5,      // the exported table block
};

constexpr uint64_t kInkTableBytes = 2097156;  // 64^3 nodes of up to 8 bytes, plus one word
constexpr int32_t kReadyOneBit = 8;
constexpr int32_t kReadyTwoBit = 7;

struct HtEngine1 {
  HtConfig config;
  HtParamRecord record1;
  HtParamRecord record2;  // with one separation a copy of record1 after loading
  SizedBuffer buffers[kEngineBufferSlots];
  HtEngine1Work* work;
  uint32_t recordCount;
  uint32_t loadCalls;
  int32_t readyCode;
  MemBlock block;
  BandDriver driver;        // chosen once by load step 1
  uint32_t htDataSize;      // length of the exported block once it is built
};

// Creates the engine from the configuration and one or two records
// (records[1] null for one): 0, 512 for a configuration it cannot serve,
// 257 / 258. *firstId = record1's HT id.
uint32_t CreateHtEngine1(const HtConfig& config, const HtParamRecord* const records[2], int32_t* firstId,
                         HtEngine1** out);

// One resource of the engine's chain (`size` bytes): load step 1, then step 2.
uint32_t LoadHtEngine1Stage(HtEngine1& e, const uint8_t* data, size_t size, int32_t* nextId);

// One band as `Halftone` received it: the record goes into the work block
// and the page's driver runs on it.
uint32_t HtEngine1Band(HtEngine1& e, const BandArgs& band);

// Reseeds the noise and breaks the line sequence: 0; 768 when the engine
// never loaded (no work block).
uint32_t HtEngine1PageEnd(HtEngine1& e);
// Bytes of the buffer slots in use.
uint64_t HtEngine1WorkSize(const HtEngine1& e);
// Releases every buffer, then the object: 0, 259 or 260 (the first failure). Null: 0.
uint32_t DestroyHtEngine1(HtEngine1* e);

// The band rules: 0 or 512.
uint32_t ValidateBand(const HtEngine1Work& w);

// The driver of the page for output depth, ratio code and ink count.
BandDriver ChooseBandDriver(uint32_t outBits, uint32_t ratioCode, int32_t inkCount);

// The table export: the block in buffer slot 5 and its length; null with
// *outSize 0 on any failure. Asked twice, it gives the same block.
const uint8_t* BuildHtDataBlock(HtEngine1* e, uint32_t* outSize);

}  // namespace dithra
