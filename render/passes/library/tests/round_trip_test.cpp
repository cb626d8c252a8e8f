// Dots in, stream out, dots back: pages of random dots go through
// FvInit2/FvWrite2 on the house pass tables, and a reader of the printer's
// commands written from the command table (not from the formatter) rebuilds
// every (plane, line, x) dot; each must come back exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <map>
#include <string>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "common/platform/global_memory.h"
#include "common/platform/resources.h"
#include "render/passes/library/entry_points.h"
#include "render/passes/state/fv_state.h"
#include "testing/fixtures/house_data/house_data.h"
#include "testing/harness/raster/raster_reader.h"
#include "testing/harness/weftrun/output_recorder.h"

namespace {

using namespace weftrun;
using weftrun_test::OutputRecorder;

using raster::Dot;  // printed plane, line, x, code

// Gives each test its own house data, installed as the resource source, and its own recorder as
// the output.
class RoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::ResourceLibraryBuilder library;
    house_data::AddHouseData(library, house_data::HouseInks::kEight);
    library.InstallInto(resources_, &module_);
    out_.env.module = &module_;
  }

  // Serves by its address: the same pointer goes to InstallInto and to env.module, so the two must
  // stay in step.
  int module_ = 0;
  common::InMemoryResources resources_;
  // Must be declared after resources_: members are destroyed in reverse order, so the override
  // ends before the resources it refers to are gone.
  common::SeamSlot<common::ResourceSource>::Override use_{common::ResourceSeam(), resources_};
  OutputRecorder out_;
};

// A mode as both sides need it: format, resolution and flags go to Init2, while resolution, bits,
// top and offsets go to the stream reader.
struct Mode {
  const char* name;
  int32_t format;
  uint16_t resX, resY;
  uint32_t flags;
  int32_t planes, bits, top;
  int32_t offsets[8];  // lines each printed plane's nozzles stand behind
};

// The size of a page and how it is cut up; `band` is the largest number of lines sent in one
// write.
struct Page {
  int32_t lines;
  int32_t lineBytes;
  int32_t band;
  int density;  // percent of bytes with dots
};

// Offsets left out are zero, so {} puts all eight planes level, and {0, 0, 2, 2} sets planes 2 and
// 3 two lines behind and the rest at zero.
const Mode kModes[] = {
    {"T1 four inks", 1, 720, 720, 0x40, 4, 1, 0, {}},
    {"T1 eight inks two bits", 8, 360, 360, 0xC0, 8, 2, 0, {}},
    {"T2 interleave 2", 1, 720, 720, 0x50, 4, 1, 0, {}},
    {"T2 eight inks two bits", 8, 720, 720, 0xD0, 8, 2, 0, {}},
    {"T3 split 2", 1, 1440, 720, 0x50, 4, 1, 18, {0, 0, 2, 2}},
    {"T3 split 2, two bits", 8, 1440, 720, 0xD0, 8, 2, 18, {0, 0, 2, 2, 0, 0, 2, 2}},
    {"T4 offsets and top", 1, 360, 360, 0x50, 4, 1, 8, {0, 0, 1, 1}},
    {"T4 eight inks", 8, 360, 360, 0xD0, 8, 2, 8, {0, 0, 1, 1, 0, 0, 1, 1}},
};

// The band sizes cover an uneven end (200 lines by 7 leave a last band of 4), single lines and
// even cuts. The densities cover pages from no dots at all, which must still read back as one
// page, to dots in every byte.
const Page kPages[] = {{200, 12, 7, 50}, {130, 5, 1, 3}, {64, 9, 2, 100}, {90, 4, 5, 0}};


// Random dots for every input plane, and the dots the printer should make of
// them (printed plane, line, x, code); lines in `skipped` stay blank.
struct PageDots {
  std::vector<std::vector<uint8_t>> input;
  std::set<Dot> expected;
};

