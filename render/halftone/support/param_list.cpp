#include "render/halftone/support/param_list.h"

namespace dithra {

const void* FindParamItem(const SepParams* sep, uint32_t id) {
  if (!sep || !sep->paramList || sep->paramList->count < 1) return nullptr;
  const ParamItem* items = ParamListItems(sep->paramList);
  for (int32_t i = 0; i < sep->paramList->count; ++i) {
    if (items[i].id == id) return items[i].data;
  }
  return nullptr;
}

}  // namespace dithra
