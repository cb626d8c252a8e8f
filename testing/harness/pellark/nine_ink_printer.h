// A simulated printer the information exports answer in full: ready, nine
// inks (each the ink table's code of its slot, remain 60 - slot), slot 1's
// logo check failed, one tank at 40 with its warning; and the same printer
// with a command channel on which every slot's chip answers (slot 4's with a
// foreign logo text).
#pragma once

#include <cstdint>
#include <string>

#include "monitor/core/status/status_tables.h"
#include "testing/doubles/duoapi/sim_scenario.h"
#include "testing/harness/pellark/cartridge_replies.h"
#include "testing/harness/pellark/status_reply_builders.h"

namespace pellark_test {

inline sim::Scenario NineInkPrinter(const std::string& model) {
  using pellark::InkTable;
  sim::Scenario s = sim::HealthyPrinter(model);
  s.channels = {{0x00000001, 0x0003}, {0x00000004, 0x0007}};  // read-write and status on channel 4
  pellark::test_replies::Bytes inks = {4};
  for (int k = 0; k < 9; ++k) {
    inks.push_back(static_cast<uint8_t>(InkTable[k].inkCode));
    inks.push_back(static_cast<uint8_t>(InkTable[k].inkColourByte));
    inks.push_back(static_cast<uint8_t>(60 - k));
    inks.push_back(static_cast<uint8_t>(0x30 + k));
  }
  s.status = pellark::test_replies::BinaryReply({{0x01, {0x04}},
                                                 {0x02, {0x00}},
                                                 {0x04, {0x20}},
                                                 {0x0D, {40}},
                                                 {0x0F, inks},
                                                 {0x24, {0x00, 0x00, 0x00, 0x02}}});
  return s;
}

inline sim::Scenario NineInkPrinterWithChips(const std::string& model) {
  sim::Scenario chips = NineInkPrinter(model);
  chips.channels = {{0x10000005, 0x0007}};
  for (int k = 0; k < 9; ++k) {
    chips.Set("reply.ii." + std::to_string(k),
              pellark::test_replies::ChipReply(k + 1, 24, 3 + k, 4096, 1, k == 4 ? "REFILL" : "NAVIR"));
  }
  return chips;
}

}  // namespace pellark_test
