#include "render/halftone/levels/ink_table_3d.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The tetrahedron of the cell that holds the point at fractions f (out of
// 128) along axes of strides s: corners a and b lie on its path from the
// base corner to the far corner, with weights w0 (base), wa, wb and w3 (far
// corner) out of 128. The path runs along the axes in falling order of
// their fractions; kAxisOrder gives that order (ties included) for each
// outcome of f1 >= f2, f1 >= f3 and f2 >= f3 (bits 0, 1 and 2), so the
// choice takes no branch.
struct Tetrahedron {
  uint32_t a, b, far, w0, wa, wb, w3;
};

constexpr uint8_t kAxisOrder[8][3] = {{2, 1, 0}, {2, 0, 1}, {0, 2, 1}, {0, 2, 1},
                                      {1, 2, 0}, {0, 1, 2}, {1, 0, 2}, {0, 1, 2}};

inline Tetrahedron PickTetrahedron(const uint32_t f[3], const uint32_t s[3]) {
  const uint8_t* o = kAxisOrder[(f[0] >= f[1]) | (f[0] >= f[2]) << 1 | (f[1] >= f[2]) << 2];
  return {s[o[0]],           s[o[0]] + s[o[1]],   s[0] + s[1] + s[2], 128 - f[o[0]],
          f[o[0]] - f[o[1]], f[o[1]] - f[o[2]], f[o[2]]};
}

// The whole-table form of InterpolateNode3D, value for value. The
// separation's table is linearised once, each node's inks as 16-bit levels
// less 32768 in groups of eight lanes, so that one multiply-add of signed
// 16-bit pairs weighs two corners of eight inks at once: the weights add up
// to 128, so the sum of the stored values' products is the true sum less
// 32768 x 128. Every 8.8 level the sums can reach (at most 255.0: no
// forward value passes 8160 x 65280 / 8160, and the weights add up to 128)
// is turned back into its ink byte once, instead of per node and ink.
constexpr uint32_t kLanes = 8;
constexpr uint32_t kTopLevel = 255 * 256;
constexpr int32_t kLevelBias = 32768;

struct InkTableWork {
  LinearTables lin;
  uint8_t fromLevel[kTopLevel + 1];
  // followed by N^3 nodes of `groups` x kLanes linearised inks
};

uint64_t InkTableWorkBytes(uint32_t nodes, uint32_t groups) {
  return sizeof(InkTableWork) + uint64_t{nodes} * nodes * nodes * groups * kLanes * sizeof(int16_t);
}

// The 8.8 levels of eight inks at the point weighed by `t` from the
// corners' linearised values.
inline void LevelsOfEight(const int16_t* c0, const int16_t* ca, const int16_t* cb, const int16_t* c3,
                          const Tetrahedron& t, uint32_t level[kLanes]) {
#if defined(__SSE2__)
  const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c0));
  const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ca));
  const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cb));
  const __m128i v3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c3));
  const __m128i w0a = _mm_set1_epi32(static_cast<int32_t>(t.w0 | t.wa << 16));
  const __m128i wb3 = _mm_set1_epi32(static_cast<int32_t>(t.wb | t.w3 << 16));
  const __m128i bias = _mm_set1_epi32(kLevelBias * 128);
  const __m128i low = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(v0, va), w0a),
                                    _mm_madd_epi16(_mm_unpacklo_epi16(vb, v3), wb3));
  const __m128i high = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(v0, va), w0a),
                                     _mm_madd_epi16(_mm_unpackhi_epi16(vb, v3), wb3));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(level), _mm_srli_epi32(_mm_add_epi32(low, bias), 7));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(level + 4), _mm_srli_epi32(_mm_add_epi32(high, bias), 7));
#else
  for (uint32_t lane = 0; lane < kLanes; ++lane) {
    const int32_t sum = c0[lane] * static_cast<int32_t>(t.w0) + ca[lane] * static_cast<int32_t>(t.wa) +
                        cb[lane] * static_cast<int32_t>(t.wb) + c3[lane] * static_cast<int32_t>(t.w3);
    level[lane] = static_cast<uint32_t>(sum + kLevelBias * 128) >> 7;
  }
#endif
}

