/*
 * Turns the caller's parameter list into a density scale, calibration values or "CW:" records on
 * the separation, and picks the code id its resource chain goes on with. The density is read first
 * and ends the read only when it is out of range. Calibration values then take precedence: the
 * record list is looked up only when they are absent, and only a list that parses sets code id
 * 990.
 */
#include "render/halftone/mode7/param_items.h"

#include <cstring>

#include "render/halftone/mode7/mode7_separation.h"
#include "render/halftone/support/param_list.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

constexpr int32_t kMinDensity = 128;
constexpr int32_t kMaxDensity = 8192;
constexpr int32_t kMaxCalibrationValues = 127;
constexpr int32_t kCwRecordBytes = 128;
constexpr int32_t kCwTextMax = 20;
constexpr uint8_t kSeparator = 0xFE;
constexpr uint8_t kListEnd = 0xFF;

// Relies on valueCount being set and bounded by the caller. hasValues is only raised here, after
// ReadParamItems has cleared it, so an item of zeros leaves it 0.
void ReadCalibrationValues(Mode7Separation& s, const uint8_t* item) {
  CalibrationState& c = s.record.calibration;
  for (int32_t i = 0; i < c.valueCount; ++i) {
    c.values[i] = item[3 + i];
    if (c.values[i] != 0) c.hasValues = 1;
  }
  c.inkSet = static_cast<int32_t>(s.config.inkSet);
  std::memcpy(c.inkSetText, s.inkSetText, sizeof c.inkSetText);
  std::memcpy(c.microText, s.microText, sizeof c.microText);
}

}  // namespace

uint32_t ReadParamItems(Mode7Separation& s, int32_t* nextCodeId) {
  s.record.calibration.hasValues = 0;
  s.densityScale = 1024;
  *nextCodeId = -1;
  if (!s.paramList) return kOk;
  if (const void* density = FindListItem(s.paramList, kDensityItemId)) {
    int32_t scale;
    std::memcpy(&scale, density, sizeof scale);
    s.densityScale = scale;
    if (scale < kMinDensity || scale > kMaxDensity) return kBadArgument;
  }
  if (const auto* values = static_cast<const uint8_t*>(FindListItem(s.paramList, kCalibrationValuesItemId))) {
    // Byte 1 holds one more than the number of values, which start at byte 3: 25 there means 24
    // values. A 0 gives -1, and the copy loop then does nothing.
    s.record.calibration.valueCount = values[1] - 1;
    if (s.record.calibration.valueCount > kMaxCalibrationValues) return kBadData;
    ReadCalibrationValues(s, values);
    return kOk;
  }
  if (const auto* list = static_cast<const uint8_t*>(FindListItem(s.paramList, kCwListItemId))) {
    const uint32_t code = ParseCwRecords(list, &s.cwRecords);
    if (code != kOk) return code;
    *nextCodeId = 990;
  }
  return kOk;
}

uint32_t ParseCwRecords(const uint8_t* list, CwRecords* out) {
  out->valueCount = kNoValue;
  out->code = kNoValue;
  const uint8_t* p = list;
  for (int32_t n = 0; n < kCwMaxRecords; ++n) {
    char record[kCwRecordBytes + 1] = {};
    int32_t length = 0;
    do {
      // Stops a record longer than 128 bytes before it can overwrite the buffer's terminator.
      if (length == kCwRecordBytes) return kBadArgument;
      record[length++] = static_cast<char>(*p++);
    } while (*p != kSeparator);
    ++p;
    const size_t text = strnlen(record, static_cast<size_t>(length));
    if (text > kCwTextMax || text < 4 || std::memcmp(record, "CW:", 3) != 0) return kBadArgument;
    const int32_t code = static_cast<int8_t>(record[3]);
    // The prefix and the code take four characters: "CW:A12" has 6, so its code is 65 and it holds
    // 2 values, 49 and 50.
    const int32_t values = static_cast<int32_t>(text) - 4;
    if (n == 0) {
      out->code = code;
      out->valueCount = values;
    } else if (code != out->code || values != out->valueCount) {
      return kBadArgument;
    }
    for (int32_t i = 0; i < values; ++i) out->records[n][i] = static_cast<int8_t>(record[4 + i]);
    if (*p == kListEnd) {
      out->recordCount = n + 1;
      return kOk;
    }
  }
  // Five records were read and no 0xFF followed the fifth.
  return kBadArgument;
}

void WidenCwRecords(const CwRecords& records, int32_t rows[kCwMaxRecords][kCwRecordValues]) {
  for (int32_t r = 0; r < kCwMaxRecords; ++r) {
    for (int32_t i = 0; i < kCwRecordValues; ++i) rows[r][i] = i < kCwMaxValues ? records.records[r][i] : 0;
  }
}

}  // namespace dithra
