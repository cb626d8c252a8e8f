#include "render/halftone/kernels/line_window.h"

#include "render/halftone/support/result_codes.h"

namespace dithra {

void BuildZones(int32_t k, int32_t l1, int32_t l2, int32_t r1, int32_t r2, LineWindow* out) {
  ZoneRecord* z = out->zone;
  z[0] = {0, l1, l1, 1};
  z[1] = {l1, l1 + l2, l2, 0};
  z[4] = {k - r1, k, r1, 1};
  z[3] = {k - r1 - r2, k - r1, r2, 0};
  if (k - r1 - r2 < l1 + l2) {
    z[2] = {0, 0, 0, 1};
  } else {
    z[2] = {l1 + l2, k - r1 - r2, (k - r1 - r2) - (l1 + l2), 1};
  }
}

uint32_t ClipZones(const LineWindow& zones, int32_t k, int32_t x, int32_t endX, LineWindow* out) {
  LineWindow bounds = zones;
  ZoneRecord* b = bounds.zone;
  if (b[3].start < b[1].end) {
    int32_t m = (b[1].end + b[3].start) / 2;
    if (m & 1) m += 1;
    b[1].end = m;
    b[3].start = m;
  }
  *out = bounds;
  ZoneRecord* z = out->zone;

  int32_t first = -1;
  for (int32_t i = 0; i < kZoneCount && first < 0; ++i) {
    if (b[i].start <= x && x < b[i].end) first = i;
  }
  if (first >= 0) {
    z[first].start = x;
    for (int32_t i = 0; i < first; ++i) z[i].start = z[i].end = 0;
  } else if (x == k) {
    for (int32_t i = 0; i < kZoneCount; ++i) z[i].start = endX;
  } else {
    return kBadData;
  }

  int32_t last = -1;
  for (int32_t i = 0; i < kZoneCount && last < 0; ++i) {
    if (b[i].start < endX && endX <= b[i].end) last = i;
  }
  if (last >= 0) {
    z[last].end = endX;
    for (int32_t i = last + 1; i < kZoneCount; ++i) z[i].start = z[i].end = 0;
  } else if (endX == 0) {
    for (int32_t i = 0; i < kZoneCount; ++i) z[i].start = z[i].end = 0;
  } else {
    return kBadData;
  }
  // No column from x on (a lead-in pixel took the band's only one): x's zone
  // is left empty at x, every other zone empty. Where x starts the zone
  // after endX's, the cuts above would leave endX's zone whole from its
  // start, and a kernel would walk it past the band's bytes.
  if (first >= 0 && x >= endX) {
    for (int32_t i = 0; i < kZoneCount; ++i) z[i].start = z[i].end = 0;
    z[first].start = z[first].end = x;
    return kOk;
  }

  // Kernels work in pixel pairs: an odd zone gains a column and pushes the
  // zones after it along.
  for (int32_t i = 0; i < kZoneCount; ++i) {
    if (((z[i].end - z[i].start) & 1) == 0) continue;
    z[i].end += 1;
    for (int32_t j = i + 1; j < kZoneCount; ++j) {
      if (z[j].start != z[j].end) {
        z[j].start += 1;
        z[j].end += 1;
      }
    }
  }
  return kOk;
}

ZoneSets ZoneSetsOf(int32_t zone, int32_t bandSet) {
  static constexpr int32_t kUsesBandSetA[kZoneCount] = {0, 1, 1, 0, 0};
  static constexpr int32_t kUsesBandSetB[kZoneCount] = {0, 0, 1, 1, 0};
  return {kUsesBandSetA[zone] ? bandSet : 0, kUsesBandSetB[zone] ? bandSet : 0};
}

int32_t ZoneStep(const ZoneRecord& z, int32_t column) {
  if (z.length <= 0) return 0;
  return (column - z.start) * 32 / z.length;
}

}  // namespace dithra
