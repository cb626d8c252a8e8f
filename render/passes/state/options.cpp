/*
 * Changes a few settings of a live state and reads some back, each chosen by a number. Setters
 * write straight into the state, while the start position is handed to SplitStartPosition with the
 * geometry of one fixed group. Reads go through Store, which checks the caller's buffer size
 * before it copies.
 */
#include "render/passes/state/options.h"

#include <cstring>

#include "render/passes/state/fv_state.h"
#include "render/passes/state/split_start_position.h"

namespace weftrun {
namespace {

enum Option : int32_t { kOption0 = 0, kOptionStartX = 1, kOptionBlankBefore = 2, kOptionLineWidth = 3 };
enum ValueType : int32_t {
  kValueTopOffset = 0,
  kValueBottomOffset = 1,
  kValuePrintEnd = 2,
  kValueIdByte = 3,
  kValueDotSize = 4
};
constexpr int32_t kStartGroup = 2;

int32_t SetLineWidth(FvState& state, int32_t dots) {
  int32_t bits = state.params.bitsPerDot;
  if (bits <= 0 || bits > 8) return 0;
  // Rounds up to a multiple of 8 dots, then divides by the dots in a byte: 1001 dots at 2 bits
  // become 1008, and 1008 / 4 = 252 bytes. The check on bits keeps the divisor between 1 and 8.
  int64_t roundedDown = (static_cast<int64_t>(dots) + 7) & ~int64_t{7};
  int64_t limit = roundedDown / (8 / bits);
  state.features.lineBytesLimit = static_cast<int32_t>(limit);
  // Compared as unsigned, a negative limit exceeds any non-negative lineBytes and returns 0.
  return static_cast<uint32_t>(state.features.lineBytesLimit) <= static_cast<uint32_t>(state.params.lineBytes) ? 1
                                                                                                             : 0;
}

template <typename T>
int32_t Store(T value, void* out, int32_t size) {
  // The cast keeps the comparison signed, so a negative size is refused instead of passing as a
  // huge one.
  if (size < static_cast<int32_t>(sizeof(T))) return 0;
  std::memcpy(out, &value, sizeof value);
  return 1;
}

}  // namespace

int32_t SetOption(FvState* state, int32_t option, int32_t value) {
  if (!state) return 0;
  switch (option) {
    case kOption0:
      state->run.option0 = value != 0 ? 1 : 0;
      return 1;
    case kOptionStartX:
      if (!state->run.alignStart || state->run.mirrored) return 0;
      return SplitStartPosition(*state, value, state->geometry[kStartGroup].passesPerPosition,
                                state->features.fullResolutionX != 0, true);
    case kOptionBlankBefore:
      state->params.blankBefore = value;
      return 1;
    case kOptionLineWidth:
      return SetLineWidth(*state, value);
    default:
      return 0;
  }
}

int32_t GetValue(const FvState* state, int32_t type, void* out, int32_t size) {
  if (!state || !out || size == 0) return 0;
  switch (type) {
    case kValueTopOffset:
      // A negative offset is read back as its 16-bit pattern: -2 arrives as 0xFFFE.
      return Store(static_cast<uint16_t>(state->params.topOffset), out, size);
    case kValueBottomOffset:
      return Store(static_cast<uint16_t>(state->params.bottomOffset), out, size);
    case kValuePrintEnd:
      return Store(static_cast<uint32_t>(state->savedPrintEnd), out, size);
    case kValueIdByte:
      return Store(static_cast<uint16_t>(state->params.idBytes[0]), out, size);
    case kValueDotSize:
      return Store(static_cast<uint16_t>(state->params.dotSizeCode), out, size);
    default:
      return 0;
  }
}

}  // namespace weftrun
