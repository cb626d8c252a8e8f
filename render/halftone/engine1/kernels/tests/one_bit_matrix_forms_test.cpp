// The one-bit matrix kernel's two forms give the same bytes: the one that
// decides long runs of a zone eight pairs at a time, and the one that
// decides every pair alone. Random bands cover flat, flat-zero and detail
// pairs, level tables inside and outside 16 bits, matrices of every shape
// with extreme cells, windows with margins and ramps, every start position
// with the caller's leading bits, one-line and two-line bands.
#include <gtest/gtest.h>

#include <vector>

#include "render/halftone/engine1/kernels/band/work_window.h"
#include "render/halftone/engine1/kernels/one_bit/one_bit_line.h"
#include "render/halftone/kernels/line_window.h"
#include "render/halftone/kernels/matrix_indices.h"
#include "render/halftone/support/result_codes.h"
#include "testing/harness/dithra/case_random.h"
#include "testing/harness/dithra/kernel_harness.h"

namespace dithra {
namespace {

constexpr uint32_t kMaxWidth = 640;

using Random = dithra_test::CaseRandom;

// A level value: inside 16 bits (its extremes among them), or, when
// `wide`, sometimes above 32767; sometimes far below -32768.
uint32_t LevelValue(Random& r, bool wide) {
  switch (r.Below(wide ? 8 : 6)) {
    case 0:
      return 32767u;
    case 1:
      return static_cast<uint32_t>(-32768);
    case 2:
      return static_cast<uint32_t>(-40000 - r.Below(100000));
    case 6:
      return 32768u;
    case 7:
      return static_cast<uint32_t>(32768 + r.Below(1 << 25));  // a ramp blends it without overflow
    default:
      return static_cast<uint32_t>(r.Below(5000) - 500);
  }
}

int16_t CellValue(Random& r, bool extreme) {
  if (!extreme) return static_cast<int16_t>(r.Below(4096));
  switch (r.Below(4)) {
    case 0:
      return 32767;
    case 1:
      return -32768;
    default:
      return static_cast<int16_t>(r.Word());
  }
}

TEST(OneBitMatrixForms, GroupedPairsEqualPairByPairOverRandomBands) {
  Random r(20261215);
  dithra_test::KernelHarness h(kMaxWidth, 4, 1);
  HtEngine1Work& w = h.work();
  OneBitTables tables;
  BuildOneBitTables(&tables);
  int32_t grouped = 0;
  for (int32_t band = 0; band < 10000; ++band) {
    SCOPED_TRACE(testing::Message() << "band " << band);
    // Only the plane's own level table is read.
    const bool wide = r.Below(4) == 0;
    DotLevelTable& table = w.dotLevels[r.Below(kPlaneCount)];
    for (auto& set : table.set) {
      for (DotLevelEntry& e : set) e.value[0] = e.value[1] = e.value[2] = LevelValue(r, wide);
    }
    const bool extreme = r.Below(3) == 0;
    h.SetMatrix(1 << r.Below(6), 2 << r.Below(5), [&](int32_t, int32_t) { return CellValue(r, extreme); });
    for (int16_t& o : w.matrix.offsets) o = static_cast<int16_t>(r.Below(200));
    const int32_t k = WindowWidth(w);
    for (int32_t m = 0; m < 4; ++m) w.margins[m] = r.Below(3) == 0 ? r.Below(k / 3) : 0;
    ResetLineWindow(w);
    const int32_t x = r.Below(k / 2) & ~1;
    w.endX = static_cast<uint32_t>(x + 1 + r.Below(k - x));
    LineWindow window;
    if (ClipLineWindow(w, x, &window) != kOk) continue;
    w.band.width = w.endX - static_cast<uint32_t>(x);
    w.band.bitOffset = static_cast<uint32_t>(r.Below(8));
    const int32_t start = static_cast<int32_t>((w.band.bitOffset + 1) & ~1u);

    // Level words and the detail bitmap: detail words, flat bytes, flat zeros.
    const int32_t pairs = k / 2 + 2;
    std::vector<uint32_t> levels(static_cast<size_t>(pairs));
    std::vector<uint32_t> detail(static_cast<size_t>(pairs / 32 + 2), 0);
    const int32_t detailShare = r.Below(5);
    for (int32_t i = 0; i < pairs; ++i) {
      if (r.Below(4) < detailShare) {
        levels[i] = r.Word();
        detail[i / 32] |= 1u << (i % 32);
      } else {
        levels[i] = r.Below(3) == 0 ? 0 : static_cast<uint32_t>(r.Below(256));
      }
    }

    uint32_t indices[kPlaneCount];
    StartMatrixIndices(indices, w.matrix, 1, x, r.Below(1000));
    OneBitLineArgs a{};
    a.work = &w;
    a.window = &window;
    // The caller's bits before the start position.
    for (uint32_t& word : a.words) {
      for (int32_t j = 0; j < start; ++j) word |= (r.Word() & 1u) << tables.bitPosition[j];
    }
    a.table = &table;
    a.bandSet = r.Below(kDotLevelSets);
    a.startPosition = start;
    a.matrixIndex = indices[0];
    a.levels = levels.data();
    a.detail = detail.data();
    a.tables = &tables;

    const bool oneLine = r.Below(4) == 0;
    const size_t bytes = kMaxWidth / 8 + 24;
    std::vector<uint8_t> pairByPair[2], groupedOut[2];
    for (int32_t l = 0; l < 2; ++l) {
      pairByPair[l].assign(bytes, dithra_test::kCanary);
      groupedOut[l].assign(bytes, dithra_test::kCanary);
    }
    a.out[0] = pairByPair[0].data();
    a.out[1] = oneLine ? a.out[0] : pairByPair[1].data();
    Ht1Line1BitMatrixPairByPair(a);
    a.out[0] = groupedOut[0].data();
    a.out[1] = oneLine ? a.out[0] : groupedOut[1].data();
    Ht1Line1BitMatrix(a);
    ASSERT_EQ(groupedOut[0], pairByPair[0]);
    ASSERT_EQ(groupedOut[1], pairByPair[1]);
    bool longPlainZone = false;
    for (const ZoneRecord& z : window.zone) longPlainZone |= z.flag != 0 && z.end - z.start >= 128;
    grouped += !wide && longPlainZone;
  }
  // Many bands had levels inside 16 bits and a plain zone of 64 pairs or
  // more, where the grouped form takes eight pairs at a time.
  EXPECT_GT(grouped, 2000);
}

}  // namespace
}  // namespace dithra
