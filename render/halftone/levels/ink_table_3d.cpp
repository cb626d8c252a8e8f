#include "render/halftone/levels/ink_table_3d.h"

#include "render/halftone/levels/locked_block.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {

const uint8_t kInkTableLevels[kInkTableLevelCount] = {
    0,   5,   10,  15,  20,  24,  28,  32,  37,  41,  45,  49,  54,  58,  62,  66,  71,  75,  79,  83,  88, 92,
    96,  100, 105, 109, 113, 117, 122, 126, 130, 134, 139, 143, 147, 151, 156, 160, 164, 168, 173, 177, 181, 185,
    190, 194, 198, 202, 207, 211, 215, 219, 223, 227, 231, 234, 237, 240, 243, 246, 249, 251, 253, 255};

namespace {

constexpr uint64_t kNodes3D = uint64_t{kInkTableLevelCount} * kInkTableLevelCount * kInkTableLevelCount;

// An 8.8 level back to an ink byte through the inverse table.
inline uint8_t FromLevel(uint32_t level, const LinearTables& lin) {
  const uint32_t n = level >> 8;
  const uint32_t fine = ((lin.inverse[2 * n + 1] * (level & 255)) >> 8) + lin.inverse[2 * n];
  return static_cast<uint8_t>((fine + 16) >> 5);
}

}  // namespace

void InterpolateNode3D(uint32_t l1, uint32_t l2, uint32_t l3, const GridIndex& index, const LinearTables& lin,
                       uint8_t* out) {
  const uint32_t n = index.nodeCount;
  const uint32_t k = index.inkCount;
  const uint32_t s3 = k;
  const uint32_t s2 = k * n;
  const uint32_t s1 = k * n * n;
  const uint32_t f1 = index.fraction[l1];
  const uint32_t f2 = index.fraction[l2];
  const uint32_t f3 = index.fraction[l3];
  const uint8_t* base = index.inkTable + ((index.cell[l1] * n + index.cell[l2]) * n + index.cell[l3]) * k;

  // The tetrahedron of the cell that holds the point: corners a and b lie
  // on its path from the base corner to the far corner, with weights
  // w0 (base), wa, wb and w3 (far corner) out of 128.
  uint32_t a, b, w0, wa, wb, w3;
  if (f1 >= f2 && f2 >= f3) {
    a = s1, b = s1 + s2, w0 = 128 - f1, wa = f1 - f2, wb = f2 - f3, w3 = f3;
  } else if (f1 >= f3 && f3 > f2) {
    a = s1, b = s1 + s3, w0 = 128 - f1, wa = f1 - f3, wb = f3 - f2, w3 = f2;
  } else if (f3 > f1 && f1 >= f2) {
    a = s3, b = s1 + s3, w0 = 128 - f3, wa = f3 - f1, wb = f1 - f2, w3 = f2;
  } else if (f2 > f1 && f1 >= f3) {
    a = s2, b = s1 + s2, w0 = 128 - f2, wa = f2 - f1, wb = f1 - f3, w3 = f3;
  } else if (f2 >= f3 && f3 > f1) {
    a = s2, b = s2 + s3, w0 = 128 - f2, wa = f2 - f3, wb = f3 - f1, w3 = f1;
  } else {
    a = s3, b = s2 + s3, w0 = 128 - f3, wa = f3 - f2, wb = f2 - f1, w3 = f1;
  }
  const uint32_t far = s1 + s2 + s3;
  for (uint32_t ink = 0; ink < k; ++ink) {
    const uint8_t* p = base + ink;
    const uint32_t level = (lin.forward[p[0]] * w0 + lin.forward[p[a]] * wa + lin.forward[p[b]] * wb +
                            lin.forward[p[far]] * w3) >> 7;
    out[ink] = FromLevel(level, lin);
  }
}

uint32_t ApplyGreyCurves(uint8_t* table, const HtParamRecord& record, const uint8_t levels[kInkTableLevelCount],
                         const LinearTables& lin) {
  const ExtraGrayTable* gray = record.extraGray;
  if (!gray || gray->bits != 8 || !gray->values) return 0;
  const uint32_t count = gray->count;
  const uint32_t k = record.inkCount;
  if (count < 2 || count > kMaxExtraGrayPositions || gray->channels != k || k < 1 || k > kMaxInks) return 0;
  const uint8_t* b = gray->positions;
  if (b[0] != 0 || b[count - 1] != 255) return 0;
  for (uint32_t t = 1; t < count; ++t) {
    if (b[t] <= b[t - 1]) return 0;
  }
  for (uint32_t i = 0; i < count * k; ++i) {
    if (gray->values[i] > 255) return 0;
  }

  constexpr uint32_t n = kInkTableLevelCount;
  for (uint32_t node = 0; node < n; ++node) {
    const uint32_t v = levels[node];
    uint32_t t = 0;
    while (b[t] < v) ++t;
    uint8_t* out = table + uint64_t{node} * (n * n + n + 1) * k;
    const uint16_t* row = gray->values + t * k;
    if (b[t] == v) {
      for (uint32_t ink = 0; ink < k; ++ink) out[ink] = static_cast<uint8_t>(row[ink]);
      continue;
    }
    const uint16_t* below = row - k;
    const uint32_t width = b[t] - b[t - 1];
    for (uint32_t ink = 0; ink < k; ++ink) {
      uint32_t level = (lin.forward[below[ink]] * (b[t] - v) + lin.forward[row[ink]] * (v - b[t - 1])) / width;
      level &= 0x1FFFFFF;
      out[ink] = FromLevel(level, lin);
    }
  }
  return 1;
}

uint32_t BuildInkTable3D(uint8_t* table, size_t tableSize, const HtParamRecord& record, const GridIndex& index,
                         const uint8_t levels[kInkTableLevelCount]) {
  if (!table || !levels) return kBadArgument;
  if (record.blackEnd > record.blackStart || index.inkCount != record.inkCount) return kBadData;
  if (CheckGridIndex(index) != kOk) return kBadData;
  const uint32_t k = index.inkCount;
  if (kNodes3D * k > tableSize) return kBadData;

  MemBlock work = nullptr;
  uint32_t code = kOk;
  auto* lin = static_cast<LinearTables*>(AllocLockedBlock(&work, &code, sizeof(LinearTables), 1));
  if (!lin) return code;
  if (!BuildLinearTables(lin, record.blackStart, record.blackEnd)) {
    FreeLockedBlock(work);
    return kBadData;
  }

  uint8_t* out = table;
  for (uint32_t i1 = 0; i1 < kInkTableLevelCount; ++i1) {
    for (uint32_t i2 = 0; i2 < kInkTableLevelCount; ++i2) {
      for (uint32_t i3 = 0; i3 < kInkTableLevelCount; ++i3) {
        InterpolateNode3D(levels[i1], levels[i2], levels[i3], index, *lin, out);
        // With six inks or more a lone 1 of inks 0, 2 and 5 prints nothing.
        if (k >= 6) {
          if (out[0] == 1) out[0] = 0;
          if (out[2] == 1) out[2] = 0;
          if (out[5] == 1) out[5] = 0;
        }
        out += k;
      }
    }
  }

  if (record.extraGray && ApplyGreyCurves(table, record, levels, *lin) != 1) {
    FreeLockedBlock(work);
    return kBadData;
  }
  return FreeLockedBlock(work);
}

}  // namespace dithra
