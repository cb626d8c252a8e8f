#include <vector>

#include "common/byte_reader.h"
#include "render/backend/settings/selection_resources.h"

namespace chromel {
namespace {

struct Axis {
  uint16_t keyId = 0;
  uint16_t count = 0;
  int index = -1;  // position of the key's value among the axis values
};

enum class Step { kValue, kNext, kMalformed };

// Reads one matrix and chooses its cell (or default). kNext: `value` names
// the next matrix of the chain.
Step ReadMatrix(const common::ResourceBytes& bytes, const KeyRecord& keys, uint16_t& value) {
  common::ByteReader reader(bytes.data, bytes.size);
  uint16_t defaultValue = 0, axisCount = 0;
  if (!reader.U16LE(defaultValue) || !reader.U16LE(axisCount)) return Step::kMalformed;
  if (axisCount != 1 && axisCount != 2) {
    value = kMatrixBadAxes;
    return Step::kValue;
  }
  Axis axes[2];
  for (uint16_t a = 0; a < axisCount; ++a) {
    if (!reader.U16LE(axes[a].keyId) || !reader.U16LE(axes[a].count)) return Step::kMalformed;
    uint16_t key = keys.Get(axes[a].keyId);
    for (int i = 0; i < axes[a].count; ++i) {
      uint16_t axisValue = 0;
      if (!reader.U16LE(axisValue)) return Step::kMalformed;
      if (axes[a].index < 0 && axisValue == key) axes[a].index = i;
    }
  }
  size_t cells = axes[0].count;
  if (axisCount == 2) cells *= axes[1].count;
  if (cells > reader.remaining() / 2) return Step::kMalformed;  // the whole cell table must be there
  for (uint16_t a = 0; a < axisCount; ++a) {
    if (axes[a].index < 0) {
      value = defaultValue;  // returned as stored, never resolved further
      return Step::kValue;
    }
  }
  size_t index = static_cast<size_t>(axes[0].index);
  if (axisCount == 2) index += static_cast<size_t>(axes[0].count) * static_cast<size_t>(axes[1].index);
  uint16_t cell = common::LoadU16LE(reader.current() + 2 * index);
  value = cell;
  return NamesCellResource(static_cast<int16_t>(cell)) ? Step::kNext : Step::kValue;
}

}  // namespace

MatrixResult ResolveValueMatrix(const ResourceFinder& resources, uint16_t id, const KeyRecord& keys) {
  // Keys do not change during a resolution, so coming back to a matrix
  // already visited would go round for ever.
  std::vector<uint16_t> visited;
  MatrixResult result;
  for (;;) {
    for (uint16_t seen : visited) {
      if (seen == id) {
        result.malformed = true;
        return result;
      }
    }
    visited.push_back(id);
    common::ResourceBytes bytes;
    if (!resources.FindResourceBytes(id, kSelectionResourceType, bytes)) {
      result.value = kMatrixMissing;
      return result;
    }
    uint16_t value = 0;
    switch (ReadMatrix(bytes, keys, value)) {
      case Step::kMalformed:
        result.malformed = true;
        return result;
      case Step::kValue:
        result.value = value;
        return result;
      case Step::kNext:
        id = value;
        break;
    }
  }
}

}  // namespace chromel
