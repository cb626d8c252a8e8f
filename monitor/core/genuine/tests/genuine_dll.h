// The status library's genuine-cartridge exports as its wine tests call
// them, and the simulated printer whose chips they ask.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "monitor/core/api/pellark_api.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/cartridge_replies.h"
#include "testing/harness/pellark/pellark_dll.h"
#include "testing/harness/pellark/sim_session.h"

namespace pellark {

using namespace fixtures;

struct Exports {
  PrCheckGenuineCartridgeAFn checkA = nullptr;
  PrCheckGenuineCartridgeWFn checkW = nullptr;
  PrGetPrinterStatus2Fn status2 = nullptr;
  PrReleasePrinterStatusFn release = nullptr;
};

inline const Exports& Dll() {
  using pellark_test::PellarkExport;
  static const Exports exports = {
      PellarkExport<PrCheckGenuineCartridgeAFn>("PrCheckGenuineCartridgeA"),
      PellarkExport<PrCheckGenuineCartridgeWFn>("PrCheckGenuineCartridgeW"),
      PellarkExport<PrGetPrinterStatus2Fn>("PrGetPrinterStatus2"),
      PellarkExport<PrReleasePrinterStatusFn>("PrReleasePrinterStatus"),
  };
  return exports;
}

// A nine-ink printer of the test model whose chips are asked on channel
// 0x10000005; every chip is genuine but those of `foreignBits`.
inline sim::Scenario CartridgePrinter(test_replies::Bytes status, uint32_t foreignBits = 0) {
  sim::Scenario s = sim::HealthyPrinter(kTestModel);
  s.channels = {{0x10000005, 0x0007}};
  s.status = std::move(status);
  for (int k = 0; k < kRecordSlots; ++k) {
    const std::string logo = (foreignBits >> k) & 1 ? "REFILL" : "NAVIR";
    s.Set("reply.ii." + std::to_string(k), test_replies::ChipReply(k + 1, 24, 3, 4096, 1, logo));
  }
  return s;
}

}  // namespace pellark