PageDots MakePage(const Mode& mode, const Page& page, uint32_t seed, const std::set<int32_t>& skipped = {}) {
  // Input plane of each printed plane: printed plane 0 takes input plane 3, planes 1 to 3 take
  // inputs 0 to 2, and the rest keep their number.
  const int32_t fourAndMore[8] = {3, 0, 1, 2, 4, 5, 6, 7};
  PageDots out;
  // A fixed seed makes the same page on each run, so a failure can be repeated.
  std::mt19937 random(seed);
  const size_t planeBytes = static_cast<size_t>(page.lines * page.lineBytes);
  out.input.assign(static_cast<size_t>(mode.planes), std::vector<uint8_t>(planeBytes));
  for (auto& plane : out.input) {
    for (uint8_t& b : plane) {
      // The | 1 keeps a chosen byte from being zero, so the density holds as a share of bytes that
      // really have dots.
      if (static_cast<int>(random() % 100) < page.density) b = static_cast<uint8_t>(random() | 1);
    }
  }
  const int per = 8 / mode.bits;
  for (int32_t p = 0; p < mode.planes; ++p) {
    const std::vector<uint8_t>& plane = out.input[static_cast<size_t>(fourAndMore[p])];
    for (int32_t line = 0; line < page.lines; ++line) {
      // The input still holds dots on a skipped line; they are not expected because WritePage does
      // not send that line.
      if (skipped.count(line)) continue;
      for (int32_t b = 0; b < page.lineBytes; ++b) {
        const uint8_t v = plane[static_cast<size_t>(line * page.lineBytes + b)];
        for (int d = 0; d < per; ++d) {
          // The leftmost dot sits in the highest bits. With 2 bits per dot, 0xB1 is read with
          // shifts 6, 4, 2 and 0 and gives the codes 2, 3, 0 and 1; the 0 is no dot and is left
          // out.
          const int code = (v >> (8 - mode.bits * (d + 1))) & ((1 << mode.bits) - 1);
          if (code) out.expected.emplace(p, line, b * per + d, code);
        }
      }
    }
  }
  return out;
}

// One band of the page's lines `first` to `first + count - 1`: the call's result.
int32_t WriteLines(FvState* state, const Mode& mode, const Page& page, PageDots& dots, int32_t first,
                   int32_t count) {
  FvLines lines{};
  lines.lineBytes = page.lineBytes;
  lines.firstLine = first;
  lines.lineCount = count;
  for (int32_t in = 0; in < mode.planes; ++in) {
    // A band's plane pointer stands at the band's first line, not at the top of the page.
    lines.planes[in] = dots.input[static_cast<size_t>(in)].data() + first * page.lineBytes;
  }
  // Form 1, so Write2 takes `lines` as they are, with all eight plane pointers; unused ones are
  // null from the {} above.
  FvBand band{1, 0, &lines};
  return Write2(state, &band, 0, 1, 0);
}

// Bands of `page.band` lines, leaving out the skipped lines; 0 at the first
// refused call.
int32_t WritePage(FvState* state, const Mode& mode, const Page& page, PageDots& dots,
                  const std::set<int32_t>& skipped = {}) {
  for (int32_t first = 0; first < page.lines;) {
    while (first < page.lines && skipped.count(first)) ++first;
    int32_t count = 0;
    while (count < page.band && first + count < page.lines && !skipped.count(first + count)) ++count;
    // Reached when the page ends in skipped lines: `first` has then run to page.lines and there is
    // no band left to send.
    if (count == 0) break;
    if (!WriteLines(state, mode, page, dots, first, count)) return 0;
    first += count;
  }
  // The closing call carries no band; it ends the page with draining allowed, and its result is
  // the page's result.
  return Write2(state, nullptr, 1, 1, 1);
}

// The stream read back by the printer's rules (the harness reader, written
// from the command table).
std::vector<Dot> ReadBack(const Mode& mode, const std::vector<uint8_t>& stream) {
  raster::ReaderSetup setup;
  setup.resX = mode.resX;
  setup.resY = mode.resY;
  setup.bitsPerDot = mode.bits;
  setup.top = mode.top;
  for (int p = 0; p < 8; ++p) setup.planeOffsets[p] = mode.offsets[p];
  std::vector<raster::RasterPage> pages;
  std::string error;
  // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
  // return one. For the same reason an empty page list is handled below.
  EXPECT_TRUE(raster::ReadRaster(stream.data(), stream.size(), setup, pages, &error)) << error;
  EXPECT_EQ(pages.size(), 1u);
  return pages.empty() ? std::vector<Dot>() : pages[0].dots;
}

// A set alone would hide a dot printed twice, so `once` compares its size with the list's. A dot
// repeated with another code is a different entry and shows up in the caller's comparison with the
// expected dots instead.
std::set<Dot> Decode(const Mode& mode, const std::vector<uint8_t>& stream, bool* once) {
  const std::vector<Dot> dots = ReadBack(mode, stream);
  std::set<Dot> unique(dots.begin(), dots.end());
  *once = unique.size() == dots.size();
  return unique;
}

