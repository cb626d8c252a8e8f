/*
 * Rebuilds the dot level tables of single inks from calibration data. The HLC block gives the
 * grid's shape, its nesting order and a list of requests, and the caller's values are then laid
 * out in that grid. Each request averages two grid cells into a level, turns it into three
 * corrections through the calibration tables, and remaps the ink's loaded levels with them.
 * Everything passes through the engine's CalibrationState and Ht2Tables, so both blocks must be
 * read and the grid arranged before CalibrateDotTables runs.
 */
#include "render/halftone/engine2/ht2_calibration.h"

#include <cstring>

#include "render/halftone/engine2/ht2_load.h"
#include "render/halftone/support/block_fields.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

constexpr uint8_t kCalibrationMagic[8] = {0xA9, 0x81, 0x55, 0x27, 0x40, 0xAA, 0x35, 0x4A};
constexpr int32_t kMaxRequests = 32;
constexpr int32_t kMaxMicroPairs = 6;
constexpr uint32_t kNoInk = 255;
constexpr int32_t kCalibratedSet = 0;
constexpr int32_t kLoadedSet = 1;
constexpr int64_t kUnit = 256;

// The zero-terminated text at `at` inside the record: its length, or -1 without a terminator.
int64_t TextIn(const BlockFields& f, uint64_t at, uint64_t end) {
  for (uint64_t p = at; p < end; ++p) {
    if (f.LoadU8(p) == 0) return static_cast<int64_t>(p - at);
  }
  return -1;
}

// The lengths are compared first, so memcmp never runs past the text that TextIn measured inside
// the record.
bool TextEquals(const BlockFields& f, uint64_t at, int64_t length, const char* text, size_t capacity) {
  const size_t n = strnlen(text, capacity);
  return static_cast<size_t>(length) == n && std::memcmp(f.At(at), text, n) == 0;
}

// A record for another ink set is passed over with kOk and changes nothing, so a block may hold
// records for several sets; of several that match, the last one wins. An empty text matches on the
// set number alone.
uint32_t ReadRequests(const BlockFields& f, uint64_t at, uint64_t end, CalibrationState* s) {
  const int64_t text = TextIn(f, at + 4, end);
  if (text < 0) return kBadData;
  if (f.LoadU8(at + 3) != static_cast<uint32_t>(s->inkSet)) return kOk;
  if (text > 0 && !TextEquals(f, at + 4, text, s->inkSetText, sizeof s->inkSetText)) return kOk;
  uint64_t p = at + 4 + static_cast<uint64_t>(text) + 1;
  if (p + 2 > end) return kBadData;
  const int32_t n = f.LoadU8(p);
  const int32_t m = f.LoadU8(p + 1);
  p += 2;
  // Two values a request at most, and every value a column of the grid.
  if (n > kMaxRequests || m < 1 || m > 2 || p + static_cast<uint64_t>(n) * (1 + m) > end) return kBadData;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t code = f.LoadU8(p);
    const int32_t first = f.LoadU8(p + 1);
    // With one value a request both columns are the same, and the average taken in
    // CalibrateRequest is that cell itself.
    const int32_t second = m == 2 ? f.LoadU8(p + 2) : first;
    if (first >= kGridSide || second >= kGridSide) return kBadData;
    s->requests[k][0] = code;
    s->requests[k][1] = first;
    s->requests[k][2] = second;
    p += 1 + m;
  }
  // The count is set only when all entries have passed, so a refused record leaves the old count
  // in place.
  s->requestCount = n;
  return kOk;
}

// Picks the grid row for the caller's micro text. Unlike a request record, one without a match is
// refused, because no row would be selected. The row number is tested only for the pair that
// matches.
uint32_t ReadMicroPairs(const BlockFields& f, uint64_t at, uint64_t end, CalibrationState* s) {
  if (at + 5 > end) return kBadData;
  const int32_t pairs = f.LoadI16LE(at + 3);
  if (pairs < 0 || pairs > kMaxMicroPairs) return kBadData;
  uint64_t p = at + 5;
  for (int32_t i = 0; i < pairs; ++i) {
    const int64_t text = TextIn(f, p, end);
    if (text < 0 || p + static_cast<uint64_t>(text) + 2 > end) return kBadData;
    const int32_t row = f.LoadU8(p + static_cast<uint64_t>(text) + 1);
    if (TextEquals(f, p, text, s->microText, sizeof s->microText)) {
      if (row >= kGridSide) return kBadData;
      s->selectedRow = row;
      return kOk;
    }
    p += static_cast<uint64_t>(text) + 2;
  }
  return kBadData;
}

