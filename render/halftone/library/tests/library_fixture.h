// An instance's world for the library tests: failing memory, an in-memory
// resource module, the stand-in parts, and a valid init record.
#pragma once

#include <gtest/gtest.h>

#include <map>

#include "common/platform/global_memory.h"
#include "common/platform/resources.h"
#include "render/halftone/container/unpack_context.h"
#include "render/halftone/library/entry_points.h"
#include "render/halftone/library/tests/fake_parts.h"
#include "testing/fixtures/halftone_data/halftone_data_builder.h"

namespace dithra_test {

// A fail point chosen by block size, for blocks that the call counts cannot
// pin down (the unpack context is allocated afresh for every chain step).
// It fires at the first unlock or free of a block of that size.
class SizedFailMemory : public common::FailPointMemory {
 public:
  size_t failUnlockOfSize = 0;
  size_t failFreeOfSize = 0;

  void* Allocate(size_t bytes, bool zeroFill) override {
    void* block = FailPointMemory::Allocate(bytes, zeroFill);
    if (block) sizes_[block] = bytes;
    return block;
  }
  bool Unlock(void* block) override {
    if (failUnlockOfSize && sizes_[block] == failUnlockOfSize) {
      failUnlock = unlocks + 1;
      failUnlockOfSize = 0;
    }
    return FailPointMemory::Unlock(block);
  }
  bool Free(void* block) override {
    if (failFreeOfSize && sizes_[block] == failFreeOfSize) {
      failFree = frees + 1;
      failFreeOfSize = 0;
    }
    return FailPointMemory::Free(block);
  }

 private:
  std::map<void*, size_t> sizes_;
};

class LibraryTest : public ::testing::Test {
 protected:
  LibraryTest() {
    sep1.kind = 0;
    sep2.kind = 0;
    config.inkSet = 9;
    params.sep1 = &sep1;
    params.sep2 = &sep2;
    params.config = &config;
    params.resourceModule = &moduleKey;
  }

  // The chains of the default stand-ins: each separation reads code 0, the engine code 7.
  void InstallDefaultResources() {
    data.AddRaw(0, {1, 2, 3}).AddRaw(7, {7, 7});
    Install();
  }
  void Install() { data.library().InstallInto(resources, &moduleKey); }

  uint32_t Init() {
    handle = 0xDEAD;
    return dithra::NvhtInit(&handle, 1, &params);
  }

  SizedFailMemory memory;
  common::InMemoryResources resources;
  FakeParts parts;
  common::SeamSlot<common::GlobalMemory>::Override useMemory{common::MemorySeam(), memory};
  common::SeamSlot<common::ResourceSource>::Override useResources{common::ResourceSeam(), resources};
  common::SeamSlot<dithra::HalftoneParts>::Override useParts{dithra::PartsSeam(), parts};

  int moduleKey = 0;
  fixtures::HalftoneDataBuilder data;
  dithra::SepParams sep1{};
  dithra::SepParams sep2{};
  dithra::HtConfig config{};
  dithra::InitParams params{};
  uint64_t handle = 0;
};

}  // namespace dithra_test