void SampleTable(uint8_t* out, const GridIndex& index, const uint8_t levels[kInkTableLevelCount], InkTableWork& work,
                 int16_t* linear, uint32_t groups) {
  const uint32_t n = index.nodeCount;
  const uint32_t k = index.inkCount;
  const uint32_t stride = groups * kLanes;
  for (uint32_t level = 0; level <= kTopLevel; ++level) work.fromLevel[level] = FromLevel(level, work.lin);
  const uint64_t sourceNodes = uint64_t{n} * n * n;
  for (uint64_t node = 0; node < sourceNodes; ++node) {
    int16_t* to = linear + node * stride;
    const uint8_t* from = index.inkTable + node * k;
    for (uint32_t ink = 0; ink < stride; ++ink) {
      to[ink] = static_cast<int16_t>((ink < k ? static_cast<int32_t>(work.lin.forward[from[ink]]) : 0) - kLevelBias);
    }
  }
  uint32_t offset[3][kInkTableLevelCount], fraction[kInkTableLevelCount];
  for (uint32_t i = 0; i < kInkTableLevelCount; ++i) {
    const uint32_t cell = index.cell[levels[i]];
    offset[0][i] = cell * n * n * stride;
    offset[1][i] = cell * n * stride;
    offset[2][i] = cell * stride;
    fraction[i] = index.fraction[levels[i]];
  }
  const uint32_t strides[3] = {n * n * stride, n * stride, stride};
  for (uint32_t i1 = 0; i1 < kInkTableLevelCount; ++i1) {
    for (uint32_t i2 = 0; i2 < kInkTableLevelCount; ++i2) {
      const int16_t* row = linear + offset[0][i1] + offset[1][i2];
      for (uint32_t i3 = 0; i3 < kInkTableLevelCount; ++i3) {
        const uint32_t f[3] = {fraction[i1], fraction[i2], fraction[i3]};
        const Tetrahedron t = PickTetrahedron(f, strides);
        const int16_t* c0 = row + offset[2][i3];
        for (uint32_t first = 0; first < k; first += kLanes) {
          uint32_t level[kLanes];
          LevelsOfEight(c0 + first, c0 + first + t.a, c0 + first + t.b, c0 + first + t.far, t, level);
          if (k - first >= kLanes) {
            uint8_t bytes[kLanes];
            for (uint32_t lane = 0; lane < kLanes; ++lane) bytes[lane] = work.fromLevel[level[lane]];
            std::memcpy(out + first, bytes, kLanes);
          } else {
            for (uint32_t lane = 0; lane < k - first; ++lane) out[first + lane] = work.fromLevel[level[lane]];
          }
        }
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
}

}  // namespace

void InterpolateNode3D(uint32_t l1, uint32_t l2, uint32_t l3, const GridIndex& index, const LinearTables& lin,
                       uint8_t* out) {
  const uint32_t n = index.nodeCount;
  const uint32_t k = index.inkCount;
  const uint8_t* base = index.inkTable + ((index.cell[l1] * n + index.cell[l2]) * n + index.cell[l3]) * k;
  const uint32_t f[3] = {index.fraction[l1], index.fraction[l2], index.fraction[l3]};
  const uint32_t s[3] = {k * n * n, k * n, k};
  const Tetrahedron t = PickTetrahedron(f, s);
  for (uint32_t ink = 0; ink < k; ++ink) {
    const uint8_t* p = base + ink;
    const uint32_t level = (lin.forward[p[0]] * t.w0 + lin.forward[p[t.a]] * t.wa + lin.forward[p[t.b]] * t.wb +
                            lin.forward[p[t.far]] * t.w3) >> 7;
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

  const uint32_t groups = (k + kLanes - 1) / kLanes;
  MemBlock block = nullptr;
  uint32_t code = kOk;
  auto* work = static_cast<InkTableWork*>(
      AllocLockedBlock(&block, &code, InkTableWorkBytes(index.nodeCount, groups), 0));
  if (!work) return code;
  LinearTables* lin = &work->lin;
  if (!BuildLinearTables(lin, record.blackStart, record.blackEnd)) {
    FreeLockedBlock(block);
    return kBadData;
  }
  SampleTable(table, index, levels, *work, reinterpret_cast<int16_t*>(work + 1), groups);

  if (record.extraGray && ApplyGreyCurves(table, record, levels, *lin) != 1) {
    FreeLockedBlock(block);
    return kBadData;
  }
  return FreeLockedBlock(block);
}

}  // namespace dithra