int32_t CalibrationGridIndex(const CalibrationState& s, int32_t row, int32_t column, int32_t channel) {
  // Channels lie innermost, then columns, then rows. With dims 4, 2, 3, row 1, column 2, channel 1
  // is (1 * 4 + 2) * 3 + 1 = 19, and the last cell is 23.
  return (row * s.dims[0] + column) * s.dims[2] + channel;
}

}  // namespace

// Walks records that each begin with a 16-bit length, counting the whole record, and a type byte.
// Fields are stored as they are read, so a refused block can leave the state partly changed. The
// caller's inkSet, inkSetText and microText must be set beforehand.
uint32_t ReadHlcBlock7(const uint8_t* block, size_t size, CalibrationState* s) {
  const BlockFields f(block, size);
  if (!f.Has(0, 12) || std::memcmp(block, "HL<c", 4) != 0 || f.LoadU16LE(8) != 1) return kBadData;
  const int32_t records = f.LoadI16LE(10);
  uint64_t at = 12;
  for (int32_t r = 0; r < records; ++r) {
    if (!f.Has(at, 3)) return kBadData;
    const int32_t length = f.LoadI16LE(at);
    // A record shorter than its own head would never move on, a negative one walk back.
    if (length < 3 || !f.Has(at, static_cast<uint64_t>(length))) return kBadData;
    const uint64_t end = at + static_cast<uint64_t>(length);
    const uint32_t type = f.LoadU8(at + 2);
    uint32_t code = kOk;
    switch (type) {
      case 0:
        if (length != 7 || f.LoadU8(at + 3) != 1) return kBadData;
        for (int i = 0; i < 3; ++i) s->dims[i] = f.LoadU8(at + 4 + i);
        if (s->dims[0] > kGridSide || s->dims[1] > kGridSide || s->dims[2] > kGridChannels) return kBadData;
        break;
      case 1:
      case 2:
        if (length != 6) return kBadData;
        // The orders are stored as found: ArrangeHlcGrid tests the nesting order, and
        // CalibrateRequest the channel order.
        for (int i = 0; i < 3; ++i) (type == 1 ? s->nestingOrder : s->channelOrder)[i] = f.LoadU8(at + 3 + i);
        break;
      case 3:
        if (length < 4) return kBadData;
        code = ReadRequests(f, at, end, s);
        break;
      case 4:
        code = ReadMicroPairs(f, at, end, s);
        break;
      case 255:
        // An end record may only come last, but a block without one is accepted too.
        if (r != records - 1) return kBadData;
        break;
      default:
        return kBadData;
    }
    if (code != kOk) return code;
    at = end;
  }
  return kOk;
}

uint32_t ArrangeHlcGrid(CalibrationState* s) {
  const int32_t a = s->dims[0], b = s->dims[1], c = s->dims[2];
  // The product must equal the value count exactly, so the loops below use each value once and
  // never read past them.
  if (a < 0 || b < 0 || c < 0 || static_cast<int64_t>(a) * b * c != s->valueCount) return kBadData;
  // Code 0 names b, 1 c, 2 a; each dimension once.
  const int32_t extentOf[3] = {b, c, a};
  bool named[3] = {};
  for (int i = 0; i < 3; ++i) {
    const int32_t code = s->nestingOrder[i];
    if (code < 0 || code > 2 || named[code]) return kBadData;
    named[code] = true;
  }
  int32_t k[3] = {};  // counters by code: kb, kc, ka
  int32_t index = 0;
  const int32_t* order = s->nestingOrder;
  // order[0] runs fastest and order[2] slowest. With dims 4, 2, 3 and order 1, 0, 2, channels run
  // first, then rows, then columns, so values[4] belongs to row 1, column 0, channel 1 and lands
  // in grid[13].
  for (k[order[2]] = 0; k[order[2]] < extentOf[order[2]]; ++k[order[2]]) {
    for (k[order[1]] = 0; k[order[1]] < extentOf[order[1]]; ++k[order[1]]) {
      for (k[order[0]] = 0; k[order[0]] < extentOf[order[0]]; ++k[order[0]]) {
        s->grid[CalibrationGridIndex(*s, k[0], k[2], k[1])] = s->values[index++];
      }
    }
  }
  return kOk;
}

