// Load step 1: the work block and its buffers, the ratio code, the ink
// tables resampled onto the engine's grid and packed, the level scale, the
// diffusion thresholds, the band driver and the id of the dot-table resource.
#include <cstring>

#include "render/halftone/engine1/load_steps.h"
#include "render/halftone/levels/ink_table_3d.h"
#include "render/halftone/levels/level_curve.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

constexpr uint32_t kModeFlags[2][kPlaneCount] = {{0, 1, 0, 0, 1, 1, 1, 0}, {1, 1, 1, 0, 0, 0, 1, 0}};

uint32_t AllocSlot(HtEngine1& e, int32_t slot, uint64_t size, uint32_t zeroFill = 1) {
  return AllocSizedBuffer(&e.buffers[slot], size, zeroFill);
}

uint32_t SetUpWorkBlock(HtEngine1& e) {
  uint32_t code = AllocSlot(e, kSlotWork, kHtEngine1WorkSize);
  if (code != kOk) return code;
  HtEngine1Work& w = *static_cast<HtEngine1Work*>(e.buffers[kSlotWork].data);
  e.work = &w;
  const HtConfig& c = e.config;
  w.maxWidth = c.maxWidth;
  w.extra56 = c.extra56;
  w.interleaveCode = c.interleaveCode;
  w.dualOutput = c.dualOutput;
  w.outBits = c.outBits;
  w.mode = c.mode;
  w.colourType = c.colourType;
  w.gridInkCount = e.record1.inkCount;
  for (int32_t k = 0; k < kPlaneCount; ++k) w.inkFlags[k] = c.mode == 1 ? kModeFlags[c.modeOption == 1][k] : 0;

  // The resampling writes each table's nodes whole; ResampleRecord clears
  // the rest, so the block is not zero-filled first.
  code = AllocSlot(e, kSlotInkTables, e.recordCount * kInkTableBytes, 0);
  if (code != kOk) return code;
  uint8_t* tables = static_cast<uint8_t*>(e.buffers[kSlotInkTables].data);
  w.inkTables[0] = reinterpret_cast<uint32_t*>(tables);
  w.inkTables[1] = reinterpret_cast<uint32_t*>(tables + (e.recordCount == 2 ? kInkTableBytes : 0));

  const uint64_t e4 = ErrorLineEntries(c.maxWidth);
  code = AllocSlot(e, kSlotErrorLines, 64 * e4);
  if (code != kOk) return code;
  int32_t* base = static_cast<int32_t*>(e.buffers[kSlotErrorLines].data);
  w.errorLineBase = base;
  w.errorLineBytes = static_cast<uint32_t>(64 * e4);
  for (int32_t k = 0; k < kErrorLineCount; ++k) w.errorLine[k] = base + k * e4 + kErrorLineMargin;

  const uint64_t a = LevelArrayBytes(c.maxWidth), b = DetailBitmapBytes(c.maxWidth);
  code = AllocSlot(e, kSlotLevels, b + kPlaneCount * a);
  if (code != kOk) return code;
  uint8_t* levels = static_cast<uint8_t*>(e.buffers[kSlotLevels].data);
  w.detailBitmap = reinterpret_cast<uint32_t*>(levels);
  for (int32_t k = 0; k < kPlaneCount; ++k) w.levelArrays[k] = reinterpret_cast<uint32_t*>(levels + b + k * a);
  return kOk;
}

// Resamples `record` onto the engine's 64-level grid into `table`; the
// record copy then describes that grid.
uint32_t ResampleRecord(HtEngine1Work& w, HtParamRecord& record, uint8_t* table) {
  uint32_t code = BuildGridIndex(&w.gridIndex, record);
  if (code != kOk) return code;
  record.gridR = record.gridG = record.gridB = static_cast<int32_t>(kInkTableLevelCount);
  std::memcpy(record.nodesR, kInkTableLevels, kInkTableLevelCount);
  std::memcpy(record.nodesG, kInkTableLevels, kInkTableLevelCount);
  std::memcpy(record.nodesB, kInkTableLevels, kInkTableLevelCount);
  code = BuildInkTable3D(table, kInkTableBytes, record, w.gridIndex, kInkTableLevels);
  if (code != kOk) return code;
  const uint64_t written = uint64_t{kInkTableLevelCount} * kInkTableLevelCount * kInkTableLevelCount * record.inkCount;
  std::memset(table + written, 0, static_cast<size_t>(kInkTableBytes - written));
  return kOk;
}

}  // namespace

