/*
 * Turns a page's optional items into the counted list the halftone library reads, leaving out
 * absent ones and closing with a zero item.
 */
#include "render/backend/stages/param_list_builder.h"

namespace chromel {
namespace {

void Add(ParamListStorage& out, uint32_t id, const void* data) {
  // No bounds check is needed: either calibration branch gives at most eight items, so the eleven
  // slots leave room for the closing one.
  ParamItem& item = out.items[out.count++];
  item.id = id;
  item.pad4 = 0;
  item.data = data;
}

}  // namespace

void BuildParamList(const PageParamItems& page, const int32_t* separationValue, ParamListStorage& out) {
  out = ParamListStorage{};
  if (page.gamma != nullptr) Add(out, kItemGamma, page.gamma);
  if (page.toneCurve != nullptr) Add(out, kItemToneCurve, page.toneCurve);
  if (page.calibration != nullptr) {
    // A calibration file replaces the page's own text records.
    Add(out, kItemCalibrationFile, page.calibration);
    // With a calibration file, item 512 still goes in but with null data, and item 513 is left
    // out.
    Add(out, kItemTextRecords, nullptr);
  } else {
    if (page.textRecords != nullptr) Add(out, kItemTextRecords, page.textRecords);
    if (page.rankText != nullptr) Add(out, kItemRankText, page.rankText);
  }
  if (page.calibrationRecords != nullptr) Add(out, kItemCalibrationRecords, page.calibrationRecords);
  if (page.parameterFile != nullptr) Add(out, kItemParameterFile, page.parameterFile);
  if (page.density != nullptr) Add(out, kItemDensity, page.density);
  if (separationValue != nullptr) Add(out, kItemSeparationValue, separationValue);
  // The terminating item (id 0) is already there: the storage starts zeroed.
}

}  // namespace chromel
