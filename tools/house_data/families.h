// The families of tables in the house data set, one file each. A new family
// is a new file with its Add function, declared here and called from
// house_data.cpp; each says in its file how its values were chosen.
#pragma once

#include "tools/house_data/house_set.h"

namespace house_data {

// The halftone selection table (version 521) of the set's print modes.
void AddSelectionTable(HouseSet& set);
// The colour tables from the colour model: tagged (BA) and header form (B9).
void AddColorTables(HouseSet& set);
// Auxiliary tables A and B and the gamma-and-matrix table.
void AddAuxiliaryTables(HouseSet& set);
// The device-link profile of the NATURAL document type's rows.
void AddIccProfile(HouseSet& set);
// The ic_data text of the rank route (reference ranks and rules of the set).
void AddIcData(HouseSet& set);
// The first engine's first resource (named by HT-ID; the engine loads it and
// reads nothing of it).
void AddHtIdResource(HouseSet& set);
// The ink curve blocks for one-bit and two-bit dots.
void AddInkCurves(HouseSet& set);
// The pass library's tables (types 1001 and 3000) of the set's print modes.
void AddPassTables(HouseSet& set);

// The calibration data: HlcBlock, CalibrationBlocks of both kinds, the
// rank route's map record and rank curves.
void AddCalibration(HouseSet& set);

// The first engine's threshold matrices under its default dot-table ids.
void AddThresholdMatrices(HouseSet& set);

}  // namespace house_data
