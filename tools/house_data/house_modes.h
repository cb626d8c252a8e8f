// The print modes of the house data set and the code ids its resources sit
// under (resource id = code id + 100, type 2000). Every family of tables
// takes its ids from here, so the selection table names exactly what the
// other families write.
//
// One set per ink set, as a printer's own resource library holds one model's
// data: the 4-ink set (cyan, magenta, yellow, black: ink set 1) and the
// 8-ink set (ink set 9: the four, light cyan, light magenta, gray and a
// fourth chromatic ink, code 11).
#pragma once

#include <cstdint>

namespace house_data {

enum class HouseInks { kFour, kEight };

// Code ids. All below 1000, so the calibration base of every row is 0 and
// an INK-ID of -1 means "no calibration".
constexpr int32_t kSelectionTableId = 0;
constexpr int32_t kTaggedColorTableId = 200;  // tagged form, packed as a colour table (BA)
constexpr int32_t kHeaderColorTableId = 210;  // header form, packed as data (B9)
constexpr int32_t kClutBId = 220;             // auxiliary RGB table B
constexpr int32_t kGammaClutId = 230;         // gamma-and-matrix table
constexpr int32_t kClutABaseId = 240;         // auxiliary RGB table A: 240, 241, 242 by area
constexpr int32_t kInkCurves1BitId = 400;     // ink curve block for 1-bit dots
constexpr int32_t kInkCurves2BitId = 410;     // ink curve block for 2-bit dots
constexpr int32_t kIccProfileId = 250;        // device-link profile of the NATURAL document type
constexpr int32_t kHtId = 600;                // the first engine's first resource
constexpr int32_t kIcDataId = 990;            // the rank route's ic_data text (its fixed code id)
// Calibration (calibration.cpp). The HlcBlock and the map record sit under
// the fixed code ids the routes ask for; the others are rows' INK-IDs.
constexpr int32_t kHlcBlockId = 991;      // layout of the caller's density values
constexpr int32_t kRankMapId = 980;       // map record of the rank route
constexpr int32_t kDensityKind1Id = 800;  // CalibrationBlock of kind 1: MATTE rows, two-bit dots
constexpr int32_t kDensityKind0Id = 810;  // CalibrationBlock of kind 0: MATTE rows, one-bit dots
constexpr int32_t kRankCurvesId = 820;    // rank curves: GLOSSY rows
// The first engine's default dot-table ids, by ratio code (threshold matrices).
constexpr int32_t kDotTableRatio0Id = 701;
constexpr int32_t kDotTableRatio2Id = 702;
constexpr int32_t kDotTableRatio3Id = 703;
constexpr int32_t kDotTableRatio1Id = 704;
constexpr int32_t kNone = -1;

// The area offsets of the selection table's name section: auxiliary table A
// by the caller's area choice.
constexpr int32_t kAreaOffsets[3] = {0, 1, 2};

// Names of the selection table's name section; a name's position is its code.
constexpr const char* kHalftoneNames[] = {"NO-HT", "ED", "DA", "DB"};
// Media codes from a base of 100 (the code the standard print-mode profile
// gives its first medium): PLAIN 100, MATTE 101, GLOSSY 102.
constexpr int32_t kMediaBase = 100;
constexpr const char* kMediaNames[] = {"PLAIN", "MATTE", "GLOSSY"};
constexpr int32_t kDensityMedia = 1;  // MATTE rows calibrate by density values
constexpr int32_t kRankMedia = 2;     // GLOSSY rows calibrate by head ranks
// Document types 0..6, one per separation kind a caller may send (kind 2
// reads as type 4); PHOTO is the default of monochrome jobs.
constexpr const char* kDocTypeNames[] = {"PHOTO", "GRAPHICS", "TEXT", "LINE", "VIVID", "PLAIN", "NATURAL"};
constexpr int32_t kDocTypeCount = 7;
constexpr int32_t kNaturalDocType = 6;  // the rows that name the set's profile

struct Resolution {
  int32_t x, y;
};
constexpr Resolution kResolutions[] = {{360, 360}, {720, 720}, {1440, 720}};

// The halftoning methods the first engine takes: ED (1) and DB (3).
constexpr int32_t kHalftoneCodes[] = {1, 3};

inline uint32_t InkSetOf(HouseInks inks) { return inks == HouseInks::kFour ? 1u : 9u; }
inline const char* InkSetText(HouseInks inks) { return inks == HouseInks::kFour ? "CMYK4" : "CMYK8"; }

}  // namespace house_data
