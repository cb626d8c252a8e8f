/*
 * Follows the node chain and gathers its items in chain order. A node with an item id adds one
 * item, directly or through a matrix; a node with id 0 adds the items of a table. On failure,
 * items from earlier nodes stay in the caller's list, so the list is usable only after kOk.
 */
#include <vector>

#include "common/byte_reader.h"
#include "render/backend/settings/selection_resources.h"

namespace chromel {

ListResult ResolveSelectionList(const ResourceFinder& resources, uint16_t startId, const KeyRecord& keys,
                                ValueList& items) {
  // Keys are fixed during the walk: a node visited twice means a cycle.
  std::vector<bool> visited(0x10000, false);
  uint16_t id = startId;
  while (id != 0xFFFF) {
    if (visited[id]) return ListResult::kMalformed;
    visited[id] = true;
    common::ResourceBytes bytes;
    if (!resources.FindResourceBytes(id, kSelectionResourceType, bytes)) return ListResult::kMissingNode;
    common::ByteReader reader(bytes.data, bytes.size);
    uint16_t itemId = 0, value = 0, nextId = 0;
    if (!reader.U16LE(itemId) || !reader.U16LE(value) || !reader.U16LE(nextId)) return ListResult::kMalformed;

    if (itemId != 0) {
      // 20000 is still a plain value, 20001 names a matrix, and 0xFFFF is kept as -1.
      if (NamesNodeResource(value)) {
        MatrixResult resolved = ResolveValueMatrix(resources, value, keys);
        if (resolved.malformed) return ListResult::kMalformed;
        if (resolved.value == kMatrixMissing) return ListResult::kMissingValue;
        value = resolved.value;
      }
      if (!items.Append(static_cast<int16_t>(itemId), static_cast<int16_t>(value))) return ListResult::kFull;
    } else {
      if (!NamesNodeResource(value)) return ListResult::kNotATable;
      switch (MatchSelectionTable(resources, value, keys, items)) {
        case TableResult::kItems:
        // A table that yields nothing does not end the walk, whereas a missing matrix on a node's
        // own item fails the list.
        case TableResult::kNoItems:
          break;
        case TableResult::kFull:
          return ListResult::kFull;
        case TableResult::kMalformed:
          return ListResult::kMalformed;
      }
    }
    id = nextId;
  }
  return ListResult::kOk;
}

}  // namespace chromel