uint32_t RatioCodeOf(uint32_t resX, uint32_t resY) {
  const uint64_t x = resX, y = resY;
  if (x == y) return 0;
  if (x == 2 * y) return 2;
  if (x == 4 * y) return 3;
  if (2 * x == y) return 1;
  if (x == 3 * y) return 4;
  return 5;
}

int32_t EngineInkCount(uint32_t inkSet) {
  switch (inkSet) {
    case 1:
    case 5:
      return 4;
    case 3:
      return 6;
    case 4:
    case 6:
    case 7:
      return 7;
    case 9:
      return 8;
    default:
      return -1;
  }
}

int32_t LevelScaleAt(const uint8_t nodes[kInkTableLevelCount], int32_t v) {
  for (int32_t j = 0; j < static_cast<int32_t>(kInkTableLevelCount); ++j) {
    if (nodes[j] == v) return 256 * j;
    if (nodes[j] > v) return 256 * j + (v - nodes[j]) * 255 / (nodes[j] - nodes[j - 1]);
  }
  return 256 * (static_cast<int32_t>(kInkTableLevelCount) - 1);
}

uint32_t LoadStep1(HtEngine1& e, int32_t* nextId) {
  uint32_t code = SetUpWorkBlock(e);
  if (code != kOk) return code;
  HtEngine1Work& w = *e.work;

  w.ratioCode = RatioCodeOf(e.config.resX, e.config.resY);
  if (w.ratioCode > 4) return kBadData;
  w.inkCount = EngineInkCount(e.config.inkSet);
  if (w.inkCount < 0) return kBadData;

  uint8_t* tables = static_cast<uint8_t*>(e.buffers[kSlotInkTables].data);
  code = ResampleRecord(w, e.record1, tables);
  if (code != kOk) return code;
  if (e.recordCount == 2) {
    code = ResampleRecord(w, e.record2, tables + kInkTableBytes);
    if (code != kOk) return code;
  } else {
    std::memcpy(&e.record2, &e.record1, sizeof(HtParamRecord));
  }
  for (uint32_t t = 0; t < e.recordCount; ++t) {
    code = PackInkTable(tables + t * kInkTableBytes, w.gridInkCount, w.inkCount);
    if (code != kOk) return code;
  }

  // The kernels read grid nodes at (position + noise) >> 8 with positions in
  // 0..63 x 256 and noise below 256.
  for (int32_t v = 0; v < 256; ++v) {
    w.levelScale[v] = LevelScaleAt(e.record1.nodesR, v);
    if (w.levelScale[v] < 0 || w.levelScale[v] > 63 * 256) return kBadData;
  }
  BuildLevelCurve(w.ratioCode, w.outBits, w.thresholds);
  e.driver = ChooseBandDriver(w.outBits, w.ratioCode, w.inkCount);

  const int32_t explicitId = static_cast<int32_t>(e.record1.dotTableIds[0]);
  static constexpr int32_t kDefaultDotTableIds[5] = {701, 704, 702, 703, -1};
  const int32_t id = explicitId != -1 ? explicitId : kDefaultDotTableIds[w.ratioCode];
  // Without a dot-table id (ratio code 4 has no default) the chain reads
  // the same resource again for step 2, whose matrix reader judges it. Such
  // a mode still initialises, so its tables can be exported; its bands are
  // refused by the band rules.
  if (id >= 0) *nextId = id;
  return kOk;
}

}  // namespace dithra
