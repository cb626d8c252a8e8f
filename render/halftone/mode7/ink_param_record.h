// The ink-parameter record of the kind-7 separation: what its tagged
// parameter block, tone settings and finishing steps leave for the second
// engine, with the calibration state that travels beside it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dithra {

constexpr int32_t kNoValue = -999;
constexpr int32_t kMaxLevels = 256;
constexpr int32_t kMode7Inks = 8;
constexpr size_t kInkCurveValues = static_cast<size_t>(kMaxLevels) * kMode7Inks;  // 4096 bytes

// The toning table of the "ctcn" section; rows are kept by ink code, in the
// slot order of kToningSlotCodes whatever their order in the data.
struct ToningTable {
  int32_t inkCount;
  int32_t abscissaCount;
  int32_t unitCode;
  int32_t ranges[3][2];  // [channel][0 = min, 1 = max]
  int32_t abscissae[8][4];
  int32_t ordinates[8][6];
  int32_t byte5;
  uint32_t inkCodes[8];  // as the section lists them
};

constexpr uint32_t kToningSlotCodes[8] = {1, 2, 3, 0, 4, 5, 7, 11};

struct InkParamRecord {
  int32_t rstp;
  uint32_t modl;
  int32_t reso[2];
  int32_t mdia;
  int32_t smbId;       // from the selected selection row
  int32_t ozarDither;  // from the selected selection row
  int32_t inkd[19];    // inkd[12] (the section's twelfth value) is the total-ink limit
  int32_t cdbg[2];
  uint32_t gama;
  int32_t abwpByte4;
  int32_t inkCount;
  int32_t levelCount;
  int32_t gammaBase;
  int32_t abwpByte11;
  int32_t fullScale;
  int32_t levelMap[kMaxLevels];
  int32_t abwpByte6;
  uint32_t inkCodes[8];
  int32_t encd[5];
  ToningTable toning;
  // levelCount rows of inkCount values, row after row; packed at the end of
  // the separation's chain into 256 rows of eight in the engine's ink order.
  uint16_t inkCurves[kInkCurveValues];
  uint16_t inkCurvesWork[kInkCurveValues];

  int32_t totalInkLimit() const { return inkd[12]; }
};

// The calibration values and what the engine's calibration data adds to
// them. The engine copies the whole state when it is created.
struct CalibrationState {
  int32_t values[128];
  int32_t dims[3];
  int32_t valueCount;
  int32_t requestCount;
  int32_t nextCodeId;
  int32_t requests[32][3];  // {ink code (255 none), first value, second value}
  int32_t selectedRow;
  char inkSetText[16];
  char microText[16];
  int32_t inkSet;
  int32_t hasValues;
  int32_t nestingOrder[3];
  int32_t channelOrder[3];
  int32_t grid[576];  // its shape is the engine calibration's matter
};
static_assert(sizeof(CalibrationState) == 3292, "CalibrationState");

// What the separation hands to the engine.
struct Mode7ParamRecord {
  InkParamRecord ink;
  CalibrationState calibration;
};

// Slot 0..11 of `code` among the record's eight ink codes, -1 when absent.
// Only the eight codes are searched: the words behind them are other values.
int32_t FindInkSlot(const InkParamRecord& record, uint32_t code);

}  // namespace dithra
