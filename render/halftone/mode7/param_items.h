// The caller's parameter items for the kind-7 separation: a density scale,
// calibration values and a list of "CW:" records. Which of them is present
// decides how the separation's resource chain goes on.
#pragma once

#include <cstdint>

namespace dithra {

struct Mode7Separation;

constexpr uint32_t kDensityItemId = 768;
constexpr uint32_t kCalibrationValuesItemId = 514;
constexpr uint32_t kCwListItemId = 512;
constexpr int32_t kCwMaxRecords = 5;
constexpr int32_t kCwRecordValues = 20;  // the row width targets are computed from
constexpr int32_t kCwMaxValues = 16;     // a text of 20 characters behind "CW:" and the code

// The values are signed bytes and at most 16 a record, so they are kept as
// bytes: the separation's block has no room for rows of 20 words.
struct CwRecords {
  int32_t valueCount;  // -999 until the first record is read
  int32_t recordCount;
  int32_t code;  // -999 until the first record is read
  int8_t records[kCwMaxRecords][kCwMaxValues];
};

// The records as rows of 20 words, zero behind the values.
void WidenCwRecords(const CwRecords& records, int32_t rows[kCwMaxRecords][kCwRecordValues]);

// Density scale (512 outside 128..8192); calibration values (768 for more
// than 127) ending the chain; else the "CW:" list (its 512) continuing with
// code id 990; else the end of the chain.
uint32_t ReadParamItems(Mode7Separation& s, int32_t* nextCodeId);
// Records separated by 0xFE, the list ended by 0xFF after a separator: 0 or 512.
uint32_t ParseCwRecords(const uint8_t* list, CwRecords* out);

}  // namespace dithra
