/*
 * Walks a parameter list from the front and returns the data of the first match, so an earlier
 * item hides later ones with the same id.
 */
#include "render/halftone/support/param_list.h"

namespace dithra {

const void* FindParamItem(const SepParams* sep, uint32_t id) { return sep ? FindListItem(sep->paramList, id) : nullptr; }

const void* FindListItem(const ParamList* list, uint32_t id) {
  if (!list || list->count < 1) return nullptr;
  const ParamItem* items = ParamListItems(list);
  for (int32_t i = 0; i < list->count; ++i) {
    if (items[i].id == id) return items[i].data;
  }
  return nullptr;
}

}  // namespace dithra
