/*
 * Drives the loading of a separation one resource at a time. LoadLutStage uses s.stage to pick the
 * reader for the bytes it is given, and that reader's stage function records the next stage and
 * writes the id to fetch next. The order is selection table, optional tables, colour table, ink
 * curves, then any number of calibration resources. When a stage answers -1, the finishing steps
 * run within the same call. The caller must pass the resources in the order requested, since the
 * data is interpreted by stage alone.
 */
#include "render/halftone/separation/lut_stage_machine.h"

#include "render/halftone/color_tables/auxiliary_tables.h"
#include "render/halftone/color_tables/color_table_parts.h"
#include "render/halftone/color_tables/header_color_table.h"
#include "render/halftone/color_tables/tagged_color_table.h"
#include "render/halftone/selection/parse_selection_table.h"
#include "render/halftone/separation/chain_end.h"
#include "render/halftone/support/memory.h"
#include "render/halftone/support/param_list.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

constexpr int32_t kEnd = -1;
constexpr uint8_t kTaggedVersion = '5';
constexpr uint32_t kMode3 = 3;

int32_t Id(uint32_t id) { return static_cast<int32_t>(id); }

// After the selection table (from 1) or an optional table (from 2..4): the
// next optional table the row names, else the colour table.
void ChooseNext(LutSeparation& s, int32_t from, int32_t* nextId) {
  // The from argument keeps the chain moving forward. From 1, with no table A or B but a gamma
  // table, the stage jumps to 4; from 4, only the profile and the colour table remain.
  if (from < 2 && s.clutAId != kNoCodeId) {
    uint32_t id = ChooseClutAId(s);
    // An id of 0 means the caller's items turn table A off, and the search goes on with table B.
    if (id != 0) {
      s.stage = 2;
      *nextId = Id(id);
      return;
    }
  }
  if (from < 3 && s.clutBId != kNoCodeId) {
    s.stage = 3;
    *nextId = Id(s.clutBId);
  } else if (from < 4 && s.gammaClutId != kNoCodeId) {
    s.stage = 4;
    *nextId = Id(s.gammaClutId);
  } else if (from < 5 && s.iccProfileId != kNoCodeId) {
    s.stage = 5;
    *nextId = Id(s.iccProfileId);
  } else {
    // The colour table is not optional, so its id is passed on without a test.
    s.stage = 6;
    *nextId = Id(s.colorTableId);
  }
}

uint32_t SelectionStage(LutSeparation& s, const uint8_t* data, size_t size, int32_t* nextId) {
  s.stage = 2;
  uint32_t error = kOk;
  const uint32_t result = ParseSelectionTableLut(&s, data, size, &error);
  // The parser reports failures through error; its return value is a number that is used below.
  if (error != kOk) return error;
  // Integer division drops the last three digits: 3217 gives 3000.
  s.calibrationBase = static_cast<uint32_t>(static_cast<int32_t>(result) / 1000 * 1000);
  if (result == 0) return kBadData;
  ChooseNext(s, 1, nextId);
  return kOk;
}

// Final pixel layout of the caller's lines: stride and the byte of each axis.
void SetPixelLayout(LutSeparation& s) {
  struct Layout {
    int16_t stride, r, g, b;
  };
  // The default pixel has four bytes with the axes in bytes 1 to 3; byte 0 belongs to no axis.
  Layout l{4, 1, 2, 3};
  switch (s.config.colourType) {
    case 1: l = {3, 0, 1, 2}; break;
    case 2: l = {3, 2, 1, 0}; break;
    case 7: l = {4, 0, 1, 2}; break;
    default: break;
  }
  s.pixelStride = l.stride;
  s.offsetR = l.r;
  s.offsetG = l.g;
  s.offsetB = l.b;
}