// Joins the output calls from `from` up to but not including `to`, as a command may be spread over
// several calls.
std::vector<uint8_t> Bytes(const std::vector<weftrun_test::Call>& calls, size_t from, size_t to) {
  std::vector<uint8_t> all;
  for (size_t i = from; i < to; ++i) all.insert(all.end(), calls[i].bytes.begin(), calls[i].bytes.end());
  return all;
}

// Prints all three pages on one state, so the second also shows that ending a page leaves the
// state ready for another.
TEST_F(RoundTrip, SkippedLinesTwoPagesAndARefusedWrite) {
  const Mode& mode = kModes[2];  // T2 interleave 2
  const Page page{150, 6, 7, 50};
  // Covers a gap at the top, a gap of 11 lines that is longer than a band, a single line in the
  // middle and the last line of the page.
  const std::set<int32_t> skipped = {0, 1, 2, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 77, 149};
  FvState* state = nullptr;
  ASSERT_EQ(Init2(&state, mode.format, mode.resX, mode.resY, 0, mode.flags, 0, page.lineBytes, page.lines, &out_.env,
                  nullptr),
            1);
  PageDots first = MakePage(mode, page, 1, skipped);
  ASSERT_EQ(WritePage(state, mode, page, first, skipped), 1) << "page state " << state->page.pageState;
  // Marks where the first page's output ends; ReadBack expects a single page, so the two are
  // decoded apart.
  const size_t firstCalls = out_.calls.size();
  PageDots second = MakePage(mode, page, 2);
  ASSERT_EQ(WritePage(state, mode, page, second), 1) << "page state " << state->page.pageState;
  bool once = false;
  EXPECT_EQ(Decode(mode, Bytes(out_.calls, 0, firstCalls), &once), first.expected);
  EXPECT_TRUE(once);
  EXPECT_EQ(Decode(mode, Bytes(out_.calls, firstCalls, out_.calls.size()), &once), second.expected);
  EXPECT_TRUE(once);

  // The output refusing its 5th call fails the write with page state 7.
  out_.calls.clear();
  out_.refuseCall = 5;
  PageDots third = MakePage(mode, page, 3);
  EXPECT_EQ(WritePage(state, mode, page, third), 0);
  EXPECT_EQ(state->page.pageState, kPageOutputRefused);
  // The refused call is recorded as well, so a count of 5 means no further output was tried after
  // it.
  EXPECT_EQ(out_.calls.size(), 5u);
  End(state);
}

// An end-of-page call without draining marks the page's end after the last
// stored line; the lines of a band sent after it count as printed. T1 (bands
// of 64 lines, one ring of 64 records): lines 0..99 print the pass at 0 on
// the way (line 64 needs its record); the drain's pass at 64 then meets line
// 100 already printed, which a body pass refuses: the drain fails with page
// state 10 and the stream holds lines 0..63 only, each dot once.
TEST_F(RoundTrip, LinesAfterAnUndrainedPageEndCountAsPrinted) {
  const Mode& mode = kModes[0];  // T1 four inks
  const Page page{110, 6, 100, 50};
  FvState* state = nullptr;
  ASSERT_EQ(Init2(&state, mode.format, mode.resX, mode.resY, 0, mode.flags, 0, page.lineBytes, page.lines, &out_.env,
                  nullptr),
            1);
  PageDots dots = MakePage(mode, page, 5);
  auto write = [&](int32_t first, int32_t count) { return WriteLines(state, mode, page, dots, first, count); };
  ASSERT_EQ(write(0, 100), 1) << "page state " << state->page.pageState;
  // The third argument is allowDrain: 0 ends the page but leaves the stored lines unprinted.
  ASSERT_EQ(Write2(state, nullptr, 1, 0, 1), 1);
  ASSERT_EQ(write(100, 10), 1) << "page state " << state->page.pageState;
  EXPECT_EQ(Write2(state, nullptr, 1, 1, 1), 0);
  EXPECT_EQ(state->page.pageState, kPageNoNextPass);
  std::set<Dot> printed;
  for (const Dot& d : dots.expected) {
    if (std::get<1>(d) < 64) printed.insert(d);
  }
  // Without this, an empty stream could match an empty expectation and prove nothing.
  ASSERT_FALSE(printed.empty());
  bool once = false;
  EXPECT_EQ(Decode(mode, out_.Stream(), &once), printed);
  EXPECT_TRUE(once);
  End(state);
}

