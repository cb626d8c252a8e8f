// Printer replies of the cartridge tests: a binary status with a chosen
// number of inks, logo flag word and check mask, and one slot's chip reply
// as a scenario value of the simulated printer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "testing/doubles/duoapi/sim_scenario.h"
#include "testing/harness/pellark/status_reply_builders.h"

namespace pellark::test_replies {

// Word fields left out of a status.
constexpr uint32_t kNoWord = 0xFFFFFFFFu;

inline Bytes Word(uint32_t v) {
  return Bytes{static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
               static_cast<uint8_t>(v)};
}

// A binary status reply with `inks` ink entries and the given logo word and
// check mask (each left out when kNoWord).
inline Bytes CartridgeStatus(int inks, uint32_t logoWord, uint32_t checkMask) {
  static const uint8_t codes[9] = {0x07, 0x0F, 0x0B, 0x0A, 0x06, 0x03, 0x04, 0x01, 0x05};
  Bytes entries = {3};
  for (int i = 0; i < inks && i < 9; ++i) {
    entries.push_back(codes[i]);
    entries.push_back(0);
    entries.push_back(50);
  }
  std::vector<Field> fields = {{0x01, {0x04}}, {0x0F, entries}};
  if (logoWord != kNoWord) fields.push_back({0x24, Word(logoWord)});
  if (checkMask != kNoWord) fields.push_back({0x0E, Word(checkMask)});
  return BinaryReply(fields);
}

// A scenario value answering with exactly these bytes.
inline std::string HexReply(const std::string& bytes) {
  return "hex:" + sim::ToHex(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// The chip reply of one slot.
inline std::string ChipReply(int index, int year, int month, int ic1, int ic2, const std::string& logo) {
  char fields[160];
  std::snprintf(fields, sizeof fields, "II:%02X;PDY:%02X;PDM:%02X;IC1:%04X;IC2:%04X;IK1:01;IK2:02;LOG:%s;", index,
                year, month, ic1, ic2, logo.c_str());
  return HexReply(std::string("@BDC PS\r\n") + fields + "\x0C");
}

}  // namespace pellark::test_replies
