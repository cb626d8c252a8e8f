/*
 * Walks the rank correction through its resources one at a time, as a small state machine kept in
 * RankCalibration. StartRankCalibration creates that state, installs identity tables in the
 * separation's record and asks for the map record. Each CalibrationStep call then takes the bytes
 * of the resource asked for last, stores what it needs and names the next id, until kChainEnd. The
 * mode and the selection version decide whether a second selection table, the ink curve block or
 * neither comes before the rank curves. FreeRankCalibration releases the state, while the tables
 * stay with the record.
 */
#include "render/halftone/calibration/rank_route.h"

#include "render/halftone/calibration/calibration_chain.h"
#include "render/halftone/calibration/level_ranks.h"
#include "render/halftone/calibration/rank_correction.h"
#include "render/halftone/icdata/cw_records.h"
#include "render/halftone/icdata/load_ic_data.h"
#include "render/halftone/selection/parse_selection_table.h"
#include "render/halftone/support/memory.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

constexpr int32_t kMapRecordId = 980;
constexpr int32_t kIcDataId = 990;
constexpr uint32_t kSecondSelectionOffset = 900;
constexpr int32_t kFullTableVersion = 500;
constexpr uint8_t kMapRecordEnd = 0xFE;
constexpr uint8_t kMapListEnd = 0xFF;

// The step names the resource that the next CalibrationStep call expects, so it has to change
// together with *nextId.
enum RankStep : uint32_t {
  kIdle = 0,
  kMapRecord = 1,
  kIcData = 2,
  kSecondSelection = 3,
  kInkCurveBlock = 4,
  kRankCurves = 10
};

int32_t Id(uint32_t id) { return static_cast<int32_t>(id); }
// A base of 2000 and an id of 30 give resource 2030.
uint32_t RankCurvesId(const LutSeparation& s) { return s.calibrationBase + s.calibrationId; }

// inkMap from the map record whose key is the caller's: 0, or 768 for a
// record of more than 20 values, a list that runs off the data, or a map
// value that names no measured ink.
uint32_t ReadMapRecords(RankCalibration& cal, const uint8_t* data, size_t size) {
  // Inks map to themselves unless a record with the caller's key says otherwise, so a list without
  // that key is no error.
  for (uint32_t i = 0; i < kRankInks; ++i) cal.inkMap[i] = static_cast<uint8_t>(i);
  size_t at = 0;
  for (;;) {
    if (at >= size) return kBadData;
    const uint8_t key = data[at++];
    // The list end is recognised only where a key is expected; inside a record the same byte is
    // read as a value.
    if (key == kMapListEnd) break;
    uint8_t values[kRankInks];
    uint32_t n = 0;
    for (;;) {
      if (at >= size) return kBadData;
      const uint8_t v = data[at++];
      if (v == kMapRecordEnd) break;
      // Checked before the store, so a full record passes and one value more is refused without
      // writing past the array.
      if (n == kRankInks) return kBadData;
      values[n++] = v;
    }
    // The scan goes on after a match, so the list is checked up to its end marker and a later
    // record with the same key overwrites the earlier one. For key 5, the bytes 05 02 00 01 FE FF
    // map inks 0, 1, 2 to 2, 0, 1.
    if (key != cal.cwKey) continue;
    for (uint32_t i = 0; i < n; ++i) cal.inkMap[i] = values[i];
  }
  // Only the positions of measured inks are checked: with four values, an entry there must be 0 to
  // 3.
  for (uint32_t i = 0; i < cal.cwValueCount && i < kRankInks; ++i) {
    if (cal.inkMap[i] >= cal.cwValueCount) return kBadData;
  }
  return kOk;
}

uint32_t AfterIcData(RankCalibration& cal, int32_t* nextId) {
  const LutSeparation& s = *cal.separation;
  if (!cal.convert && cal.reference.count != cal.cwValueCount) {
    cal.step = kIdle;  // the inks do not line up and nothing converts them: no correction
    *nextId = kChainEnd;
    return kOk;
  }
  // From this version on the rank curves' id follows from the separation itself; below it, the id
  // has to be looked up in a second selection table.
  const bool fullTable = s.selectionVersion >= kFullTableVersion;
  if (cal.mode == kRankSingle) {
    cal.step = fullTable ? kRankCurves : kSecondSelection;
    *nextId = Id(fullTable ? RankCurvesId(s) : s.calibrationBase + kSecondSelectionOffset);
    return kOk;
  }
  // The range test relies on the numeric order of the mode constants. These modes have no second
  // selection path, so they need the full table, and the record supplies the id of the ink curve
  // block.
  if (cal.mode < kRankDual || cal.mode > kRankSmbrate || !fullTable || !cal.paramRecord) return kBadData;
  cal.step = kInkCurveBlock;
  *nextId = Id(cal.paramRecord->nextId);
  return kOk;
}

}  // namespace

