// The pass tables of the house set: how the pass library plans the passes
// of the set's print modes and which command forms the house printer takes.
// Type-1001 tables (ids below 1000) and the type the colour back end names
// in FvEnv (3000) for ids from 1000. Every value is chosen here:
//
// The house printer: a head of 64 nozzle rows per plane at 1/360 inch for
// the plain band mode, the extended raster form (ESC i headers with the
// eight-plane colour codes, ESC ( D resolution), absolute positions, 32-bit
// advances and a carriage return after each plane; no identifier commands.
//
// The print modes (ModeTableB 1104 serves the 4-ink format 1 and the 8-ink
// format 8 alike; 1105 the one-ink format 0), chosen by resolution and by the
// weave bits of the job's flags (0x10 gives weave value 1):
//
//   T1 plain band (mode id 0): any of 360x360, 720x720, 1440x720 without a
//      weave bit. One pass prints a band of 64 lines and the paper advances
//      by the band (group 2's feed is its row count); no plane offsets.
//   T2 interleave 2 (mode id 1): 720x720 with weave 1. 32 rows two lines
//      apart (pass resolution 360); the feeds alternate 1 and 63 (the feed
//      after pass n is entry n mod 2), so the second pass of every 64-line
//      band fills the odd lines the first left.
//   T3 split 2 with mask patterns (mode id 2, and 4 for two-bit dots):
//      1440x720 with weave 1. rows0 16 + rows1 16: each line is printed by
//      two passes that each put down every other dot position (mask pattern
//      0: 0xAA and 0x55 per pass; pattern 1 the same positions for two-bit
//      dots, 0xCC and 0x33); feed 16, half the 32 rows. A top-edge group of
//      two passes (feed 16, from line -16) gives the first 16 lines their
//      second pass; the body starts 16 lines after it. The head's plane
//      offsets (below) hold here too: at 720 lines per inch the lagging
//      planes stand 2 lines behind, so the first pass starts at line -18 and
//      the page's top is overridden by those 18 lines.
//   T4 plane offsets and a top override (mode id 3): 360x360 with weave 1.
//      A band of 48 rows with feed 48; the head's planes stand 1/360 inch
//      apart in pairs (offset row 0: planes 2, 3, 6, 7 one line behind), and
//      the top of the page is overridden by 8 lines.
#include <cstdint>
#include <vector>

#include "testing/fixtures/pass_tables/pass_table_bytes.h"
#include "tools/house_data/families.h"

