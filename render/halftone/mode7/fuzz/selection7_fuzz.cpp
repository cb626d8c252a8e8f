// Any bytes as a selection table for a job taken from the first bytes: the
// reader must stay inside the data.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "render/halftone/mode7/selection_table7.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto table = std::make_unique<dithra::SelectionTable7>();
  const int32_t k = size > 0 ? data[0] : 0;
  const dithra::SelectionJob job{k & 3, 7, (k >> 2) & 3, 0, 720, (k & 16) ? 1440 : 720, 1 + ((k >> 5) & 1)};
  dithra::SelectionChoice choice{};
  dithra::ParseSelectionTable7(data, size, job, table.get(), &choice);
  return 0;
}