int32_t HlcGridCell(const CalibrationState& s, int32_t row, int32_t column, int32_t channel) {
  // Each index is tested by itself, since a column that is too large would otherwise reach the
  // next row: with 4 columns, row 0 column 4 has the same index as row 1 column 0.
  if (row < 0 || column < 0 || channel < 0 || row >= s.dims[1] || column >= s.dims[0] || channel >= s.dims[2]) {
    return -1;
  }
  return s.grid[CalibrationGridIndex(s, row, column, channel)];
}

uint32_t ReadCalibrationBlock(const uint8_t* block, size_t size, CalibrationTables* t) {
  const BlockFields f(block, size);
  if (!f.Has(0, 32) || std::memcmp(block, kCalibrationMagic, 8) != 0 || f.LoadU16LE(8) != 1) return kBadData;
  t->version = 1;
  return ParseCalibrationBlock7(block, size, t);
}

// Tests neither the magic nor the version, which ReadCalibrationBlock does before calling it. The
// entry heads come first, and their channel offsets count from the start of the block.
uint32_t ParseCalibrationBlock7(const uint8_t* block, size_t size, CalibrationTables* t) {
  const BlockFields f(block, size);
  if (!f.Has(0, 32)) return kBadData;
  t->minimum = f.LoadU16LE(10);
  t->maximum = f.LoadU16LE(12);
  t->countWord = f.LoadU16LE(14);
  t->formatWord = f.LoadU16LE(16);
  t->entryCount = f.LoadU8(18);
  t->channelCount = f.LoadU8(19);
  t->kind = f.LoadU8(20);
  if (t->entryCount > kCalibrationEntries || t->channelCount != 3 || t->minimum != 0 || t->maximum != 255) {
    return kBadData;
  }
  // Stored ids are unsigned 16-bit values, so -1 can never match a request and marks an entry as
  // unused.
  for (CalibrationEntry7& e : t->entries) e.id = -1;
  for (int32_t i = 0; i < t->entryCount; ++i) {
    const uint64_t at = 32 + 8 * static_cast<uint64_t>(i);
    if (!f.Has(at, 8)) return kBadData;
    t->entries[i].id = f.LoadU16LE(at);
    for (int c = 0; c < 3; ++c) t->entries[i].channelOffsets[c] = f.LoadU16LE(at + 2 + 2 * c);
  }
  if (t->formatWord != 2) return kBadData;
  if (t->kind == 0 && t->countWord != 1) return kBadData;
  if (t->kind != 0 && t->kind != 1) return kBadData;
  // Kind 0 holds one 16-bit value per grey level; kind 1 holds two points, as x, y, x, y in 8
  // bytes.
  const uint64_t channelBytes = t->kind == 0 ? 2 * kGreyLevels : 8;
  for (int32_t i = 0; i < t->entryCount; ++i) {
    CalibrationEntry7& e = t->entries[i];
    for (int c = 0; c < 3; ++c) {
      const uint64_t at = e.channelOffsets[c];
      if (!f.Has(at, channelBytes)) return kBadData;
      if (t->kind == 0) {
        for (int32_t l = 0; l < kGreyLevels; ++l) e.tables[c][l] = f.LoadU16LE(at + 2 * l);
      } else {
        for (int p = 0; p < 4; ++p) e.points[c][p] = f.LoadU16LE(at + 2 * p);
      }
    }
  }
  return kOk;
}

// Draws a line through the two points and clamps it to 0 to 255. With points (50, 20) and (150,
// 220), level 100 gives (50 * 200 + 100 * 20) / 100 = 120, while level 200 gives 320 and is cut to
// 255. Equal x values are refused, as they would divide by zero.
uint32_t InterpolateCalibrationPoints(CalibrationTables* t, const int32_t level[3], const CalibrationEntry7& e) {
  for (int c = 0; c < 3; ++c) {
    const int64_t xA = e.points[c][0], yA = e.points[c][1], xB = e.points[c][2], yB = e.points[c][3];
    if (xA == xB) return kBadData;
    int64_t v = ((level[c] - xA) * (yB - yA) + (xB - xA) * yA) / (xB - xA);
    if (v < 0) v = 0;
    if (v > 255) v = 255;
    t->output[c] = static_cast<int32_t>(v);
  }
  return kOk;
}