uint32_t ColorTableStage(LutSeparation& s, const LutReaders& readers, const uint8_t* data, size_t size,
                         int32_t* nextId) {
  s.stage = 7;
  // The version byte is at index 15, so at least 16 bytes are needed before it can be read.
  if (!data || size < 16) return kBadData;
  HtParamRecord& r = *s.record;
  uint32_t code = data[15] == kTaggedVersion ? ReadTaggedColorTable(&s, data, size)
                                             : ReadHeaderColorTable(&s, data, size);
  if (code != kOk) return code;
  code = HtMemRelease(s.icc.gridCopyBlock);
  // Cleared before the code is checked, so a later teardown cannot release the same handle again.
  s.icc.gridCopyBlock = nullptr;
  s.icc.gridCopy = nullptr;
  if (code != kOk) return code;
  if (s.icc.spaceKind != kIccNone) {
    void* copy = nullptr;
    // Computed after the table reader has run, so that the copy matches the grid now in the
    // record.
    const uint64_t bytes = uint64_t{static_cast<uint32_t>(r.gridR)} * static_cast<uint32_t>(r.gridG) *
                           static_cast<uint32_t>(r.gridB) * static_cast<uint32_t>(r.gridW) * r.inkCount;
    code = HtMemAllocLocked(bytes, 0, &s.icc.gridCopyBlock, &copy);
    if (code != kOk) return code;
    s.icc.gridCopy = static_cast<uint8_t*>(copy);
  }
  // These offsets hold only during the rebuild; SetPixelLayout replaces them at the end of the
  // stage.
  s.pixelStride = 4;  // the working layout of the rebuild steps
  s.offsetR = 1;
  s.offsetG = 2;
  s.offsetB = 3;
  if (s.iccProfileId != kNoCodeId && s.config.inkSet != 0) {
    // A loaded ICC table is applied directly; without one the grid nodes are used.
    code = s.icc.table ? readers.icc.ApplyIccTable(s) : readers.icc.UseIccGridNodes(s);
    if (code != kOk) return code;
  }
  if (s.iccProfileId != kNoCodeId && r.extraGray && s.icc.iptg[2] == 0) {
    if ((code = ReleaseExtraGray(r)) != kOk) return code;
  }
  // Tables of the four-axis version keep their grid as read. For the others, the kind 2 adjustment
  // comes before the resampling.
  if (s.tableVersion != kFourAxisVersion) {
    if (s.sep.kind == 2 && (code = readers.inkGrid.AdjustKind2Table(s)) != kOk) return code;
    if ((code = readers.inkGrid.ResampleInkGrid(s)) != kOk) return code;
  }
  // A caller's mode 0 is caught here too, because creation turned it into 3.
  if (r.htId >= 300 && r.htId <= 399 && s.config.modeOption < 2 && s.config.mode == kMode3) return kBadArgument;
  // Must follow the rebuild steps, which use the working layout, and come before the black ramp,
  // which is sampled with the final one.
  SetPixelLayout(s);
  *nextId = Id(s.nextAfterTableId);
  return kOk;
}

uint32_t StartCalibration(LutSeparation& s, const LutReaders& readers, int32_t* nextId) {
  HtParamRecord& r = *s.record;
  const void* item = FindParamItem(&s.sep, kCalibrationItemId);
  if (item) {
    // A calibration item from the caller replaces the chain of calibration resources. Result 0
    // marks the record calibrated and 3 is returned as a memory failure; other results end the
    // chain without error, uncalibrated.
    const uint32_t result = readers.calibration.ApplyCalibrationItem(r.inkCurves, static_cast<const common::FileItemData*>(item));
    r.calibrated = result == 0 ? 1u : 0u;
    if (result == 3) return kCalibrationMemory;
    *nextId = kEnd;
    s.calibrationChain = nullptr;
    return kOk;
  }
  r.calibrated = 0;
  uint32_t code = readers.calibration.LoadCalibration(s, nextId, &s.calibrationChain);
  if (code != kOk) *nextId = kEnd;
  return code;
}

uint32_t InkCurveStage(LutSeparation& s, const LutReaders& readers, const uint8_t* data, size_t size,
                       int32_t* nextId) {
  // From 8 upwards, each further resource goes to CalibrationStage.
  s.stage = 8;
  InkCurveSet& curves = s.record->inkCurves;
  uint32_t code = readers.inkCurves.ReadInkCurves(curves, data, size);
  if (code != kOk) return code;
  // This call and the next signal failure with 0, the reverse of the result codes used elsewhere.
  if (readers.inkCurves.FoldSmallDotCurves(curves, s.config.outBits) == 0) return kBadData;
  if (readers.inkCurves.RemapInkCurves(curves, static_cast<int32_t>(s.config.inkSet)) == 0) return kBadData;
  return StartCalibration(s, readers, nextId);
}

