// Fuzz target for the whole print-mode resolution: the first twelve bytes
// give the job's two flag words, colour mode and key 12; the rest is cut at
// each "\xFE\xFE" pair into the resources of the start ids, two table ids
// and two matrix ids, in that order. Building the settings must either
// succeed or throw one of the job's texts, with every read and write inside
// its resource or block.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/platform/resources.h"
#include "render/backend/bindings/resource_finder.h"
#include "render/backend/core/job_error.h"
#include "render/backend/settings/print_mode_settings.h"

namespace {

const uint32_t kIds[] = {20050, 20000, 20500, 20540, 21000, 25000, 25020, 25040,
                         25060, 26000, 27000, 27500, 28000, 28001, 30000, 30001};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 12) return 0;
  chromel::JobDesc desc{};
  desc.version = 11;
  std::memcpy(&desc.flags1, data, 4);
  std::memcpy(&desc.flags2, data + 4, 4);
  desc.colourMode = data[8] % 18;
  desc.key11 = desc.colourMode;
  desc.key12 = data[9];
  desc.mediaType = data[10] % 8;
  desc.mediaCode = data[11] % 4;
  desc.imageResX = desc.imageResY = 360;
  desc.outputResX = desc.outputResY = 720;
  desc.bitsPerDot = 2;
  data += 12;
  size -= 12;

  common::InMemoryResources table;
  int module = 0;
  size_t next = 0, start = 0;
  for (size_t i = 0; i + 1 < size && next + 1 < sizeof kIds / sizeof kIds[0]; ++i) {
    if (data[i] == 0xFE && data[i + 1] == 0xFE) {
      table.Add(&module, 3000, kIds[next++], std::vector<uint8_t>(data + start, data + i));
      start = i + 2;
      ++i;
    }
  }
  table.Add(&module, 3000, kIds[next], std::vector<uint8_t>(data + start, data + size));
  common::SeamSlot<common::ResourceSource>::Override use(common::ResourceSeam(), table);

  chromel::ModuleListFinder finder({&module});
  try {
    chromel::PrintModeSettings settings(desc, finder);
  } catch (const chromel::TextException&) {
  }
  return 0;
}
