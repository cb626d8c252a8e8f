// A pass table: a resource of little-endian signed 16-bit values, found in
// the module that FvEnv names (type 1001 for ids below 1000, else the type
// FvEnv gives). Every value is read through a bounded accessor: a table
// shorter than a reader needs is a failed read, never a read past its end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/passes/api/pass_library_api.h"

namespace weftrun {

constexpr uint32_t kPassTableType = 1001;
constexpr uint32_t kFirstEnvTypeId = 1000;

// The values of a loaded table (pointer and real size).
class TableValues {
 public:
  TableValues() = default;
  TableValues(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(bytes ? size : 0) {}

  // Whole values in the table; a trailing odd byte is not a value.
  size_t count() const { return size_ / 2; }
  size_t bytes() const { return size_; }
  // Value k counted from the table's first value; false past the end.
  bool Value(int64_t k, int16_t& out) const;
  // Row r of length n starting at value 1 + r n, column c (c < n).
  bool RowValue(int64_t row, int64_t length, int64_t column, int16_t& out) const;
  // The low byte of the 16-bit value at byte offset `offset` (even).
  bool LowByteAt(size_t offset, uint8_t& out) const;

 private:
  const uint8_t* bytes_ = nullptr;
  size_t size_ = 0;
};

// Finds the table; an empty view when it is absent or no FvEnv was given.
TableValues LoadPassTable(const FvEnv* env, uint32_t id);
// Resource data stays mapped with its module; nothing to give back, but
// every use ends here so no reader keeps a table past its read.
void ReleasePassTable(TableValues& table);

// The owner every reader uses: loads on construction, releases at scope end.
class PassTable {
 public:
  PassTable(const FvEnv* env, uint32_t id) : values_(LoadPassTable(env, id)) {}
  ~PassTable() { ReleasePassTable(values_); }
  PassTable(const PassTable&) = delete;
  PassTable& operator=(const PassTable&) = delete;

  bool found() const { return values_.bytes() > 0; }
  const TableValues& values() const { return values_; }

 private:
  TableValues values_;
};

}  // namespace weftrun
