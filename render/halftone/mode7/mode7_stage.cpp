/*
 * Runs the separation's chain, one resource per call: selection table, parameter block,
 * ink-configuration text, dot tables, abwp block. Mode7Stage picks the reader by s.stage, and the
 * reader hands back the id of the resource to pass in next, or -1 at the end. Later steps rely on
 * earlier ones: the configuration text, for one, is matched against the ink-set text from the
 * selection. A reader's failure leaves the stage and *nextCodeId as they were, while a finished
 * chain has its ink curves scaled and packed.
 */
#include "render/halftone/mode7/mode7_stage.h"

#include <cstring>

#include "common/byte_reader.h"
#include "render/halftone/mode7/tagged_param_block.h"
#include "render/halftone/support/block_fields.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

constexpr int32_t kMaxCurveValue = 65280;
constexpr int32_t kUnitDensity = 1024;
constexpr uint32_t kPlaneCodes[8] = {1, 4, 2, 5, 3, 0, 7, 11};
constexpr uint32_t kPackedOrder[8] = {2, 1, 0, 3, 5, 4, 11, 7};

uint32_t ReadSelection(Mode7Separation& s, const uint8_t* data, size_t size, int32_t* next) {
  const SelectionJob job{static_cast<int32_t>(s.config.mode), s.docTypeKey, s.mediaKey, s.subTypeKey,
                         static_cast<int32_t>(s.config.hRes), static_cast<int32_t>(s.config.vRes),
                         static_cast<int32_t>(s.config.outBits)};
  SelectionChoice choice{};
  uint32_t code = ParseSelectionTable7(data, size, job, &s.selection, &choice);
  // The version is stored even when the table is refused; the choice is copied only after success.
  s.selectionVersion = s.selection.version;
  if (code != kOk) return code;
  s.cmmId = choice.cmmId;
  s.inkId = choice.inkId;
  s.smbId = choice.smbId;
  s.ozarDither = choice.ozarDither;
  std::memcpy(s.inkSetText, choice.inkSet, sizeof s.inkSetText);
  std::memcpy(s.microText, choice.micro, sizeof s.microText);
  s.record.ink.smbId = choice.smbId;
  s.record.ink.ozarDither = choice.ozarDither;
  ResetCalibrationState(s.record.calibration, s.inkId);
  *next = s.cmmId;
  return kOk;
}

uint32_t ReadParameters(Mode7Separation& s, Mode7Workers& workers, const uint8_t* data, size_t size, int32_t* next) {
  uint32_t code = ReadTaggedParamBlock(data, size, s.record.ink);
  if (code != kOk) return code;
  code = workers.ReadParamItems(s, next);
  if (code != kOk) return code;
  // Runs last, because it is given the ink record that the tagged block has just been read into.
  return BuildToneCurve(s.tone, s.toneRamp, s.record.ink);
}

uint32_t ReadIcData(Mode7Separation& s, const uint8_t* data, size_t size, int32_t* next) {
  const IcDataJob job{static_cast<int32_t>(s.config.inkSet), s.inkSetText, static_cast<int32_t>(s.config.hRes),
                      static_cast<int32_t>(s.config.vRes)};
  uint32_t code = ParseIcData7(data, size, job, &s.icData);
  if (code != kOk) return code;
  *next = s.smbId;
  return kOk;
}

uint32_t ReadDotTables(Mode7Separation& s, Mode7Workers& workers, const uint8_t* data, size_t size, int32_t* next) {
  const BlockFields block(data, size);
  // The version word sits at bytes 8 to 11, so twelve bytes must exist before it is read.
  if (!block.Has(0, 12)) return kBadData;
  uint32_t code;
  switch (block.LoadU32LE(8)) {
    case 3:
      code = workers.ReadDotTablesV3(s, data, size);
      break;
    case 4:
      code = workers.ReadDotTablesV4(s, data, size);
      break;
    default:
      return kBadData;
  }
  if (code != kOk) return code;
  *next = s.inkId;
  return kOk;
}

uint32_t ReadAbwpBlock(Mode7Separation& s, Mode7Workers& workers, const uint8_t* data, size_t size, int32_t* next) {
  constexpr uint64_t kKeysAt = 6;  // after the tag and the key count
  const BlockFields block(data, size);
  if (!block.Has(0, kKeysAt) || std::memcmp(block.At(0), "abwp", 4) != 0) return kBadData;
  const int32_t count = block.LoadI16LE(4);
  if (count < 0) return kBadData;
  // Keys take two bytes each: a count of 8 gives 16 key bytes, so the columns start at offset 22
  // and take all that is left. The count comes from 16 bits, so the product cannot overflow.
  const uint64_t keyBytes = 2 * static_cast<uint64_t>(count);
  if (!block.Has(kKeysAt, keyBytes)) return kBadData;
  const uint64_t columnsAt = kKeysAt + keyBytes;
  const AbwpBlock abwp{BlockFields(block.At(kKeysAt), keyBytes),
                       BlockFields(block.At(columnsAt), block.size() - columnsAt)};
  uint32_t code = workers.LoadAbwpBlock(s, abwp);
  if (code != kOk) return code;
  *next = -1;
  return kOk;
}

}  // namespace

