// The ink entries of a version-4 block for ink set 9, with per-code cells
// that tell the tables apart.
#pragma once

#include <vector>

#include "testing/fixtures/dot_tables/dot_table_writer.h"

namespace dithra_test {

inline std::vector<fixtures::DotInkSpec> InkSet9Entries() {
  std::vector<fixtures::DotInkSpec> inks;
  for (uint8_t code : {1, 2, 3, 0, 4, 5, 7, 11}) {
    fixtures::DotInkSpec ink;
    ink.code = code;
    ink.weightTenths[0] = static_cast<int16_t>(10 + code);
    ink.cell = [code](int32_t column, int32_t row) { return (row / 8 + 10 * column + code) & 0x3F; };
    inks.push_back(ink);
  }
  return inks;
}

inline fixtures::DotTableSpec InkSet9Block() {
  fixtures::DotTableSpec spec;
  spec.inks = InkSet9Entries();
  return spec;
}

}  // namespace dithra_test
