// A resource module in memory for the pass-table readers: tables put in by
// id (with the type the library looks them up under) and an FvEnv naming it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/platform/resources.h"
#include "render/passes/api/pass_library_api.h"
#include "render/passes/state/fv_state.h"
#include "testing/fixtures/pass_tables/pass_table_bytes.h"

namespace weftrun_test {

class TableFixture : public ::testing::Test {
 protected:
  TableFixture() {
    env.module = &module_;
    env.resourceType = 3000;
    env.outputProc = &NoOutput;
  }

 public:
  void Put(uint32_t id, const std::vector<int16_t>& values) { PutBytes(id, fixtures::PassTableBytes(values)); }
  void PutBytes(uint32_t id, std::vector<uint8_t> bytes) {
    resources_.Add(&module_, id < 1000 ? 1001u : 3000u, id, std::move(bytes));
  }

  weftrun::FvStatePtr State(uint16_t resX = 720, uint16_t resY = 720) {
    weftrun::FvStatePtr state = weftrun::NewState();
    state->params.resX = resX;
    state->params.resY = resY;
    state->params.bitsPerDot = 1;
    state->params.planes = 4;
    state->params.colourFormat = 1;
    return state;
  }

  weftrun::FvEnv env{};


 private:
  static int32_t WEFTRUN_WINAPI NoOutput(const void*, int32_t, int32_t, void*) { return 1; }
  int module_ = 0;
  common::InMemoryResources resources_;
  common::SeamSlot<common::ResourceSource>::Override use_{common::ResourceSeam(), resources_};
};

}  // namespace weftrun_test