uint32_t LookupCalibrationEntry(CalibrationTables* t, const int32_t level[3], uint32_t id) {
  // Levels index the kind 0 tables directly, so they must be in range before the lookup. Where two
  // entries share an id, the first is used.
  for (int c = 0; c < 3; ++c) {
    if (level[c] < t->minimum || level[c] > t->maximum) return kBadData;
  }
  const CalibrationEntry7* entry = nullptr;
  for (int32_t i = 0; i < t->entryCount && !entry; ++i) {
    if (t->entries[i].id >= 0 && static_cast<uint32_t>(t->entries[i].id) == id) entry = &t->entries[i];
  }
  if (!entry) return kBadData;
  if (t->kind == 1) return InterpolateCalibrationPoints(t, level, *entry);
  for (int c = 0; c < 3; ++c) t->output[c] = entry->tables[c][level[c]];
  return kOk;
}

// Sums each row's weighted levels twice, plain and corrected, on a scale where 256 means one. A
// correction of 128 changes nothing, as 128 + 128 = 256. If the weighted levels add up to 100,
// nominal is 25600, and three corrections of 64 make corrected 192 * 100 = 19200, three quarters
// of it.
uint32_t BuildWeightedLevels(const int32_t w[3], const int32_t k[3], const int32_t* table, WeightedLevels* out) {
  for (int32_t r = 0; r < kDotRows; ++r) {
    const int32_t* v = table + 3 * r;
    int64_t nominal = 0;
    int64_t corrected = 0;
    for (int c = 0; c < 3; ++c) {
      nominal += int64_t{w[c]} * v[c];
      corrected += (int64_t{k[c]} + 128) * w[c] * v[c];
    }
    nominal *= kUnit;
    if (nominal < 0 || corrected < 0 || nominal > INT32_MAX || corrected > INT32_MAX) return kBadData;
    // FindLevelBracket halves its way through these totals, which works only if they never fall.
    if (r > 0 && nominal < out->nominal[r - 1]) return kBadData;
    out->nominal[r] = nominal;
    out->corrected[r] = corrected;
  }
  return kOk;
}

