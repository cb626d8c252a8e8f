/*
 * Builds a pass list from two blocks, header and rows, and frees both. FvBlock owners hold them
 * until both allocations succeed, so a late failure leaks nothing; FreePassList then has to free
 * the rows before the header that points to them.
 */
#include "render/passes/state/pass_list.h"

#include <new>

#include "render/passes/state/fv_memory.h"

namespace weftrun {

PassList* NewPassList(int32_t count) {
  if (count <= 0) return nullptr;
  const uint32_t options = kAllocFromPool | kAllocGlobal;
  FvBlock header(AllocFlags(sizeof(PassList), options));
  if (!header) return nullptr;
  FvBlock rows(AllocFlags(sizeof(PassRow) * static_cast<size_t>(count), options));
  if (!rows) return nullptr;
  PassList* list = new (header.release()) PassList();
  list->rows = static_cast<PassRow*>(rows.release());
  for (int32_t i = 0; i < count; ++i) {
    new (&list->rows[i]) PassRow();
    list->rows[i].index = i;
  }
  return list;
}

int32_t FreePassList(PassList* list) {
  if (!list) return 1;
  FvFree(list->rows);
  FvFree(list);
  return 1;
}

}  // namespace weftrun
