// The pass-table readers and BuildState on any bytes: the house set's pass
// tables stand in the resource module, and the input replaces some of them
// and chooses the arguments, so the fuzzer starts from tables that reach
// every reader. Nothing may read outside a table or the shift text.
//
// Input: 16 bytes of arguments, then chunks {table index (1 byte), length
// (2 bytes, little-endian), bytes}; the last chunk takes what is left.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/byte_reader.h"
#include "common/platform/resources.h"
#include "render/passes/pass_mode/build_state.h"
#include "render/passes/pass_mode/mem_size.h"
#include "render/passes/tables/mask_table_set.h"
#include "render/passes/tables/patterns.h"
#include "testing/harness/fuzz/house_tables_beneath.h"
#include "testing/harness/fuzz/recycling_memory.h"

namespace {

constexpr uint32_t kTableIds[] = {1014, 1001, 1101, 1102, 1103, 1104, 1105, 1106, 1107, 1015,
                                  1016, 1,    105,  106,  107,  101,  102,  103,  104};
constexpr size_t kTableCount = sizeof kTableIds / sizeof kTableIds[0];
constexpr size_t kArgumentBytes = 16;

int32_t WEFTRUN_WINAPI NoOutput(const void*, int32_t, int32_t, void*) { return 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kArgumentBytes) return 0;
  fuzzing::UseRecyclingMemory();  // the state's buffers on every call
  static int module = 0;
  fuzzing::HouseTablesBeneath resources(&module);
  common::SeamSlot<common::ResourceSource>::Override use(common::ResourceSeam(), resources);

  const uint8_t* args = data;
  size_t at = kArgumentBytes;
  while (at < size) {
    uint32_t id = kTableIds[data[at] % kTableCount];
    size_t length = size - at - 1;
    if (size - at >= 3) length = std::min<size_t>(common::LoadU16LE(data + at + 1), size - at - 3);
    size_t start = std::min(size, at + 3);
    std::vector<uint8_t> table(data + start, data + start + std::min(length, size - start));
    table.shrink_to_fit();
    resources.Replace(&module, id < 1000 ? 1001u : 3000u, id, std::move(table));
    at = start + length;
  }

  weftrun::FvEnv env{};
  env.module = &module;
  env.outputProc = &NoOutput;
  env.resourceType = 3000;
  // The shift text: exactly its bytes, ended by its NUL.
  std::vector<char> shiftText(args + 12, args + 16);
  shiftText.push_back('\0');
  weftrun::FvExtraRecord record{};
  record.pageEnd = 5000 + (args[10] & 0x7F);
  record.choice = static_cast<int8_t>(args[11]);
  record.shiftText = shiftText.data();
  weftrun::FvExtra extra{static_cast<int32_t>(args[9] % 3), 0, &record};

  weftrun::BuildArgs a;
  const uint16_t resolutions[] = {0, 180, 360, 720, 1440, 2880, 1, 65535};
  a.colourFormat = args[0] % 10;
  a.resX = resolutions[args[1] % 8];
  a.resY = resolutions[(args[1] >> 3) % 8];
  a.kind = static_cast<int8_t>(args[2]);
  a.flags = common::LoadU32LE(args + 3);
  a.startX = args[7] * 13;
  a.lineBytes = args[8] * 37;
  a.printEnd = 5000;
  a.env = &env;
  a.extra = (args[9] & 0x80) ? nullptr : &extra;
  weftrun::FvStatePtr state = weftrun::BuildState(a);
  weftrun::FvMemInfo info{};
  weftrun::MeasureState(a, info);

  weftrun::FvPattern pattern;
  for (int32_t id = -1; id < 4; ++id) {
    weftrun::ReadPattern(&env, weftrun::kFeedPatternTableId, id, pattern);
    weftrun::ReadPattern(&env, weftrun::kMaskPatternTableId, id, pattern);
    weftrun::DoubleMaskValues(pattern);
  }
  std::vector<uint8_t> masks(4096);
  for (uint32_t id : {weftrun::kMaskTableSet1Bit, weftrun::kMaskTableSet2Bit}) {
    weftrun::PassTable table(&env, id);
    for (weftrun::MaskBlock block : {weftrun::kMaskBlockTwoPasses, weftrun::kMaskBlockFourOrEight,
                                     weftrun::kMaskBlockOnePass, weftrun::kMaskBlockOnePassSplit4}) {
      weftrun::ReadMaskBlock(table.values(), block, masks.data());
    }
  }
  return 0;
}