// Finds the neighbouring rows whose totals enclose the target, starting in the part below or above
// row 255. Eight halvings bring the lower part's 255 steps down to one. On equality lo moves up,
// so lo ends on the last of several equal rows. A target below the first total ends with both at
// row 0.
void FindLevelBracket(const int64_t* nominal, int64_t target, int32_t bracket[2]) {
  int32_t lo = 0, hi = kDotRows - 1;
  if (target < nominal[255]) {
    hi = 255;
  } else {
    lo = 255;
  }
  for (int i = 0; i < 8; ++i) {
    const int32_t mid = (lo + hi) / 2;
    if (target < nominal[mid]) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  bracket[0] = lo;
  bracket[1] = hi;
}

uint32_t InterpolateTriple(const int32_t bracket[2], const int64_t* nominal, int64_t target, const int32_t* table,
                           int32_t out[3]) {
  const int32_t lo = bracket[0], hi = bracket[1];
  const int64_t a = nominal[lo], b = nominal[hi], span = b - a;
  const int32_t* row = table + 3 * lo;
  if (span < 0) return kBadData;
  // Outside the bracket nothing is extrapolated: a target above it takes the hi row, and one below
  // it, or an empty span, takes the lo row.
  if (span > 0 && target > b) row = table + 3 * hi;
  if (span == 0 || target > b || target < a) {
    for (int c = 0; c < 3; ++c) out[c] = row[c];
    return kOk;
  }
  // The distances are taken in units of 256. With totals 25600 and 27648 and target 26112, s is 8,
  // wl 6 and wh 2, so levels 40 and 48 give (48 * 2 + 40 * 6) / 8 = 42.
  const int64_t s = span / kUnit, wl = (b - target) / kUnit, wh = (target - a) / kUnit;
  // Totals from BuildWeightedLevels are multiples of 256, so a positive span is at least one unit;
  // this keeps any other input from dividing by zero.
  if (s == 0) return kBadData;
  for (int c = 0; c < 3; ++c) {
    const int64_t v = (int64_t{table[3 * hi + c]} * wh + int64_t{table[3 * lo + c]} * wl) / s;
    if (v < 0 || v > INT32_MAX) return kBadData;
    out[c] = static_cast<int32_t>(v);
  }
  return kOk;
}

uint32_t CalibrateRequest(HtEngine2& e, int32_t k, int32_t* slotOut) {
  CalibrationState& s = e.calibration;
  Ht2Tables& t = e.tables;
  *slotOut = -1;
  const uint32_t code = static_cast<uint32_t>(s.requests[k][0]);
  // A request without an ink is skipped, not refused: kOk with a slot of -1 tells the caller there
  // is nothing to expand.
  if (code == kNoInk) return kOk;
  int32_t level[3] = {};
  for (int c = 0; c < 3; ++c) {
    const int32_t channel = s.channelOrder[c];
    if (channel < 0 || channel > 2) return kBadData;
    // channelOrder says which level each grid channel fills: an order of 2, 0, 1 puts grid channel
    // 0 in level[2]. The average rounds down, so 100 and 103 give 101.
    level[channel] =
        (HlcGridCell(s, s.selectedRow, s.requests[k][1], c) + HlcGridCell(s, s.selectedRow, s.requests[k][2], c)) >> 1;
  }
  uint32_t result = LookupCalibrationEntry(&t.calibrationTables, level, code);
  if (result != kOk) return result;
  std::memcpy(t.calibrationValues, t.calibrationTables.output, sizeof t.calibrationValues);
  const int32_t slot = InkSlotMap(code);
  if (slot < 0) return kBadData;
  const int32_t* weights = t.dotWeights[slot];
  const int32_t* loaded = t.dotLevels[slot][kLoadedSet];
  if (e.outBits == 1) {
    // At one bit only the third column may count, and it takes the first correction. The test
    // below refuses levels in the first two columns unless both their weights are zero, so those
    // columns add nothing to the sums.
    t.calibrationValues[2] = t.calibrationValues[0];
    if (weights[0] != 0 || weights[1] != 0) {
      for (int32_t r = 0; r < kDotRows; ++r) {
        if (loaded[3 * r] != 0 || loaded[3 * r + 1] != 0) return kBadData;
      }
    }
  }
  result = BuildWeightedLevels(weights, t.calibrationValues, loaded, &t.weighted);
  if (result != kOk) return result;
  int32_t* calibrated = t.dotLevels[slot][kCalibratedSet];
  for (int32_t r = 0; r < kDotRows; ++r) {
    int32_t bracket[2];
    // The corrected total is looked up among the plain ones, so row r receives the loaded levels
    // whose uncorrected total equals what row r should now give. The loaded set is only read,
    // which lets a slot be calibrated again from the same start.
    FindLevelBracket(t.weighted.nominal, t.weighted.corrected[r], bracket);
    result = InterpolateTriple(bracket, t.weighted.nominal, t.weighted.corrected[r], loaded, calibrated + 3 * r);
    if (result != kOk) return result;
  }
  *slotOut = slot;
  return kOk;
}

// Stops at the first request that fails; slots finished before it keep their new tables. A later
// request for the same slot starts from the loaded levels again and replaces the earlier result.
uint32_t CalibrateDotTables(HtEngine2& e) {
  const CalibrationState& s = e.calibration;
  Ht2Tables& t = e.tables;
  if (s.requestCount < 0 || s.requestCount > kMaxRequests) return kBadData;
  for (int32_t k = 0; k < s.requestCount; ++k) {
    int32_t slot = -1;
    const uint32_t result = CalibrateRequest(e, k, &slot);
    if (result != kOk) return result;
    if (slot < 0) continue;
    // The cumulative table at the loaded index is refilled from the calibrated levels, and must be
    // filled before AccumulateDotSizes works on it in place.
    ExpandLevelTriples(t.dotLevels[slot][kCalibratedSet], t.cumulative[slot][kLoadedSet]);
    AccumulateDotSizes(t.cumulative[slot][kLoadedSet]);
    t.calibrated[slot] = 1;
  }
  return kOk;
}

}  // namespace dithra
