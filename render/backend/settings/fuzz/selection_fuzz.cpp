// Fuzz target for the readers of the selection resources. The input is cut
// at each "\xFE\xFE" pair into up to eight resources, installed under the
// ids 20000 (list node), 20001 (table), 20002 and 20003 (matrices), 20004 to
// 20007 (anything); then the list, the table and the matrices are resolved
// with fixed keys. Every read must stay inside its resource and every walk
// must end.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/platform/resources.h"
#include "render/backend/bindings/resource_finder.h"
#include "render/backend/settings/selection_resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  common::InMemoryResources table;
  int module = 0;
  uint32_t id = 20000;
  size_t start = 0;
  for (size_t i = 0; i + 1 < size && id < 20007; ++i) {
    if (data[i] == 0xFE && data[i + 1] == 0xFE) {
      table.Add(&module, 3000, id++, std::vector<uint8_t>(data + start, data + i));
      start = i + 2;
      ++i;
    }
  }
  table.Add(&module, 3000, id, std::vector<uint8_t>(data + start, data + size));
  common::SeamSlot<common::ResourceSource>::Override use(common::ResourceSeam(), table);

  chromel::ModuleListFinder finder({&module});
  chromel::KeyRecord keys;
  for (uint16_t key : {1, 2, 3, 4, 5, 6, 10101}) keys.Set(key, key == 3 || key == 4 ? 720 : 1);
  chromel::ValueList list;
  chromel::ResolveSelectionList(finder, 20000, keys, list);
  chromel::ValueList items;
  chromel::MatchSelectionTable(finder, 20001, keys, items);
  chromel::ResolveValueMatrix(finder, 20002, keys);
  chromel::ResolveValueMatrix(finder, 20003, keys);
  return 0;
}
