// Any bytes as the ink-package table: the reader never reads past them and
// keeps no more rows than whole rows fit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "monitor/ui/dialogs/package_popup/package_popup_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto rows = pellark::ReadInkPackageTable(data, size);
  if (rows.size() * 6 > size) std::abort();
  for (const auto& row : rows) {
    if (row.colourIndex == pellark::kInkPackageTableEnd) std::abort();
  }
  if (!rows.empty() && pellark::SelectInkPackageRow(rows, data[0]) == nullptr) std::abort();
  return 0;
}
