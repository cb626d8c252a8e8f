// The threshold-matrix block: header, per-ink start offsets and cells, read
// within the block's real size into the row-pair layout the kernels address.
#include <cstring>

#include "common/byte_reader.h"
#include "render/halftone/engine1/load_steps.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

constexpr uint8_t kMagic[4] = {0xCF, 0xF9, 0x2E, 0x47};
constexpr size_t kHeaderBytes = 27;

// Where the per-ink offset pairs sit for a kind and an ink count; 0 when the
// kind has no table for that count.
size_t OffsetTableAt(uint8_t kind, int32_t inkCount) {
  switch (inkCount) {
    case 4:
      return kind == 2 ? 32 : 31;
    case 6:
      return kind == 2 ? 48 : 47;
    case 7:
      return kind == 2 ? 72 : 71;
    case 8:
      return kind == 2 ? 100 : 0;
    default:
      return 0;
  }
}

bool IsPowerOfTwo(uint64_t n) { return n != 0 && (n & (n - 1)) == 0; }

}  // namespace

uint32_t ReadMatrixBlock(HtEngine1& e, const uint8_t* data, size_t size) {
  HtEngine1Work& w = *e.work;
  if (!data || size < kHeaderBytes || std::memcmp(data + 4, kMagic, 4) != 0 || data[8] != 3) return kBadData;
  const uint8_t kind = data[9];
  if (kind != 1 && kind != 2) return kBadData;
  if (kind == 1 && w.inkCount == 8) return kBadData;
  if (kind == 2 && data[25] != 0) return kBadData;
  const bool linear = kind == 1 && data[25] == 1;

  const int32_t cellOffset = static_cast<int16_t>(common::LoadU16LE(data + 10));
  const int32_t width = static_cast<int16_t>(common::LoadU16LE(data + 12));
  const int32_t height = static_cast<int16_t>(common::LoadU16LE(data + 14));
  // The kernels step through cells in 2 x 2 groups and wrap with w x h - 1.
  if (width < 1 || height < 2 || (height & 1) != 0) return kBadData;
  const uint64_t cells = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  if (!IsPowerOfTwo(cells)) return kBadData;
  const uint64_t storedCells = cells + (linear ? 2 : 0);
  if (cellOffset < 0 || static_cast<uint64_t>(cellOffset) + 2 * storedCells > size) return kBadData;

  const size_t offsetsAt = OffsetTableAt(kind, w.inkCount);
  if (offsetsAt == 0 || offsetsAt + 4 * static_cast<size_t>(w.inkCount) > size) return kBadData;

  MatrixDesc& m = w.matrix;
  m.width = width;
  m.height = height;
  m.headerValue = kind == 2 ? data[24] : data[25];
  m.headerValue2 = data[26];
  for (int32_t s = 0; s < kPlaneCount; ++s) {
    const bool used = s < w.inkCount;
    m.offsets[2 * s] = used ? static_cast<int16_t>(common::LoadU16LE(data + offsetsAt + 4 * s)) : 0;
    m.offsets[2 * s + 1] = used ? static_cast<int16_t>(common::LoadU16LE(data + offsetsAt + 4 * s + 2)) : 0;
  }

  SizedBuffer& slot = e.buffers[kSlotMatrix];
  if (slot.block) return kBadData;  // one matrix per engine
  uint32_t code = AllocSizedBuffer(&slot, (cells + 2) * 2, 1);
  if (code != kOk) return code;
  int16_t* out = static_cast<int16_t*>(slot.data);
  m.cells = out;

  if (data[22] != 2) return kBadData;
  const uint8_t* in = data + cellOffset;
  if (linear) {
    if (data[23] != 0) return kBadData;
    for (uint64_t i = 0; i < storedCells; ++i) out[i] = static_cast<int16_t>(common::LoadU16LE(in + 2 * i));
    return kOk;
  }
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const int16_t cell = static_cast<int16_t>(common::LoadU16LE(in + 2 * (static_cast<uint64_t>(y) * width + x)));
      if (cell < 0) return kBadData;
      out[static_cast<uint64_t>(y / 2) * 2 * width + 2 * x + (y & 1)] = cell;
    }
  }
  out[cells] = out[0];
  out[cells + 1] = out[1];
  return kOk;
}

}  // namespace dithra
