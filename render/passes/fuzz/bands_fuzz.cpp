// States of the house print modes, on a small head (see SmallHeadTables),
// fed bands a fuzzer chooses: line numbers, counts, widths, left bytes,
// blank and drain flags, options, page ends and the dots themselves.
// Nothing may read outside a band or write outside the state's buffers, and
// nothing may hang.
//
// Input: byte 0 the mode, bytes 1..4 flags and sizes, then records of 8
// bytes {first line delta, count, left, blank/drain/end, option, value x3}
// until the data; the rest are the dots all planes share.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "common/platform/resources.h"
#include "render/passes/library/entry_points.h"
#include "render/passes/state/options.h"
#include "testing/fixtures/pass_tables/pass_table_bytes.h"
#include "testing/harness/fuzz/house_tables_beneath.h"
#include "testing/harness/fuzz/recycling_memory.h"
#include "testing/harness/fuzz/reused_buffer.h"

namespace {

constexpr int32_t kMaxLineBytes = 48 + 1;  // the widest line, with the record's extra byte
constexpr int32_t kMaxLineCount = 39;
constexpr size_t kMaxBandBytes = static_cast<size_t>(kMaxLineBytes) * kMaxLineCount;

int32_t WEFTRUN_WINAPI Sink(const void*, int32_t, int32_t, void* context) {
  int* calls = static_cast<int*>(context);
  return ++*calls % 997 != 0;  // now and then the output refuses
}

// The band's lines: the dots repeated over its size, in a buffer allocated
// once and handed out at that size (see reused_buffer.h), withdrawn again
// after each band.
fuzzing::ReusedBuffer& BandBuffer() {
  static fuzzing::ReusedBuffer buffer(kMaxBandBytes);
  return buffer;
}

uint8_t* BandBytes(size_t size, const std::vector<uint8_t>& dots) {
  fuzzing::ReusedBuffer& buffer = BandBuffer();
  if (dots.empty()) return buffer.TakeZeroed(size);
  uint8_t* band = buffer.Take(size);
  for (size_t at = 0; at < size; at += dots.size()) {
    std::memcpy(band + at, dots.data(), std::min(dots.size(), size - at));
  }
  return band;
}

// The house print modes on a head of an eighth of the house rows: 8, 4,
// 4 + 4 and 6 rows in place of 64, 32, 16 + 16 and 48, the weave's feeds
// {7, 1} for {63, 1}, the split's feed 4 for 16 and its top override 4 + 2
// for 16 + 2 (the lagging planes' two lines). Every pass goes through rows x
// planes lines whether they hold dots or not, so a house-head pass costs as
// much as a whole short input; and the few lines of one input fill the small
// head's passes and wrap its line rings, which the house head's do only
// after hundreds of lines (more of the planner is reached per second, not
// less). The geometry and feed tables with these rows stand in front of the
// house set; every other table is the house one.
constexpr uint32_t kPassTablesType = 1001;
constexpr uint32_t kGeometryTableId = 1;
constexpr uint32_t kFeedPatternTableId = 101;
constexpr int16_t kSmallHeadGeometry[] = {
    20,
    8, 0, 0, 0, -9, -1, -1, -1, -9, -1, 100, -1, -1, -1, 0, 0, -1, -1, -1, -1,  // plain band
    4, 0, 0, 0, -9, -1, 0, -1,  -9, -1, 100, -1, -1, -1, 0, 0, -1, -1, -1, -1,  // interleave 2: feeds 0
    4, 4, 0, 0, 1, -1, 1, 0,    -9, -1, 100, -1, -1, -1, 4, -1, -1, -1, 6, -1,  // split 2: feeds 1, masks 0
    6, 0, 0, 0, -1, -1, -1, -1, -9, -1, 100, -1, -1, -1, 0, 0, -1, -1, 8, -1,   // plane offsets, top override
    4, 4, 0, 0, 1, -1, 1, 1,    -9, -1, 100, -1, -1, -1, 4, -1, -1, -1, 6, -1,  // split 2, two-bit: masks 1
};
// Feed patterns: 0 = {7, 1} (interleave 2), 1 = {4} (split 2).
constexpr int16_t kSmallHeadFeeds[] = {2, 0, 2, 7, 1, 1, 1, 4};

common::ResourceSource& SmallHeadTables(const void* module) {
  static fuzzing::HouseTablesBeneath tables(module);
  static const bool replaced = [module] {
    tables.Replace(module, kPassTablesType, kGeometryTableId,
                   fixtures::PassTableBytes({std::begin(kSmallHeadGeometry), std::end(kSmallHeadGeometry)}));
    tables.Replace(module, kPassTablesType, kFeedPatternTableId,
                   fixtures::PassTableBytes({std::begin(kSmallHeadFeeds), std::end(kSmallHeadFeeds)}));
    return true;
  }();
  (void)replaced;
  return tables;
}

struct ModeArgs {
  int32_t format;
  uint16_t resX, resY;
  uint32_t flags;
};
constexpr ModeArgs kModes[] = {{1, 720, 720, 0x40},  {8, 720, 720, 0xD0}, {1, 1440, 720, 0x50},
                               {8, 1440, 720, 0xD0}, {1, 360, 360, 0x50}, {8, 360, 360, 0xD4}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  fuzzing::UseRecyclingMemory();  // the state's buffers on every call
  static int module = 0;
  common::SeamSlot<common::ResourceSource>::Override use(common::ResourceSeam(), SmallHeadTables(&module));
  int calls = 0;
  weftrun::FvEnv env{&module, &calls, &Sink, 3000, 0};
  const ModeArgs& mode = kModes[data[0] % (sizeof kModes / sizeof kModes[0])];
  const int32_t lineBytes = 1 + data[1] % (kMaxLineBytes - 1);
  const int32_t pageLines = 1 + data[2] * 2;
  const int32_t startX = data[3] % 64;
  const uint32_t extraFlags = (data[4] & 0x01) ? 0x04 : 0;  // mirrored
  weftrun::FvState* state = nullptr;
  if (!weftrun::Init2(&state, mode.format, mode.resX, mode.resY, 0, mode.flags | extraFlags, startX, lineBytes,
                      pageLines, &env, nullptr)) {
    return 0;
  }
  size_t records = std::min<size_t>((size - 5) / 8, 24);
  const uint8_t* record = data + 5;
  std::vector<uint8_t> dots(data + 5 + records * 8, data + size);
  int32_t line = 0;
  for (size_t r = 0; r < records; ++r, record += 8) {
    const uint8_t control = record[3];
    if (control & 0x40) {
      weftrun::SetOption(state, record[4] % 4, static_cast<int8_t>(record[5]) * 16);
      continue;
    }
    if (control & 0x80) {
      weftrun::Write2(state, nullptr, 1, control & 0x02 ? 0 : 1, 1);
      line = 0;
      continue;
    }
    weftrun::FvLines lines{};
    lines.leftBytes = record[2] % 8;
    lines.lineBytes = lineBytes + (record[6] % 3) - 1;
    lines.firstLine = line + static_cast<int8_t>(record[0]);
    lines.lineCount = record[1] % (kMaxLineCount + 1);
    const size_t needed = static_cast<size_t>(std::max(0, lines.lineBytes)) * static_cast<size_t>(lines.lineCount);
    uint8_t* const band = BandBytes(needed, dots);
    for (int k = 0; k < 8; ++k) lines.planes[k] = (record[7] >> k) & 1 ? nullptr : band;
    weftrun::FvBand bandRecord{record[7] == 0xFF ? 0 : 1, 0, &lines};
    const int32_t written = weftrun::Write2(state, &bandRecord, 0, control & 0x02 ? 0 : 1, control & 0x01);
    BandBuffer().Withdraw();
    if (written && lines.lineCount > 0) line = lines.firstLine + lines.lineCount;
  }
  weftrun::Write2(state, nullptr, 1, 1, 1);
  weftrun::End(state);
  return 0;
}
