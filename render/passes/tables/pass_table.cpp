/*
 * Finds a table's bytes among the module's resources and gives out single values from them, each
 * after a bounds check. RowValue only turns row and column into an index and leaves the check
 * against the table's end to Value.
 */
#include "render/passes/tables/pass_table.h"

#include "common/byte_reader.h"
#include "common/platform/resources.h"

namespace weftrun {

bool TableValues::Value(int64_t k, int16_t& out) const {
  if (k < 0 || static_cast<uint64_t>(k) >= count()) return false;
  out = static_cast<int16_t>(common::LoadU16LE(bytes_ + 2 * static_cast<size_t>(k)));
  return true;
}

bool TableValues::RowValue(int64_t row, int64_t length, int64_t column, int16_t& out) const {
  // Without the column check, a column past the row would read from the next row, since its index
  // can still lie inside the table.
  if (row < 0 || length <= 0 || column < 0 || column >= length) return false;
  // Rows and lengths come from 16-bit values: the product stays far inside 64 bits.
  return Value(1 + row * length + column, out);
}

bool TableValues::LowByteAt(size_t offset, uint8_t& out) const {
  if (offset >= size_ || size_ - offset < 2) return false;
  out = bytes_[offset];
  return true;
}

TableValues LoadPassTable(const FvEnv* env, uint32_t id) {
  if (!env) return TableValues();
  uint32_t type = id < kFirstEnvTypeId ? kPassTableType : (env->resourceType & 0xFFFFu);
  common::ResourceBytes found;
  if (!common::Resources().Find(env->module, type, id, found) || !found.data) return TableValues();
  return TableValues(found.data, found.size);
}

void ReleasePassTable(TableValues& table) { table = TableValues(); }

}  // namespace weftrun
