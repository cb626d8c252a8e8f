// The working record of the rank route: the caller's measured ranks ("CW:"
// records and the rank text), the model's reference ranks and rules from
// its ic_data text, and the per-ink tables the route builds from them.
// Zero-filled when the route creates it; fields in the order of use.
#pragma once

#include <cstdint>

#include "render/halftone/lut_records/lut_separation.h"
#include "render/halftone/support/memory.h"

namespace dithra {

constexpr uint32_t kCwRecordsItemId = 512;  // the caller's "CW:" record list
constexpr uint32_t kRankTextItemId = 513;   // the caller's rank text
constexpr uint32_t kRankInks = 20;          // ink positions of a rank row
constexpr uint32_t kRankRows = 4;           // rows of a rank block, records, "id" rows
constexpr uint8_t kNominalRank = 50;        // '2' in the rank text
constexpr uint8_t kNoConvertInk = 0xFF;     // an empty place of a conversion pair

enum RankMode : uint32_t { kRankSingle = 1, kRankDual = 2, kRankSmbrate2 = 3, kRankSmbrate = 4 };

struct RankBlock {
  uint32_t count;    // inks in each row
  uint32_t columns;  // rows in use: 1 or 3
  uint8_t rows[kRankRows][kRankInks];
};

struct RankCalibration {
  MemBlock ownBlock;
  uint32_t step;  // state of the rank route
  LutSeparation* separation;
  HtParamRecord* paramRecord;
  uint32_t cwKey;
  uint8_t inkMap[kRankInks];  // table index of each ink position; identity until a map record
  uint32_t cwValueCount;      // values per "CW:" record, 0..20
  uint32_t cwRecordCount;     // 1..4
  uint8_t cwValues[kRankRows][kRankInks];
  RankBlock measured;
  uint32_t idValueCount;  // values of the last "id" line
  uint32_t idRowCount;    // "id_row"
  uint8_t idRows[kRankRows][kRankInks];
  RankBlock reference;
  uint8_t levelRanks[kRankInks][256];
  int32_t channelWeights[3];  // per cent, one per column
  uint32_t mode;              // RankMode
  uint32_t convert;           // 1 once a "color_cnv" line matched
  uint8_t convertPairs[kRankInks][2];  // (a, b); kNoConvertInk = none
  uint8_t* inkTables;                  // cwValueCount x 256 bytes, the record's rankTable
  uint32_t fidRowCount;                // "fid_row": kept, not used
  uint8_t rankText[5];                 // "22222" without item 513
  uint8_t fidValues[5];
  uint32_t idStep;     // "default_id_step"
  uint32_t ncRange;    // "default_nc_range"
  uint32_t idLowest;   // "default_id_lowest_value"
  uint32_t rankUpper;  // "default_rank_upper_limmt"
  uint32_t rankLower;  // "default_rank_lower_limmt"
};

}  // namespace dithra
