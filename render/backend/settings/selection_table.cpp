/*
 * Finds the first row whose key cells all match and appends its value cells to the list, paired
 * with the table's value ids. The sizes are checked once for the whole table, which is what lets
 * the loops below use plain pointers. Cells that name a matrix are resolved with the same keys as
 * the row match.
 */
#include <vector>

#include "common/byte_reader.h"
#include "render/backend/settings/selection_resources.h"

namespace chromel {

TableResult MatchSelectionTable(const ResourceFinder& resources, uint16_t id, const KeyRecord& keys,
                                ValueList& items) {
  common::ResourceBytes bytes;
  if (!resources.FindResourceBytes(id, kSelectionResourceType, bytes)) return TableResult::kNoItems;
  common::ByteReader reader(bytes.data, bytes.size);
  uint16_t rowCount = 0, keyCount = 0, valueCount = 0;
  if (!reader.Skip(4) || !reader.U16LE(rowCount) || !reader.U16LE(keyCount) || !reader.U16LE(valueCount)) {
    return TableResult::kMalformed;
  }
  // The header and every row must lie inside the resource, whichever row
  // matches.
  const size_t rowBytes = 2 * (static_cast<size_t>(keyCount) + valueCount);
  const size_t headerBytes = rowBytes;  // key ids and value ids
  // The header is tested first so that the subtraction cannot wrap below zero. With 2 keys, 3
  // values and 4 rows, a row takes 10 bytes, and 10 + 40 must remain.
  if (headerBytes > reader.remaining() || rowCount * rowBytes > reader.remaining() - headerBytes) {
    return TableResult::kMalformed;
  }
  const uint8_t* keyIds = reader.current();
  const uint8_t* valueIds = keyIds + 2 * static_cast<size_t>(keyCount);
  const uint8_t* rows = keyIds + headerBytes;

  for (size_t r = 0; r < rowCount; ++r) {
    const uint8_t* row = rows + r * rowBytes;
    bool match = true;
    // With no key columns the loop does not run, and the first row matches.
    for (size_t k = 0; k < keyCount && match; ++k) {
      match = KeyCellMatches(common::LoadU16LE(row + 2 * k), keys.Get(common::LoadU16LE(keyIds + 2 * k)));
    }
    if (!match) continue;

    // The whole row is resolved before anything is appended: a missing
    // matrix empties the table.
    std::vector<ValueList::Item> found;
    found.reserve(valueCount);
    const uint8_t* cells = row + 2 * static_cast<size_t>(keyCount);
    for (size_t j = 0; j < valueCount; ++j) {
      uint16_t cell = common::LoadU16LE(cells + 2 * j);
      // The comparison is signed, unlike the one for list nodes: 20001 to 32767 name a matrix,
      // while 40000 reads as -25536 and stays a value.
      if (NamesCellResource(static_cast<int16_t>(cell))) {
        MatrixResult resolved = ResolveValueMatrix(resources, cell, keys);
        if (resolved.malformed) return TableResult::kMalformed;
        if (resolved.value == kMatrixMissing) return TableResult::kNoItems;
        cell = resolved.value;
      }
      found.push_back({static_cast<int16_t>(common::LoadU16LE(valueIds + 2 * j)), static_cast<int16_t>(cell)});
    }
    for (const ValueList::Item& item : found) {
      // Items appended before the refused one remain in the list.
      if (!items.Append(item.id, item.value)) return TableResult::kFull;
    }
    return TableResult::kItems;
  }
  return TableResult::kNoItems;
}

}  // namespace chromel