namespace house_data {
namespace {

constexpr uint32_t kTablesType = 1001;
constexpr uint32_t kEnvType = 3000;

void Add(HouseSet& set, uint32_t id, const std::vector<int16_t>& values) {
  set.AddResource(id < 1000 ? kTablesType : kEnvType, id, fixtures::PassTableBytes(values));
}

// Pass features: extended colour off, CR after each plane, no offset command
// (start aligned), extended raster, absolute positions, long advances, no
// full-resolution positions, pass mark mode 0, no id command, no offset at
// start, no direction command, colour code set 1 (eight planes).
const std::vector<int16_t> kFeatures = {12, 0, 1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1};

// Pass parameters: compression threshold 253 (-3 as a byte), no top or
// bottom offset, choice mode 1, ModeTableB, plane-offset row 0.
const std::vector<int16_t> kParams = {9, -3, 0, 0, 0, 1, 0, 0, 1, 0};

// ModeTableB: {kind, resX, resY, weave, dot mode, bits, flag16, -, -, row}.
std::vector<int16_t> ModeTableB() {
  const int16_t rows[][10] = {
      {-1, 360, 360, 0, -1, 0, -1, 0, 0, 0},   // T1
      {-1, 720, 720, 0, -1, 0, -1, 0, 0, 0},   // T1
      {-1, 1440, 720, 0, -1, 0, -1, 0, 0, 0},  // T1
      {-1, 720, 720, 1, -1, 0, -1, 0, 0, 1},   // T2
      {-1, 1440, 720, 1, -1, 2, -1, 0, 0, 4},  // T3, two-bit dots
      {-1, 1440, 720, 1, -1, 0, -1, 0, 0, 2},  // T3
      {-1, 360, 360, 1, -1, 0, -1, 0, 0, 3},   // T4
  };
  std::vector<int16_t> table = {static_cast<int16_t>(sizeof rows / sizeof rows[0])};
  for (const auto& row : rows) table.insert(table.end(), row, row + 10);
  return table;
}

// ModeRowTable, rows of 11: {plain id, edge id, sub id, extended id, pass
// resolution, -, -, -, id row, dot-size row, plane mode}. A plain id of 0
// keeps the page unwoven.
const std::vector<int16_t> kModeRows = {
    11,
    0, 0, -1, 0, 0,   0, 0, 0, 0, 1, -1,  // T1
    1, 1, -1, 1, 360, 0, 0, 0, 0, 1, -1,  // T2: interleave resY / 360
    2, 2, -1, 2, 720, 0, 0, 0, 0, 1, -1,  // T3
    3, 3, -1, 3, 360, 0, 0, 0, 0, 1, -1,  // T4
    4, 4, -1, 4, 720, 0, 0, 0, 0, 1, -1,  // T3, two-bit dots
};

// IdTable, rows of 3: row 0 no identifier bytes; row 1 dot-size code 0x10.
const std::vector<int16_t> kIdRows = {3, 0, 0, 0, 0, 0x10, 0};

// The plane offsets apply to every mode whose group 1 program is not -9
// (the plain band and T2 carry -9 and print all planes on the same line).
// GeometryTable, rows of 20 by mode id: rows0..3, group 1 feed word and mask,
// group 2 feed pattern and mask, group 3 feed word, mask and param, splitRaw,
// rows4, passesOverride, group 2 param, group 1 passLimit, edge mode,
// line tracking, top override, top extra. Group 1 program -9 marks a mode
// without plane offsets; a passLimit of 0 leaves group 1 unused.
const std::vector<int16_t> kGeometry = {
    20,
    64, 0, 0, 0,  -9, -1, -1, -1, -9, -1, 100, -1, -1, -1, 0, 0, -1, -1, -1, -1,  // T1
    32, 0, 0, 0,  -9, -1, 0, -1,  -9, -1, 100, -1, -1, -1, 0, 0, -1, -1, -1, -1,  // T2: feeds 0
    16, 16, 0, 0, 1, -1, 1, 0,    -9, -1, 100, -1, -1, -1, 16, -1, -1, -1, 18, -1,  // T3: feeds 1, masks 0
    48, 0, 0, 0,  -1, -1, -1, -1, -9, -1, 100, -1, -1, -1, 0, 0, -1, -1, 8, -1,  // T4
    16, 16, 0, 0, 1, -1, 1, 1,    -9, -1, 100, -1, -1, -1, 16, -1, -1, -1, 18, -1,  // T3 two-bit: masks 1
};

// PlaneOffsetTable, rows of 14: base 360 dpi, then planes 0..11 in 1/360 inch.
const std::vector<int16_t> kPlaneOffsets = {14, 360, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0};

// Feed patterns: 0 = {63, 1} (T2), 1 = {16} (T3).
const std::vector<int16_t> kFeedPatterns = {2, 0, 2, 63, 1, 1, 1, 16};
// Mask patterns: 0 = {0xAA, 0x55}: the even dot positions, then the odd
// ones (T3); 1 = {0xCC, 0x33}: the same for two-bit dots.
const std::vector<int16_t> kMaskPatterns = {2, 0, 2, 0xAA, 0x55, 1, 2, 0xCC, 0x33};

// MaskTableSet: value 0, then four blocks of 256-entry tables, table (i, j)
// at ((i x passes) + j) x 256. Table (i, j) takes from a source byte the
// dots of position class i and packs them, in order, into the part of the
// output byte that source byte j of a group fills: two passes keep every
// other dot (class 0 the odd dots, class 1 the even ones) and two source
// bytes make one output byte; four passes keep every fourth dot (class i the
// dots at 3 - i modulo 4) from four source bytes. The one-pass blocks (also
// the index lists of rearranged tables) are the byte itself.
uint8_t PackClass(int byte, int split, int cls, int slot, bool twoBits) {
  const int bits = twoBits ? 2 : 1;
  const int dots = 8 / bits;
  const int kept = dots / split;
  const int wanted = split == 2 ? 1 - cls : 3 - cls;  // dot index modulo split
  int out = 0;
  int placed = 0;
  for (int t = 0; t < dots; ++t) {
    if (t % split != wanted) continue;
    const int dot = (byte >> (8 - bits * (t + 1))) & ((1 << bits) - 1);
    const int at = slot * kept + placed++;
    out |= dot << (8 - bits * (at + 1));
  }
  return static_cast<uint8_t>(out);
}

std::vector<int16_t> MaskTableSet(bool twoBits) {
  std::vector<int16_t> values = {0};
  for (int v = 0; v < 1024; ++v) values.push_back(PackClass(v & 0xFF, 2, (v >> 8) / 2, (v >> 8) % 2, twoBits));
  for (int v = 0; v < 4096; ++v) values.push_back(PackClass(v & 0xFF, 4, (v >> 8) / 4, (v >> 8) % 4, twoBits));
  for (int v = 0; v < 512; ++v) values.push_back(static_cast<int16_t>(v & 0xFF));
  for (int v = 0; v < 1024; ++v) values.push_back(static_cast<int16_t>(v & 0xFF));
  return values;
}

}  // namespace

void AddPassTables(HouseSet& set) {
  Add(set, 1014, kFeatures);
  Add(set, 1001, kParams);
  Add(set, 1104, ModeTableB());
  Add(set, 1105, ModeTableB());
  Add(set, 1106, kModeRows);
  Add(set, 1107, kIdRows);
  Add(set, 1, kGeometry);
  Add(set, 107, kPlaneOffsets);
  Add(set, 101, kFeedPatterns);
  Add(set, 102, kMaskPatterns);
  Add(set, 103, MaskTableSet(false));
  Add(set, 104, MaskTableSet(true));
}

}  // namespace house_data
