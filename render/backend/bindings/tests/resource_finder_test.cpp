/*
 * Checks the search order of ModuleListFinder against an in-memory table placed in the resource
 * seam, so no library is loaded.
 */
#include "render/backend/bindings/resource_finder.h"

#include <gtest/gtest.h>

namespace chromel {
namespace {

TEST(ResourceFinder, FirstModuleHoldingTheResourceWins) {
  common::InMemoryResources table;
  // Only the addresses matter: they serve as module keys, and the values are never read.
  int first = 0, second = 0;
  // The entries are 1, 2 and 3 bytes long, so the size alone tells which one was found.
  table.Add(&first, 3000, 20000, {1});
  table.Add(&second, 3000, 20000, {2, 2});
  table.Add(&second, 3000, 20050, {3, 3, 3});
  common::SeamSlot<common::ResourceSource>::Override use(common::ResourceSeam(), table);

  struct Case {
    const char* name;
    std::vector<const void*> modules;
    uint32_t id;
    uint32_t type;
    size_t size;  // 0: not found
  };
  // In the null module row the second module does hold the resource, but the search ends before
  // reaching it.
  const Case cases[] = {
      {"both hold it: the first", {&first, &second}, 20000, 3000, 1},
      {"order decides", {&second, &first}, 20000, 3000, 2},
      {"only the second holds it", {&first, &second}, 20050, 3000, 3},
      {"wrong type", {&first, &second}, 20000, 2000, 0},
      {"nobody holds it", {&first, &second}, 21000, 3000, 0},
      {"a null module ends the search", {&first, nullptr, &second}, 20050, 3000, 0},
      {"no modules", {}, 20000, 3000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModuleListFinder finder(c.modules);
    common::ResourceBytes found;
    EXPECT_EQ(finder.FindResourceBytes(c.id, c.type, found), c.size != 0);
    EXPECT_EQ(found.size, c.size);
  }
}

}  // namespace
}  // namespace chromel