uint32_t LookupRankTableId(int32_t* nextId, const LutSeparation& s, const uint8_t* data, size_t size) {
  // The match runs on a copy, so the separation's own fields stay as they are.
  LutSeparation copy = s;
  uint32_t error = kOk;
  const uint32_t id = ParseSelectionTableLut(&copy, data, size, &error);
  if (error != kOk) return error;
  // A parser run without an error can still match no row, which shows as id 0; *nextId is written
  // only after both checks.
  if (id == 0) return kBadData;
  *nextId = Id(id);
  return kOk;
}

uint32_t StartRankCalibration(LutSeparation& s, int32_t* nextId, RankCalibration** out) {
  *nextId = kChainEnd;
  *out = nullptr;
  MemBlock block = nullptr;
  void* address = nullptr;
  uint32_t code = HtMemAllocLocked(sizeof(RankCalibration), 1, &block, &address);
  if (code != kOk) return code;
  auto* cal = static_cast<RankCalibration*>(address);
  *out = cal;
  // The state keeps the handle of the very block it lives in, which FreeRankCalibration needs
  // later.
  cal->ownBlock = block;
  cal->step = kIdle;
  cal->mode = kRankSingle;
  cal->separation = &s;
  if (ReadCwRecords(s, *cal) == 0 || ReadRankText(s, *cal) == 0) return kOk;  // nothing to correct
  // Installing tables over an existing block would lose the handle to it, so a record that already
  // has one is refused.
  if (!s.record || s.record->rankTableBlock) return kBadData;

  // A table for every ink position a rank row or a colour conversion can
  // name, each the identity until the rank curves replace it, so no table
  // is read unfilled.
  MemBlock tablesBlock = nullptr;
  void* tables = nullptr;
  code = HtMemAllocLocked(uint64_t{kRankTableCount} * 256, 0, &tablesBlock, &tables);
  if (code != kOk) return code;
  cal->inkTables = static_cast<uint8_t*>(tables);
  for (uint32_t t = 0; t < kRankTableCount; ++t) {
    for (uint32_t v = 0; v < 256; ++v) cal->inkTables[256 * t + v] = static_cast<uint8_t>(v);
  }
  // The record holds the handle of the tables, so they outlive the route's own state.
  s.record->rankTableBlock = tablesBlock;
  s.record->rankTable = tables;
  cal->paramRecord = s.record;
  // The step leaves kIdle only once everything is in place; after an early return a further
  // CalibrationStep call does nothing.
  cal->step = kMapRecord;
  *nextId = kMapRecordId;
  return kOk;
}

uint32_t CalibrationStep(RankCalibration* cal, const uint8_t* data, size_t size, int32_t* nextId) {
  *nextId = kChainEnd;
  if (!cal || !cal->separation) return kBadData;
  uint32_t code = kOk;
  switch (cal->step) {
    case kIdle:
      return kOk;
    case kMapRecord:
      if ((code = ReadMapRecords(*cal, data, size)) != kOk) return code;
      cal->step = kIcData;
      *nextId = kIcDataId;
      return kOk;
    case kIcData:
      // Whatever code the loader fails with, the caller sees 768.
      if (LoadIcData(*cal, data, size) != kOk) return kBadData;
      return AfterIcData(*cal, nextId);
    case kSecondSelection:
      if ((code = LookupRankTableId(nextId, *cal->separation, data, size)) != kOk) {
        *nextId = kChainEnd;
        return code;
      }
      cal->step = kRankCurves;
      return kOk;
    case kInkCurveBlock:
      // The level ranks must be filled before the rank curves arrive, because ApplyRankCorrection
      // reads them to choose its rows.
      if ((code = LoadLevelRanks(*cal, data, size)) != kOk) return code;
      cal->step = kRankCurves;
      *nextId = Id(RankCurvesId(*cal->separation));
      return kOk;
    // This is the kRankCurves step. It goes idle even when the correction fails, so the tables are
    // not applied a second time.
    default:
      if (!cal->paramRecord) return kBadData;
      code = ApplyRankCorrection(*cal->paramRecord, data, size, *cal, cal->mode);
      cal->step = kIdle;
      return code;
  }
}

uint32_t FreeRankCalibration(RankCalibration* cal) {
  if (!cal || !cal->ownBlock) return kOk;
  // The state itself lies in this block, so the pointer must not be used after the release.
  return HtMemRelease(cal->ownBlock);
}

}  // namespace dithra
