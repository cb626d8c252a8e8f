/*
 * Runs each family on one HouseSet, then copies the collected resources into the caller's library
 * under their own type and id, so `library` is untouched until all families have finished.
 */
#include "tools/house_data/house_data.h"

#include "tools/house_data/families.h"
#include "tools/house_data/house_set.h"

namespace house_data {

void AddHouseData(fixtures::ResourceLibraryBuilder& library, HouseInks inks) {
  HouseSet set(inks);
  AddSelectionTable(set);
  AddColorTables(set);
  AddAuxiliaryTables(set);
  AddIccProfile(set);
  AddIcData(set);
  AddHtIdResource(set);
  AddThresholdMatrices(set);
  AddInkCurves(set);
  AddCalibration(set);
  AddPassTables(set);
  for (const auto& [key, bytes] : set.library().resources()) library.Add(key.first, key.second, bytes);
}

}  // namespace house_data