void ResetCalibrationState(CalibrationState& state, int32_t inkId) {
  // Bytes of 0xFF make each int32_t in these three arrays -1.
  std::memset(state.values, 0xFF, sizeof state.values);
  std::memset(state.requests, 0xFF, sizeof state.requests);
  std::memset(state.grid, 0xFF, sizeof state.grid);
  state.nextCodeId = inkId;
}

// Reorders the eight values of each level in place, from the record's ink order to kPackedOrder.
// With inkCodes {0, 1, 2, 3, 4, 5, 7, 11}, column becomes {2, 1, 0, 3, 5, 4, 7, 6}. inkCodes
// itself is not changed, so a second call would shuffle the curves again.
uint32_t PackInkCurves(InkParamRecord& r) {
  if (r.inkCount != kMode7Inks) return kBadData;
  // kPlaneCodes and kPackedOrder hold the same eight codes, so once this loop passes, no column
  // below can be -1.
  for (uint32_t code : kPlaneCodes) {
    if (FindInkSlot(r, code) < 0) return kBadData;
  }
  // Curves without levels are left as they are.
  if (r.levelCount < 1) return kOk;
  int32_t column[8];
  for (int i = 0; i < 8; ++i) column[i] = FindInkSlot(r, kPackedOrder[i]);
  for (int32_t j = 0; j < r.levelCount; ++j) {
    uint16_t* row = r.inkCurves + j * kMode7Inks;
    // The row is gathered here first, because writing straight into it would overwrite values
    // still to be moved.
    uint16_t packed[8];
    for (int i = 0; i < 8; ++i) packed[i] = row[column[i]];
    for (int i = 0; i < 8; ++i) common::StoreU16LE(reinterpret_cast<uint8_t*>(row + i), packed[i]);
  }
  return kOk;
}

uint32_t FinishMode7Separation(Mode7Separation& s) {
  InkParamRecord& r = s.record.ink;
  const size_t values = (r.inkCount > 0 ? static_cast<size_t>(r.inkCount) : 0) *
                        (r.levelCount > 0 ? static_cast<size_t>(r.levelCount) : 0);
  for (size_t i = 0; i < values && i < kInkCurveValues; ++i) {
    int64_t v = r.inkCurves[i];
    // A scale of 1024 is a factor of one, and adding 512 before the shift rounds to nearest: value
    // 3 at scale 1536 gives 5120 >> 10 = 5. The 64-bit product cannot overflow, and a negative
    // scale ends at 0 below.
    if (s.densityScale != kUnitDensity) v = (v * s.densityScale + 512) >> 10;
    if (v < 0) v = 0;
    // The engine's tables end at 65280, whatever scale the data used.
    if (v > kMaxCurveValue) v = kMaxCurveValue;
    r.inkCurves[i] = static_cast<uint16_t>(v);
  }
  // Packing comes after scaling because it stores little-endian bytes, while the loop above reads
  // native integers.
  return PackInkCurves(r);
}

uint32_t Mode7Stage(Mode7Separation& s, Mode7Workers& workers, const uint8_t* data, size_t size,
                    int32_t* nextCodeId) {
  // A finished separation holds kStageDone, which is negative, so a further call is refused here.
  if (s.stage < 0 || s.stage > 5) return kBadData;
  const int32_t stage = s.stage;
  int32_t next = -1;
  uint32_t code = kOk;
  switch (stage) {
    // Stage 0 reads no data and asks for id 0; CreateMode7Separation starts past it, at 1.
    case 0:
      next = 0;
      break;
    case 1:
      code = ReadSelection(s, data, size, &next);
      break;
    case 2:
      code = ReadParameters(s, workers, data, size, &next);
      break;
    case 3:
      code = ReadIcData(s, data, size, &next);
      break;
    case 4:
      code = ReadDotTables(s, workers, data, size, &next);
      break;
    default:
      code = ReadAbwpBlock(s, workers, data, size, &next);
      break;
  }
  if (code != kOk) return code;
  *nextCodeId = next;
  // A reader can end the chain early by handing back -1. The stage is marked done before the
  // finish runs, so a failed finish cannot be repeated and scale the curves twice.
  if (stage == 5 || next == -1) {
    // No further resource is accepted once the separation is finished.
    s.stage = kStageDone;
    return FinishMode7Separation(s);
  }
  s.stage = stage + 1;
  return kOk;
}

}  // namespace dithra
