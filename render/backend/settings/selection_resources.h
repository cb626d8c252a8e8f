// The three formats of the print-mode resources (integer type 3000, every
// field a little-endian 16-bit word) and their bounded readers:
//
//   SelectionList node: itemId, value (u16), nextId (-1 ends the chain).
//   SelectionTable: 2 reserved words, rowCount, keyCount, valueCount,
//     keyIds[keyCount], valueIds[valueCount], rows of keyCount key cells and
//     valueCount value cells.
//   ValueMatrix: default, axisCount (1 or 2), per axis {keyId, n, n values},
//     then the cells with axis 0 varying fastest.
//
// Every read is bounded by the resource's real size. Data that breaks the
// format (a resource shorter than its own counts say, a matrix chain that
// comes back to a matrix already visited, a chain of list nodes that comes
// back to a node) is reported as malformed, which fails the start id, never
// read past or looped on.
#pragma once

#include <cstdint>

#include "render/backend/bindings/resource_finder.h"
#include "render/backend/settings/key_record.h"
#include "render/backend/settings/value_list.h"

namespace chromel {

constexpr uint32_t kSelectionResourceType = 3000;

// A value or cell above 20000 (and not 0xFFFF) names a further resource.
inline bool NamesNodeResource(uint16_t word) { return word > 20000 && word != 0xFFFF; }
inline bool NamesCellResource(int16_t cell) { return cell > 20000; }

// ValueMatrix results that are not values.
constexpr uint16_t kMatrixMissing = 0xFFFE;
constexpr uint16_t kMatrixBadAxes = 0xFFFF;

struct MatrixResult {
  bool malformed = false;
  uint16_t value = 0;  // kMatrixMissing when a matrix of the chain is missing
};

MatrixResult ResolveValueMatrix(const ResourceFinder& resources, uint16_t id, const KeyRecord& keys);

enum class TableResult {
  kItems,      // the matching row's items were appended (possibly none)
  kNoItems,    // table missing, no row matched, or a cell's matrix missing
  kFull,       // an item would have been the 100th
  kMalformed,  // the table or one of its matrices breaks the format
};

TableResult MatchSelectionTable(const ResourceFinder& resources, uint16_t id, const KeyRecord& keys,
                                ValueList& items);

enum class ListResult {
  kOk,
  kMissingNode,    // a node of the chain is missing
  kMissingValue,   // a node item's matrix is missing
  kNotATable,      // an item-less node whose value is no table id
  kFull,           // a 100th item
  kMalformed,
};

// Walks the chain of SelectionList nodes from `startId`, appending items.
ListResult ResolveSelectionList(const ResourceFinder& resources, uint16_t startId, const KeyRecord& keys,
                                ValueList& items);

}  // namespace chromel