// Mirroring may shift the page as a whole, so the test works out the shift from the outermost dots
// and then demands that every dot fits it.
TEST_F(RoundTrip, MirroredPagesGiveBackTheMirroredDots) {
  for (const Mode& base : {kModes[0], kModes[3]}) {
    SCOPED_TRACE(base.name);
    Mode mode = base;
    // Changes a copy of the table's mode; the reader's setup does not use the flags and needs no
    // change.
    mode.flags |= 0x04;
    const Page page{120, 7, 5, 50};
    out_.calls.clear();
    FvState* state = nullptr;
    ASSERT_EQ(Init2(&state, mode.format, mode.resX, mode.resY, 0, mode.flags, 0, page.lineBytes, page.lines,
                    &out_.env, nullptr),
              1);
    PageDots dots = MakePage(mode, page, 4);
    ASSERT_EQ(WritePage(state, mode, page, dots), 1) << "page state " << state->page.pageState;
    bool once = false;
    std::set<Dot> got = Decode(mode, out_.Stream(), &once);
    EXPECT_TRUE(once);
    ASSERT_EQ(got.size(), dots.expected.size());
    // Right to left: every dot at x comes back at c - x, one c for the page.
    int32_t minGot = INT32_MAX;
    int32_t maxExpected = INT32_MIN;
    for (const Dot& d : got) minGot = std::min(minGot, std::get<2>(d));
    for (const Dot& d : dots.expected) maxExpected = std::max(maxExpected, std::get<2>(d));
    std::set<Dot> mirrored;
    for (const Dot& d : dots.expected) {
      // The rightmost expected dot must come back leftmost, so c is minGot + maxExpected. With
      // dots expected at 2, 5 and 9 and the lowest x read at 4, c is 13 and they must come back at
      // 11, 8 and 4. Plane, line and code stay the same.
      mirrored.emplace(std::get<0>(d), std::get<1>(d), minGot + maxExpected - std::get<2>(d), std::get<3>(d));
    }
    EXPECT_EQ(got, mirrored);
    End(state);
  }
}

// Runs Init2 once to count its allocations, then once for each of them with that one failing. Each
// failed run must return 0, leave the caller's pointer null and hold no memory.
TEST_F(RoundTrip, EveryAllocationOfInit2FailsCleanly) {
  common::FailPointMemory memory;
  // Declared after `memory`, so the override is undone before the object it points to is
  // destroyed.
  common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
  const Mode& mode = kModes[5];  // T3 split 2, two bits: mask tables too
  FvState* state = nullptr;
  ASSERT_EQ(Init2(&state, mode.format, mode.resX, mode.resY, 0, mode.flags, 0, 40, 500, &out_.env, nullptr), 1);
  End(state);
  const int allocations = memory.allocations;
  // The successful run has to balance first; otherwise the counts in the loop would say nothing
  // about the failure paths.
  ASSERT_EQ(memory.live, 0);
  for (int fail = 1; fail <= allocations; ++fail) {
    SCOPED_TRACE(fail);
    // The count starts again for each run, so that `fail` numbers the allocations of this Init2
    // alone, from 1.
    memory.allocations = 0;
    memory.failAllocation = fail;
    // Any non-null value will do: it shows that Init2 itself clears the pointer on failure. It is
    // not dereferenced here.
    state = reinterpret_cast<FvState*>(&memory);
    EXPECT_EQ(Init2(&state, mode.format, mode.resX, mode.resY, 0, mode.flags, 0, 40, 500, &out_.env, nullptr), 0);
    EXPECT_EQ(state, nullptr);
    EXPECT_EQ(memory.live, 0);
  }
}

class ModeRoundTrip : public RoundTrip, public ::testing::WithParamInterface<Mode> {};

