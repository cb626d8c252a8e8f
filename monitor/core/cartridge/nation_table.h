// The user's nation (a Windows GeoID) decides which cartridge warning is
// shown, when it is shown again, and whether it offers its help file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pellark {

struct NationRow {
  int32_t geoId;
  int32_t dialogKind;
  int32_t rewarningType;
  int32_t helpFlag;
};

constexpr size_t kNationRows = 171;  // 170 nations and the end row (GeoID 0)
extern const NationRow NationTable[kNationRows];

// The row of the first equal GeoID; the end row's values (0, 0, 0) for an
// unknown nation; kind -1, type -1, help 0 for GeoID -1 (no nation).
NationRow LookupNation(int32_t geoId);

}  // namespace pellark
