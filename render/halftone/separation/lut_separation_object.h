// The lookup-table separation object: creation with its record and side
// blocks, its size, and its release (checked, or unchecked on failure paths).
#pragma once

#include <cstdint>

#include "render/halftone/lut_records/lut_readers.h"
#include "render/halftone/lut_records/lut_separation.h"
#include "render/halftone/support/records.h"

namespace dithra {

constexpr uint32_t kLutSeparationSize = 1664;
constexpr uint32_t kHtParamRecordSize = 150312;
constexpr uint32_t kClutBlockSize = 808;
constexpr uint32_t kExtraGrayTableSize = 296;

// Builds the object from private copies of `sep` and `config`: *firstId = 0,
// *out set; 0, or 257 / 258 with nothing left allocated.
uint32_t CreateLutSeparation(const SepParams& sep, const HtConfig& config, int32_t* firstId, LutSeparation** out);

// The record; null for a null object.
const HtParamRecord* GetLutParamRecord(const LutSeparation* s);

// Bytes held: the object, its auxiliary blocks, the record with its ink
// table, the extra-gray table and the calibration block; 0 for null.
uint64_t LutSeparationSize(const LutSeparation* s);

// Releases both auxiliary tables: 0, or 259 / 260 (the pointers are cleared either way).
uint32_t FreeClutBlocks(LutSeparation& s);

// Releases everything in a fixed order and stops at the first failure,
// releasing the rest unchecked: 0, 259 / 260, or the calibration's code.
uint32_t DestroyLutSeparation(LutSeparation* s, CalibrationSteps& calibration);

// Releases everything without checking; used on every failure path.
void ReleaseLutSeparation(LutSeparation* s, CalibrationSteps& calibration);

}  // namespace dithra
