// The line window: zones from the margins, clipped to a band, and the ramps.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "render/halftone/engine1/kernels/band/work_window.h"
#include "render/halftone/kernels/line_window.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

using Zones = std::vector<std::vector<int32_t>>;  // {start, end} per zone

// Leaves out length and flag, because clipping changes only the bounds; the two other fields have
// a test of their own.
Zones StartsAndEnds(const LineWindow& w) {
  Zones z;
  for (const ZoneRecord& r : w.zone) z.push_back({r.start, r.end});
  return z;
}

struct Window {
  std::unique_ptr<HtEngine1Work> w{new HtEngine1Work()};
  // Needs four margins: left margin, left ramp, right margin, right ramp. They must be stored
  // before ResetLineWindow, which derives the five zones from them and maxWidth. With width 100
  // and 10, 20, 10, 20 the zones meet at 10, 30, 70 and 90.
  Window(uint32_t maxWidth, std::vector<int32_t> margins) {
    w->maxWidth = maxWidth;
    for (int32_t i = 0; i < 4; ++i) w->margins[i] = margins[i];
    ResetLineWindow(*w);
  }
};

TEST(LineWindow, ZonesFromTheMargins) {
  struct Row {
    const char* name;
    uint32_t maxWidth;
    std::vector<int32_t> margins;
    std::vector<std::vector<int32_t>> zones;  // {start, end, length, flag}
  } rows[] = {
      {"no margins", 1000, {0, 0, 0, 0}, {{0, 0, 0, 1}, {0, 0, 0, 0}, {0, 1000, 1000, 1}, {1000, 1000, 0, 0}, {1000, 1000, 0, 1}}},
      {"odd width", 1001, {0, 0, 0, 0}, {{0, 0, 0, 1}, {0, 0, 0, 0}, {0, 1002, 1002, 1}, {1002, 1002, 0, 0}, {1002, 1002, 0, 1}}},
      {"margins", 100, {10, 20, 10, 20}, {{0, 10, 10, 1}, {10, 30, 20, 0}, {30, 70, 40, 1}, {70, 90, 20, 0}, {90, 100, 10, 1}}},
      {"ramps overlap", 100, {0, 60, 0, 60}, {{0, 0, 0, 1}, {0, 60, 60, 0}, {0, 0, 0, 1}, {40, 100, 60, 0}, {100, 100, 0, 1}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Window win(r.maxWidth, r.margins);
    for (int32_t k = 0; k < kZoneCount; ++k) {
      const ZoneRecord& z = win.w->window.zone[k];
      EXPECT_EQ((std::vector<int32_t>{z.start, z.end, z.length, z.flag}), r.zones[k]) << k;
    }
  }
}

// Each zone's column count is taken from its unshifted edges, rounded up to even and stacked
// behind the zone before. For the band 15 to 75 the counts 15, 40 and 5 become 16, 40 and 6, so
// the zones end at 31, 71 and 77, two columns past endX. Ramps 0 to 62 and 41 to 100 overlap, and
// their middle, 51.5, becomes the shared edge 52.
TEST(LineWindow, ClippedToTheBand) {
  struct Row {
    const char* name;
    uint32_t maxWidth;
    std::vector<int32_t> margins;
    int32_t x;
    uint32_t endX;
    uint32_t code;
    Zones zones;
  } rows[] = {
      {"whole line", 1000, {0, 0, 0, 0}, 0, 1000, kOk, {{0, 0}, {0, 0}, {0, 1000}, {0, 0}, {0, 0}}},
      {"a band inside", 1000, {0, 0, 0, 0}, 100, 300, kOk, {{0, 0}, {0, 0}, {100, 300}, {0, 0}, {0, 0}}},
      {"odd count gains a column", 1000, {0, 0, 0, 0}, 100, 301, kOk, {{0, 0}, {0, 0}, {100, 302}, {0, 0}, {0, 0}}},
      {"odd width, band to maxWidth", 1001, {0, 0, 0, 0}, 1000, 1001, kOk, {{0, 0}, {0, 0}, {1000, 1002}, {0, 0}, {0, 0}}},
      {"odd zones push the later ones", 100, {10, 20, 10, 20}, 15, 75, kOk,
       {{0, 0}, {15, 31}, {31, 71}, {71, 77}, {0, 0}}},
      {"overlapping ramps meet in the middle, rounded to even", 100, {0, 62, 0, 59}, 0, 100, kOk,
       {{0, 0}, {0, 52}, {0, 0}, {52, 100}, {0, 0}}},
      {"start at K: every zone starts at endX", 1000, {0, 0, 0, 0}, 1000, 1000, kOk,
       {{1000, 0}, {1000, 0}, {1000, 1000}, {0, 0}, {0, 0}}},
      {"nothing left, x inside a zone: that zone empty at x", 100, {10, 20, 10, 20}, 40, 40, kOk,
       {{0, 0}, {0, 0}, {40, 40}, {0, 0}, {0, 0}}},
      {"nothing left, x starts the zone after endX's: not the whole zone before", 100, {10, 20, 10, 20}, 30, 30, kOk,
       {{0, 0}, {0, 0}, {30, 30}, {0, 0}, {0, 0}}},
      {"nothing left at the right margin's start", 100, {10, 20, 10, 20}, 90, 90, kOk,
       {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {90, 90}}},
      {"start past K", 1000, {0, 0, 0, 0}, 1001, 1001, kBadData, {}},
      {"end past K", 1000, {0, 0, 0, 0}, 0, 1001, kBadData, {}},
      {"negative start", 1000, {0, 0, 0, 0}, -2, 10, kBadData, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Window win(r.maxWidth, r.margins);
    // The band's right edge reaches the clip through the work structure; only its start is an
    // argument.
    win.w->endX = r.endX;
    LineWindow out{};
    ASSERT_EQ(ClipLineWindow(*win.w, r.x, &out), r.code);
    // A refused band has no zones to compare, so those rows leave the list empty.
    if (r.code == kOk) {
      EXPECT_EQ(StartsAndEnds(out), r.zones);
    }
  }
}

// A ramp's slope depends on its full length, so zone 1 must still report 20 columns although the
// band shows it only from 15 to 31. The work's own window must keep its start of 10 too, since
// ZoneBlendStep is given the work and not the clipped copy.
TEST(LineWindow, ClippingKeepsLengthsAndFlagsAndTheWorkWindow) {
  Window win(100, {10, 20, 10, 20});
  win.w->endX = 75;
  LineWindow out{};
  ASSERT_EQ(ClipLineWindow(*win.w, 15, &out), kOk);
  for (int32_t k = 0; k < kZoneCount; ++k) {
    EXPECT_EQ(out.zone[k].length, win.w->window.zone[k].length);
    EXPECT_EQ(out.zone[k].flag, win.w->window.zone[k].flag);
  }
  EXPECT_EQ(win.w->window.zone[1].start, 10);
}

TEST(LineWindow, RampsBlendFromTheMarginSetToTheBandSet) {
  struct Row {
    int32_t zone;
    int32_t a, b;
  } rows[] = {{0, 0, 0}, {1, 2, 0}, {2, 2, 2}, {3, 0, 2}, {4, 0, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.zone);
    // The blend runs from b at step 0 towards a. The left ramp therefore has the band set as a,
    // and the right ramp has the margin set 0 as a.
    ZoneSets s = ZoneSetsOf(r.zone, 2);
    EXPECT_EQ(s.a, r.a);
    EXPECT_EQ(s.b, r.b);
  }
  Window win(100, {10, 20, 10, 20});
  EXPECT_EQ(ZoneBlendStep(*win.w, 1, 10), 0);
  EXPECT_EQ(ZoneBlendStep(*win.w, 1, 20), 16);
  // The step is the distance into the ramp in 32nds of its length, rounded down: 19 of 20 columns
  // give 30.4, hence 30.
  EXPECT_EQ(ZoneBlendStep(*win.w, 1, 29), 30);
  EXPECT_EQ(BlendZoneValue(3200, 0, 0), 0);
  EXPECT_EQ(BlendZoneValue(3200, 0, 16), 1600);
  // Step 31 leaves b a weight of 1 in 32, and 3200 / 32 is 100.
  EXPECT_EQ(BlendZoneValue(0, 3200, 31), 100);
  // An empty ramp never divides.
  Window none(100, {0, 0, 0, 0});
  EXPECT_EQ(ZoneBlendStep(*none.w, 1, 0), 0);
}

}  // namespace
}  // namespace dithra