uint32_t CalibrationStage(LutSeparation& s, const LutReaders& readers, const uint8_t* data, size_t size,
                          int32_t* nextId) {
  // Only counts the resources; the dispatch treats every stage from 8 on alike.
  ++s.stage;
  uint32_t code = readers.calibration.CalibrationChainStep(s.calibrationChain, data, size, nextId);
  if (code != kOk) {
    s.calibrationChain = nullptr;  // a failing step has released it
    return code;
  }
  if (*nextId != kEnd) return kOk;
  CalibrationChain* chain = s.calibrationChain;
  // The object gives up the chain before ending it, so a failure here cannot make the teardown end
  // it a second time.
  s.calibrationChain = nullptr;
  return readers.calibration.EndCalibrationChain(chain);
}

uint32_t RunStage(LutSeparation& s, const LutReaders& readers, const uint8_t* data, size_t size, int32_t* nextId) {
  uint32_t code = kOk;
  switch (s.stage) {
    case 1:
      return SelectionStage(s, data, size, nextId);
    case 2:
    case 3:
      code = ReadClutBlock(&s, data, size, s.stage == 2 ? s.clutA.clut : s.clutB.clut);
      // ChooseNext takes the stage by value, because it overwrites s.stage while choosing. A
      // failed read leaves the stage unchanged.
      if (code == kOk) ChooseNext(s, s.stage, nextId);
      return code;
    case 4:
      code = ReadGammaClut(&s, data, size);
      if (code == kOk) ChooseNext(s, 4, nextId);
      return code;
    case 5:
      code = readers.icc.ReadIccProfile(s, data, size);
      if (code == kOk) ChooseNext(s, 5, nextId);
      return code;
    case 6:
      return ColorTableStage(s, readers, data, size, nextId);
    case 7:
      return InkCurveStage(s, readers, data, size, nextId);
    default:
      return s.stage >= 8 ? CalibrationStage(s, readers, data, size, nextId) : kBadData;
  }
}

}  // namespace

// Table A needs a non-zero table choice and an area choice. With clutAId 500 and areaOffsets[1]
// 20, an area byte of 2 gives 520; bytes other than 2 and 3 use areaOffsets[0]. The base id itself
// is not changed by the offset.
uint32_t ChooseClutAId(LutSeparation& s) {
  const void* table = FindParamItem(&s.sep, kTableChoiceItemId);
  const void* area = FindParamItem(&s.sep, kAreaChoiceItemId);
  if (!table || *static_cast<const uint8_t*>(table) == 0 || !area) {
    s.clutAId = kNoCodeId;
    return 0;
  }
  const uint8_t choice = *static_cast<const uint8_t*>(area);
  const uint32_t offset = choice == 2 ? s.areaOffsets[1] : choice == 3 ? s.areaOffsets[2] : s.areaOffsets[0];
  const uint32_t id = s.clutAId + offset;
  if (id == 0) s.clutAId = kNoCodeId;  // an answer of 0 loads nothing, so nothing may be used
  return id;
}

uint32_t LoadLutStage(LutSeparation* s, const LutReaders& readers, const uint8_t* data, size_t size,
                      int32_t* nextId) {
  if (!s || !s->record) return kBadData;
  // Stage 0 reads no data and only asks for id 0. CreateLutSeparation already leaves the object at
  // stage 1.
  if (s->stage == 0) {
    s->stage = 1;
    *nextId = 0;
    return kOk;
  }
  uint32_t code = RunStage(*s, readers, data, size, nextId);
  if (code != kOk) return code;
  // A code from the finishing steps can come back with *nextId at -1, so the caller has to check
  // the result as well as the id.
  return *nextId == kEnd ? FinishLutChain(*s, readers.inkGrid) : kOk;
}

}  // namespace dithra
