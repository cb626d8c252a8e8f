/*
 * Fills the measured and reference rank blocks from an ic_data resource. LoadIcData tells the
 * binary form from the tagged text by the first byte, and after a valid text applies the colour
 * conversion if a line asked for one. Both forms take measured values from cwValues, so the "CW:"
 * records must be in the rank record beforehand. A failure can leave that record partly filled.
 */
#include "render/halftone/icdata/load_ic_data.h"

#include <cstring>
#include <initializer_list>

#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {


// The text's opening 'z' is 122, outside both ranges, so the forms cannot be confused.
bool IsBinaryForm(uint8_t first) { return first < 10 || (first >= 30 && first <= 70); }

// The defaults of a rank type: idStep, ncRange, idLowest, rankUpper, rankLower.
void SetTypeDefaults(RankCalibration& cal, uint32_t type) {
  struct Defaults {
    uint32_t idStep, ncRange, idLowest, rankUpper, rankLower;
  } d = {2, 3, 30, 20, 0};
  // Types other than 2 and 3 keep the first set.
  if (type == 2) d = {1, 0, 32, 36, 0};
  if (type == 3) d = {1, 0, 25, 50, 0};
  cal.idStep = d.idStep;
  cal.ncRange = d.ncRange;
  cal.idLowest = d.idLowest;
  cal.rankUpper = d.rankUpper;
  cal.rankLower = d.rankLower;
}

}  // namespace

uint32_t ReadIcDataBinary(RankCalibration& cal, const uint8_t* data, size_t size) {
  if (!cal.paramRecord || !data || size < 1) return 0;
  uint32_t n = cal.paramRecord->inkCount == 8 ? 7 : cal.paramRecord->inkCount;
  if (n > kRankInks) return 0;
  const uint8_t first = data[0];
  // A first byte of 30 or more is already a reference rank and implies type 1. With 4 inks, 2 50
  // 51 49 50 is type 2 with its ranks from the second byte, while 50 51 49 50 is type 1.
  const bool typeOne = first >= 30;
  const size_t from = typeOne ? 0 : 1;
  if (size < from + n) return 0;
  cal.reference.count = n;
  cal.reference.columns = 1;
  std::memcpy(cal.reference.rows[0], data + from, n);
  SetTypeDefaults(cal, typeOne ? 1 : first);
  std::memcpy(cal.measured.rows[0], cal.cwValues[0], cal.cwValueCount);
  cal.measured.columns = 1;
  cal.measured.count = cal.cwValueCount;
  cal.mode = kRankSingle;
  return 1;
}

uint32_t ApplyColorConversion(RankCalibration& cal) {
  uint32_t pairs = 0;
  while (pairs < kRankInks && cal.convertPairs[pairs][0] != kNoConvertInk) {
    const uint8_t a = cal.convertPairs[pairs][0], b = cal.convertPairs[pairs][1];
    // All pairs are checked before any row is rewritten, so a refusal leaves both blocks
    // unchanged.
    if (a >= cal.cwValueCount || (b != kNoConvertInk && b >= cal.cwValueCount)) return 0;
    ++pairs;
  }
  for (RankBlock* block : {&cal.measured, &cal.reference}) {
    // Reads come from a copy because a pair may name an ink already overwritten, as when 1 and 0
    // swap places. Two inks give their mean, rounded down: 50 and 53 make 51.
    const RankBlock old = *block;
    for (uint32_t row = 0; row < block->columns && row < kRankRows; ++row) {
      for (uint32_t k = 0; k < pairs; ++k) {
        const uint8_t a = cal.convertPairs[k][0], b = cal.convertPairs[k][1];
        block->rows[row][k] =
            b == kNoConvertInk ? old.rows[row][a] : static_cast<uint8_t>((old.rows[row][a] + old.rows[row][b]) / 2);
      }
    }
    block->count = pairs;
  }
  for (uint32_t i = 0; i < kRankInks; ++i) cal.inkMap[i] = static_cast<uint8_t>(i);
  return 1;
}

uint32_t LoadIcData(RankCalibration& cal, const uint8_t* data, size_t size) {
  if (!data || size < 1) return kBadData;
  if (IsBinaryForm(data[0])) return ReadIcDataBinary(cal, data, size) ? kOk : kBadData;
  if (size < 4 || std::memcmp(data, "zzzz", 4) != 0) return kBadData;
  if (!ParseIcDataLut(cal, data + 4, size - 4)) return kBadData;
  // Done after the whole text, since the "color_cnv" line may stand before or after the "mode"
  // section that fills the blocks.
  if (cal.convert && !ApplyColorConversion(cal)) return kBadData;
  return kOk;
}

}  // namespace dithra
