// The library as this build has it: no stand-ins, the pending parts.
#include <gtest/gtest.h>

#include "common/platform/global_memory.h"
#include "common/platform/resources.h"
#include "render/halftone/library/entry_points.h"
#include "render/halftone/support/result_codes.h"
#include "testing/fixtures/halftone_data/halftone_data_builder.h"

namespace dithra {
namespace {

// PartsSeam is not overridden here, so NvhtInit runs on the library's own parts, and only memory
// and resources are replaced. Each job must fail with the expected code, leave the handle 0 and
// give back its blocks.
TEST(PendingParts, RefuseEveryJobCleanly) {
  common::FailPointMemory memory;
  common::InMemoryResources resources;
  common::SeamSlot<common::GlobalMemory>::Override useMemory(common::MemorySeam(), memory);
  common::SeamSlot<common::ResourceSource>::Override useResources(common::ResourceSeam(), resources);
  // Only the addresses of these two serve, as module keys. Data is installed under the second, so
  // the first is a module with nothing in it.
  int module = 0;
  int moduleWithData = 0;
  fixtures::HalftoneDataBuilder data;
  data.AddPacked(0, {1, 2, 3});
  data.library().InstallInto(resources, &moduleWithData);

  SepParams sep{};
  HtConfig config{};
  InitParams params{};
  params.sep1 = &sep;
  params.config = &config;
  struct Row {
    const char* name;
    int32_t kind;
    const void* module;
    uint32_t result;
  } rows[] = {
      {"no first resource", 0, &module, kMissingResource},
      {"the first resource is refused", 0, &moduleWithData, kBadData},
      {"kind 7 without tone settings", 7, &moduleWithData, kBadArgument},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Kind 7 is refused for its null toneParams even though its module does have a first resource.
    sep.kind = r.kind;
    params.resourceModule = r.module;
    uint64_t handle = 0xDEAD;
    EXPECT_EQ(NvhtInit(&handle, 1, &params), r.result);
    EXPECT_EQ(handle, 0u);
    EXPECT_EQ(memory.live, 0);
  }

  // A kind-7 job that the configuration allows: its first resource is no selection table.
  const int32_t tone[9] = {0, 0, 10, 0, 0, 0, 0, 0, 0};
  // With tone settings and these values the job gets past the check that gave kBadArgument above,
  // so it is the three-byte resource that is refused, with kBadData.
  sep.kind = 7;
  sep.toneParams = tone;
  config.colourType = 1;
  config.inkSet = 9;
  config.outBits = 2;
  params.resourceModule = &moduleWithData;
  uint64_t handle = 0xDEAD;
  EXPECT_EQ(NvhtInit(&handle, 1, &params), kBadData);
  EXPECT_EQ(handle, 0u);
  EXPECT_EQ(memory.live, 0);
}

}  // namespace
}  // namespace dithra
