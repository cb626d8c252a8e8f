// The parameter list a stage hands the halftone library with each
// separation: the page's items, in a fixed order, and the separation's own
// value (item 1024). The library reads a count and that many 16-byte items;
// one more item with id 0 ends the list.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/file_item_data.h"
#include "render/backend/bindings/halftone_library_api.h"

namespace chromel {

enum : uint32_t {
  kItemGamma = 1,
  kItemToneCurve = 256,        // data: common::FileItemData
  kItemTextRecords = 512,
  kItemRankText = 513,
  kItemCalibrationRecords = 514,
  kItemCalibrationFile = 544,  // data: common::FileItemData
  kItemParameterFile = 560,    // data: common::FileItemData
  kItemDensity = 768,
  kItemSeparationValue = 1024,
};

constexpr int kMaxParamItems = 10;

// A ParamList with room for every item a page can give, laid out as the
// library reads it.
struct ParamListStorage {
  int32_t count = 0;
  uint32_t pad4 = 0;
  ParamItem items[kMaxParamItems + 1] = {};

  const ParamList* list() const { return reinterpret_cast<const ParamList*>(this); }
};
static_assert(offsetof(ParamListStorage, count) == offsetof(ParamList, count));
static_assert(offsetof(ParamListStorage, items) == sizeof(ParamList), "the items follow the list's head");

// The page's items, as the stage keeps them (every pointer may be null).
struct PageParamItems {
  const int32_t* gamma = nullptr;  // the PageDesc offset-40 value, when non-zero
  const common::FileItemData* toneCurve = nullptr;
  const common::FileItemData* calibration = nullptr;
  const void* textRecords = nullptr;         // PageDesc offset 48
  const void* rankText = nullptr;            // PageDesc offset 64
  const void* calibrationRecords = nullptr;  // PageDesc offset 72
  const common::FileItemData* parameterFile = nullptr;  // the file named at offset 80
  const int32_t* density = nullptr;          // when present and the library has no duty entry
};

// Fills `out`; `separationValue` null leaves item 1024 out.
void BuildParamList(const PageParamItems& page, const int32_t* separationValue, ParamListStorage& out);

}  // namespace chromel
