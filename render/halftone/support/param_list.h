// Look-up in a separation's parameter list.
#pragma once

#include <cstdint>

#include "render/halftone/support/records.h"

namespace dithra {

// The data of the first item with `id`; null when sep or its list is null,
// the count is below 1, or no item has the id.
const void* FindParamItem(const SepParams* sep, uint32_t id);
// The same look-up in a list of its own; null for a null list.
const void* FindListItem(const ParamList* list, uint32_t id);

}  // namespace dithra
