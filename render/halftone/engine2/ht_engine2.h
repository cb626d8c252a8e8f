// The second halftone engine: eight inks, one kind-7 separation, 1 or 2 bits
// per pixel. One zero-filled block of fixed size holds its configuration,
// the copies it takes of the separation's record, the band in progress and
// twenty numbered buffer slots.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/api/halftone_library_api.h"
#include "render/halftone/engine2/ht2_tables.h"
#include "render/halftone/kernels/kernel_types.h"
#include "render/halftone/mode7/ht2_config.h"
#include "render/halftone/mode7/ink_param_record.h"
#include "render/halftone/support/memory.h"
#include "render/halftone/support/random_state.h"
#include "render/halftone/support/records.h"

namespace dithra {

constexpr uint64_t kHtEngine2Size = 21633200;
constexpr int kHt2Slots = 20;
constexpr size_t kInkCurveTableBytes = 4096;

// The buffer slots by number.
enum Ht2Slot : int {
  kHt2SlotErrorRows = 0,
  kHt2SlotMatrixCells = 1,
  kHt2SlotLineBuffers = 2,
  kHt2SlotInkCurves = 3,
  kHt2SlotHtData = 4,
  kHt2SlotHtDataWork = 5,
  kHt2SlotHtDataMatrix = 6,
};

struct HtEngine2;
// A band kernel, chosen once when the engine is made; it reads the band from the engine.
using Ht2Kernel = uint32_t (*)(HtEngine2& engine);

// The band of the current call, as Ht2Band stored it (a refused one too).
struct Ht2BandFields {
  uint8_t* const* inLines;  // the input line pair while a band runs
  uint8_t** outLines;
  uint32_t planeStride;
  uint32_t bitOffset;
  uint32_t width;
  uint32_t xStart;
  uint32_t xEnd;
  uint32_t lineCount;
  // Line numbers are taken unsigned: a line at 2^31 or beyond lies past
  // every vertical bound, never before the first.
  uint32_t lineY;
  uint32_t prevLineY;
};

struct HtEngine2 {
  Ht2Config config;
  const uint32_t* inkCodes;  // the separation's eight codes; it outlives the engine's use
  uint32_t ratioClass;       // 0 1:1, 1 2:1, 2 4:1, 3 1:2
  int32_t ozarDither;
  uint32_t inputFormat;
  uint32_t lineWidth;
  uint32_t configWord14;
  uint32_t outBits;
  int32_t interleaveCode;
  uint32_t mode;
  uint32_t inkCount;  // set by the loader
  uint32_t loadState;
  Ht2Kernel kernel;
  RandomState random;
  Ht2BandFields band;
  // Line buffers (slot 2): the mask block, then one line buffer per ink.
  uint8_t* maskBlock;
  uint8_t* lineBuffers[8];
  // Error rows (slot 0): rows 2i and 2i + 1 of ink slot i, 30 entries in.
  int32_t* errorBlock;
  uint64_t errorBlockBytes;
  int32_t* errorRows[8][2];
  uint16_t* inkCurveTable;  // slot 3
  // The five zones along a line (left edge, left ramp, body, right ramp,
  // right edge), rebuilt by every kernel call from lineWidth and edgeWidths.
  LineWindow edgeZones;
  SizedBuffer slots[kHt2Slots];
  CalibrationState calibration;
  Ht2Tables tables;
  MemBlock block;
};
static_assert(sizeof(HtEngine2) <= kHtEngine2Size, "the engine's parts fit its block");

// 0 with *engine and *firstCodeId = the record's SMB-ID; 768 a second
// record, a resolution ratio without a class, or no ink-curve table; 512
// a configuration the engine cannot serve; 257, 258. A failure leaves
// nothing allocated.
uint32_t OpenHtEngine2(const HtConfig& config, const Mode7ParamRecord* const records[2], int32_t* firstCodeId,
                       HtEngine2** engine);
uint32_t CreateHtEngine2(const Ht2Config& config, const Mode7ParamRecord& record, HtEngine2** engine);
uint32_t FillHtEngine2(HtEngine2& engine, const Ht2Config& config, const Mode7ParamRecord& record);
// The kernel for a depth and ratio class; bands the engine cannot serve get one that refuses them (512).
Ht2Kernel ChooseHt2Kernel(uint32_t outBits, uint32_t ratioClass);

uint32_t AllocHt2LineBuffers(HtEngine2& engine, int32_t lineWidth);
uint32_t AllocMatrixBuffer(HtEngine2& engine, int32_t w, int32_t h);
uint32_t AllocInkCurveTable(HtEngine2& engine);
// Frees one slot's block if it holds one: 0, 259 or 260 as below.
uint32_t ReleaseHt2Slot(HtEngine2& engine, int slot);
// 0; 259 when an unlock failed, else 260 when a free failed. Every block is
// freed even after a failure, so nothing is lost.
uint32_t ReleaseHt2Buffers(HtEngine2& engine);

// The band as the contract's record gives it (its two reserved fields are not read):
// 0, or 512 for the first test the band fails.
uint32_t CheckHt2Band(const HtEngine2& engine, const BandArgs& band);
// Stores the band, then tests it: 0 or the kernel's result; 512 band refused
// (its fields stay stored, and the next band takes its line as the previous one).
uint32_t Ht2Band(HtEngine2& engine, const BandArgs& band);
uint32_t Ht2PageEnd(HtEngine2& engine);
uint64_t Ht2WorkSize(const HtEngine2& engine);
// The engine's own resource chain: one call per resource (`size` bytes).
uint32_t Ht2StageEntry(HtEngine2& engine, const uint8_t* data, size_t size, int32_t* nextCodeId);
// The engine's tables as one block the engine owns; null (size 0) on any failure.
const uint8_t* Ht2GetHtData(HtEngine2& engine, uint32_t* size);
// 0; the buffers' release code; the unlock's failure; 0xFFFFFFFF when the free of the object fails.
uint32_t DestroyHtEngine2(HtEngine2* engine);

}  // namespace dithra
