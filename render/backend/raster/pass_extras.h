// The extras record that the back end hands to FvInit2 through FvExtra: the
// length of the pass buffers in output lines, the caller's pass option and
// three optional pointers. The pass library reads it during FvInit2 and may
// keep pointing at it, so it lives in the pass output stage.
#pragma once

#include <cstddef>
#include <cstdint>

namespace chromel {

struct PassExtras {
  int32_t secondLength;        // 0: output lines, at least the page length
  int16_t passOption;          // 4: JobDesc passOption
  int16_t pad6;
  const void* feedTable;       // 8: a table of 12 values, or null
  const uint8_t* passTable;    // 16: the PassTableDesc's table bytes, or null
  void* extensionWorkBlock;    // 24: the job's extension work block, or null
};
static_assert(offsetof(PassExtras, secondLength) == 0);
static_assert(offsetof(PassExtras, passOption) == 4);
static_assert(offsetof(PassExtras, feedTable) == 8);
static_assert(offsetof(PassExtras, passTable) == 16);
static_assert(offsetof(PassExtras, extensionWorkBlock) == 24);
static_assert(sizeof(PassExtras) == 32);

}  // namespace chromel
