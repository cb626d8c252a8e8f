// The calibration data of the set: both routes by which a separation
// corrects its inks for the measured heads.
//
// Which rows calibrate (selection_table.cpp): MATTE rows by measured
// density values (the caller's item 514), two-bit rows through a
// CalibrationBlock of kind 1 and one-bit rows through one of kind 0;
// GLOSSY rows by head ranks (the caller's "CW:" records) through the rank
// curves. PLAIN rows name no calibration.
//
// How the values are chosen:
// - Density values: 9 slots, 2 groups, 3 dot sizes (54 values). Each ink
//   of the set reads one slot of its own, in the ink set's order. The
//   Micro text M1 reads group 0; with one-bit dots every dot size takes the
//   rank of the large dot (size 2).
// - Ratios: a head whose value is r asks for 1 + (r - 50) / 100 of the
//   nominal amount (1 % per step from the nominal 50), the same for every
//   ink and dot size. Kind 1 holds the two points r = 40 (0.9) and r = 60
//   (1.1) of that line; kind 0 holds it for every r, within the form's
//   limits 0.5 .. 1.49609375.
// - Map record: the caller's key 1 keeps each ink on its own table.
// - Rank curves: 21 rows for the rank bounds 0..20 of the set's ic_data
//   text (step 2, lowest 30), so row 10 is the nominal head and each row
//   away from it stands for 2 ranks. Row r scales every level by
//   1 - (r - 10) / 50: a head measured 2 ranks heavier gets 4 % less ink.
#include <algorithm>
#include <cmath>
#include <vector>

#include "testing/fixtures/calibration/calibration_builder.h"
#include "tools/house_data/color_model.h"
#include "tools/house_data/color_model.h"
#include "tools/house_data/families.h"

namespace house_data {
namespace {

constexpr uint8_t kSlots = 9, kGroups = 2, kDotSizes = 3;
constexpr uint8_t kMicroGroupAndOneBitSize = 0x20;  // group 0, one-bit dots read dot size 2
constexpr uint8_t kMapKey = 1;
constexpr int kRankRows = 21;
constexpr int kNominalRow = 10;

double Ratio(int rank) { return std::clamp(1 + (rank - 50) / 100.0, 0.5, 1.49609375); }

std::vector<uint8_t> HlcBlock(HouseInks inks) {
  std::vector<fixtures::HlcEntry> entries;
  const std::vector<uint8_t> codes = InkCodes(inks);
  for (uint8_t i = 0; i < codes.size(); ++i) entries.push_back({codes[i], {i}});
  return fixtures::HlcBlock({fixtures::HlcLayout(kSlots, kGroups, kDotSizes), fixtures::HlcVersionBytes(),
                             fixtures::HlcDotSizeList(kDotSizes),
                             fixtures::HlcSelection(static_cast<uint8_t>(InkSetOf(inks)), InkSetText(inks), entries),
                             fixtures::HlcMicroValues({{"M1", kMicroGroupAndOneBitSize}}), fixtures::HlcEnd()});
}

std::vector<uint8_t> RatioBlock(HouseInks inks, uint8_t kind) {
  std::vector<uint16_t> perRank(256);
  for (int r = 0; r < 256; ++r) perRank[r] = fixtures::StoredRatio(Ratio(r));
  const std::vector<uint16_t> line = {40, fixtures::StoredRatio(Ratio(40)), 60, fixtures::StoredRatio(Ratio(60))};
  std::vector<fixtures::CalibrationEntry> entries;
  for (uint8_t code : InkCodes(inks)) {
    entries.push_back({code, std::vector<std::vector<uint16_t>>(kDotSizes, kind == 0 ? perRank : line)});
  }
  return fixtures::CalibrationBlock(kind, kDotSizes, entries);
}

std::vector<uint8_t> MapRecord(HouseInks inks) {
  std::vector<uint8_t> b = {kMapKey};
  for (uint8_t i = 0; i < InkCodes(inks).size(); ++i) b.push_back(i);
  b.push_back(0xFE);
  b.push_back(0xFF);
  return b;
}

std::vector<uint8_t> RankCurves() {
  std::vector<uint8_t> b;
  for (int r = 0; r < kRankRows; ++r) {
    const double gain = 1 - (r - kNominalRow) / 50.0;
    for (int v = 0; v < 256; ++v) b.push_back(static_cast<uint8_t>(std::min(255L, std::lround(v * gain))));
  }
  return b;
}

}  // namespace

void AddCalibration(HouseSet& set) {
  set.AddPacked(kHlcBlockId, HlcBlock(set.inks()));
  set.AddPacked(kDensityKind1Id, RatioBlock(set.inks(), 1));
  set.AddPacked(kDensityKind0Id, RatioBlock(set.inks(), 0));
  set.AddPacked(kRankMapId, MapRecord(set.inks()));
  set.AddPacked(kRankCurvesId, RankCurves());
}

}  // namespace house_data
