/*
 * Takes the caller's rank records and rank text from the separation's parameter list into the rank
 * record. ParseCwRecords gathers its rows in a local array and copies them over after the list
 * end, so a refused list leaves the record as it was. ReadRankText works the other way round: its
 * default is written first and then overlaid.
 */
#include "render/halftone/icdata/cw_records.h"

#include <cstring>

#include "render/halftone/support/param_list.h"

namespace dithra {
namespace {

constexpr uint8_t kRecordEnd = 0xFE;
constexpr uint8_t kListEnd = 0xFF;
constexpr uint8_t kMaxValue = 127;

}  // namespace

uint32_t ParseCwRecords(const uint8_t* p, RankCalibration& cal) {
  if (!p) return 0;
  uint8_t values[kRankRows][kRankInks] = {};
  uint32_t records = 0, count = 0, key = 0;
  for (;;) {
    if (p[0] != 'C' || p[1] != 'W' || p[2] != ':') return 0;
    if (records == kRankRows) return 0;  // a fifth record
    const uint8_t recordKey = p[3];
    p += 4;
    uint32_t n = 0;
    while (*p != kRecordEnd) {
      // The limit of 127 also turns away 0xFF here: a list end counts only right after a record's
      // 0xFE.
      if (*p > kMaxValue || n == kRankInks) return 0;
      values[records][n++] = *p++;
    }
    ++p;
    if (records == 0) {
      key = recordKey;
      count = n;
    } else if (recordKey != key || n != count) {
      return 0;
    }
    ++records;
    // For example 'C' 'W' ':' 1 50 52 0xFE 0xFF gives key 1, two values and one record.
    if (*p == kListEnd) break;
    if (*p != 'C') return 0;
  }
  cal.cwKey = key;
  cal.cwValueCount = count;
  cal.cwRecordCount = records;
  std::memcpy(cal.cwValues, values, sizeof values);
  return 1;
}

uint32_t ReadCwRecords(const LutSeparation& s, RankCalibration& cal) {
  return ParseCwRecords(static_cast<const uint8_t*>(FindParamItem(&s.sep, kCwRecordsItemId)), cal);
}

uint32_t ReadRankText(const LutSeparation& s, RankCalibration& cal) {
  std::memset(cal.rankText, '2', sizeof cal.rankText);
  const uint8_t* item = static_cast<const uint8_t*>(FindParamItem(&s.sep, kRankTextItemId));
  if (!item) return 1;
  const uint8_t length = item[0];
  if (length > sizeof cal.rankText) return 0;
  std::memcpy(cal.rankText, item + 1, length);
  return 1;
}

}  // namespace dithra