// Sends each page of kPages through a fresh state in every mode of kModes, with no lines skipped,
// and compares the dots read back with those sent.
TEST_P(ModeRoundTrip, EveryDotComesBackOnce) {
  const Mode& mode = GetParam();
  const int32_t fourAndMore[8] = {3, 0, 1, 2, 4, 5, 6, 7};  // input plane of each printed plane
  for (const Page& page : kPages) {
    SCOPED_TRACE(testing::Message() << page.lines << " lines, bands of " << page.band << ", " << page.density << "%");
    // The recorder lives as long as the test, so the previous page's output must go before the
    // next page is read back.
    out_.calls.clear();
    FvState* state = nullptr;
    ASSERT_EQ(Init2(&state, mode.format, mode.resX, mode.resY, 0, mode.flags, 0, page.lineBytes, page.lines, &out_.env,
                    nullptr),
              1);
    // Seeded by the page's line count, so each page has its own dots and gets them again on every
    // run.
    std::mt19937 random(static_cast<uint32_t>(page.lines));
    const size_t planeBytes = static_cast<size_t>(page.lines * page.lineBytes);
    std::vector<std::vector<uint8_t>> input(static_cast<size_t>(mode.planes), std::vector<uint8_t>(planeBytes));
    for (auto& plane : input) {
      for (uint8_t& b : plane) {
        if (static_cast<int>(random() % 100) < page.density) b = static_cast<uint8_t>(random() | 1);
      }
    }
    std::set<Dot> expected;
    const int per = 8 / mode.bits;
    for (int32_t p = 0; p < mode.planes; ++p) {
      const std::vector<uint8_t>& plane = input[static_cast<size_t>(fourAndMore[p])];
      for (int32_t line = 0; line < page.lines; ++line) {
        for (int32_t b = 0; b < page.lineBytes; ++b) {
          const uint8_t v = plane[static_cast<size_t>(line * page.lineBytes + b)];
          for (int d = 0; d < per; ++d) {
            const int code = (v >> (8 - mode.bits * (d + 1))) & ((1 << mode.bits) - 1);
            // The x of a dot counts dots, not bytes: with 4 dots to a byte, byte 3 holds x 12 to
            // 15.
            if (code) expected.emplace(p, line, b * per + d, code);
          }
        }
      }
    }
    for (int32_t first = 0; first < page.lines; first += page.band) {
      FvLines lines{};
      lines.lineBytes = page.lineBytes;
      lines.firstLine = first;
      // The last band may be short: for 200 lines by 7 it starts at 196 and has 4 lines.
      lines.lineCount = std::min(page.band, page.lines - first);
      for (int32_t in = 0; in < mode.planes; ++in) lines.planes[in] = input[static_cast<size_t>(in)].data() + first * page.lineBytes;
      FvBand band{1, 0, &lines};
      ASSERT_EQ(Write2(state, &band, 0, 1, 0), 1) << "band at " << first << ", page state " << state->page.pageState;
    }
    ASSERT_EQ(Write2(state, nullptr, 1, 1, 1), 1) << "page state " << state->page.pageState;
    const std::vector<Dot> dots = ReadBack(mode, out_.Stream());
    std::set<Dot> unique(dots.begin(), dots.end());
    EXPECT_EQ(dots.size(), unique.size()) << "a dot printed twice";
    // The differences are gathered both ways instead of comparing the sets, so that a failure
    // tells lost dots from invented ones and names the first in plane, line and x order.
    std::vector<Dot> missing;
    std::vector<Dot> extra;
    for (const Dot& d : expected) {
      if (!unique.count(d)) missing.push_back(d);
    }
    for (const Dot& d : unique) {
      if (!expected.count(d)) extra.push_back(d);
    }
    // gtest evaluates the streamed message only when the expectation fails, so missing[0] is read
    // only when there is such a dot; the same holds for extra[0] below.
    EXPECT_TRUE(missing.empty()) << missing.size() << " of " << expected.size() << " dots missing, the first at plane "
                                 << std::get<0>(missing[0]) << " line " << std::get<1>(missing[0]) << " x "
                                 << std::get<2>(missing[0]);
    EXPECT_TRUE(extra.empty()) << extra.size() << " dots extra, the first at plane " << std::get<0>(extra[0])
                               << " line " << std::get<1>(extra[0]) << " x " << std::get<2>(extra[0]);
    End(state);
  }
}

INSTANTIATE_TEST_SUITE_P(HouseModes, ModeRoundTrip, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<Mode>& info) {
                           // gtest test names may not hold spaces or punctuation and must be
                           // unique, so the names in kModes must still differ once stripped: "T3
                           // split 2, two bits" becomes "T3split2twobits".
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c) {
                             // std::isalnum is undefined for negative values other than EOF, which
                             // a plain char can hold; hence the cast.
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           }
                           return name;
                         });

}  // namespace
