// From printer reply to status number: binary replies are parsed and their
// status number read, for every status, error and warning byte and every
// ink marker of every slot, so that each rule is seen from both sides (the
// value it names, and the values beside it that fall through to a later
// rule). The expected numbers are the rules' own, written here by value.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "monitor/core/status/status_info.h"
#include "monitor/core/status/status_numbers.h"
#include "testing/harness/pellark/status_reply_builders.h"

namespace pellark {
namespace {

using test_replies::BinaryReply;
using test_replies::Bytes;
using test_replies::ExactReply;
using test_replies::Field;

// Remain bytes of an ink entry: the printer's letters for its markers.
constexpr uint8_t kNotAvailable = 'n';  // no cartridge
constexpr uint8_t kReadError = 'r';
constexpr uint8_t kWriteError = 'w';
constexpr uint8_t kNoChip = 'i';

// Ink code and colour byte of slot k: the printer's own pair for position k.
constexpr uint8_t kInkCodes[9] = {0x07, 0x0F, 0x0B, 0x0A, 0x06, 0x03, 0x04, 0x01, 0x05};
constexpr uint8_t kInkColours[9] = {0x05, 0x0C, 0x00, 0x08, 0x04, 0x01, 0x02, 0x00, 0x03};

Field Status(uint8_t value) { return {0x01, {value}}; }
Field Error(uint8_t value) { return {0x02, {value}}; }
Field Warnings(std::initializer_list<uint8_t> codes) { return {0x04, Bytes(codes)}; }
Field PaperRemain(uint8_t unit) { return {0x21, {unit, 0x00, 0x20}}; }

// Nine ink entries, every slot half full except those named.
Field Inks(std::initializer_list<std::pair<int, uint8_t>> remains) {
  uint8_t remain[9] = {50, 50, 50, 50, 50, 50, 50, 50, 50};
  for (const auto& [slot, value] : remains) remain[slot] = value;
  Field field{0x0F, {3}};
  for (int k = 0; k < 9; ++k) {
    field.data.insert(field.data.end(), {kInkCodes[k], kInkColours[k], remain[k]});
  }
  return field;
}

// The status number a reply gives on a model with `inks` inks; -1 when the
// reply does not parse.
int NumberOf(const std::vector<Field>& fields, int inks = 9) {
  ExactReply reply(BinaryReply(fields));
  StatusBuff status;
  if (CStatusInfo().ConvertStatusInfo(&status, reply.data(), reply.size()) != 1) return -1;
  return GetStatusNo(status, inks);
}

struct CodeCase {
  std::string name;
  std::vector<Field> fields;
  int inks;
  int expected;
};

void RunCodeCases(const std::vector<CodeCase>& cases) {
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NumberOf(c.fields, c.inks), c.expected);
  }
}

// A ready printer (status 0x00) by its error byte: the error rules, every
// other error byte falling through to 9.
TEST(StatusCodeReplies, EveryErrorByteOfAReadyPrinter) {
  const std::map<int, int> errors = {
      {0x00, 14}, {0x01, 18}, {0x02, 34}, {0x03, 7},  {0x04, 6},  {0x06, 5},  {0x07, 59}, {0x09, 35},
      {0x0A, 67}, {0x0E, 36}, {0x10, 88}, {0x14, 37}, {0x15, 38}, {0x16, 39}, {0x17, 40}, {0x18, 41},
      {0x1A, 43}, {0x22, 89}, {0x24, 63}, {0x26, 69}, {0x27, 70}, {0x28, 71}, {0x2D, 90}, {0x2E, 91},
      {0x39, 92}, {0x3A, 93}, {0x3B, 94}, {0x3C, 95}, {0x3D, 96}, {0x3E, 97}, {0x3F, 98},
  };
  for (int error = 0x00; error <= 0xFF; ++error) {
    SCOPED_TRACE(testing::Message() << "error 0x" << std::hex << error);
    const auto rule = errors.find(error);
    int expected = rule != errors.end() ? rule->second : 9;
    if (error == 0xFF) expected = 21;  // the byte of an absent error field, without warnings
    EXPECT_EQ(NumberOf({Status(0x00), Error(static_cast<uint8_t>(error)), Inks({})}), expected);
  }
}

TEST(StatusCodeReplies, AReadyPrinterWithoutAnErrorField) {
  RunCodeCases({
      {"no error field, no warnings: the printer cannot be reached", {Status(0x00)}, 9, 21},
      {"no error field but a warning", {Status(0x00), Warnings({0x10})}, 9, 9},
      {"error 0x01 wins over a warning", {Status(0x00), Error(0x01), Warnings({0x10})}, 9, 18},
  });
}

// Error 0x05 by the ink marker of each slot: each marker on its own, the
// levels beside it, and the slot just inside and just outside the model's
// inks.
TEST(StatusCodeReplies, EveryInkMarkerOfEverySlot) {
  struct Marker {
    const char* name;
    uint8_t remain;
    int expected;
  };
  const Marker markers[] = {
      {"no cartridge", kNotAvailable, 25}, {"read error", kReadError, 76}, {"write error", kWriteError, 76},
      {"empty", 0, 2},                     {"no chip", kNoChip, 77},       {"a drop left", 1, 9},
      {"full", 100, 9},                    {"0xFF is a level, not a marker", 0xFF, 9},
      {"0xFE is a level, not a marker", 0xFE, 9},
  };
  for (int slot = 0; slot < 9; ++slot) {
    for (const Marker& m : markers) {
      SCOPED_TRACE(testing::Message() << m.name << " in slot " << slot);
      const std::vector<Field> reply = {Status(0x00), Error(0x05), Inks({{slot, m.remain}})};
      EXPECT_EQ(NumberOf(reply, slot + 1), m.expected) << "the model's last ink";
      EXPECT_EQ(NumberOf(reply, slot), 9) << "one ink beyond the model's";
    }
  }
}

TEST(StatusCodeReplies, TheInkMarkersRankInTheirRulesOrder) {
  RunCodeCases({
      {"no cartridge before a read error", {Status(0x00), Error(0x05), Inks({{7, kReadError}, {8, kNotAvailable}})}, 9, 25},
      {"a read error before an empty slot", {Status(0x00), Error(0x05), Inks({{0, 0}, {4, kReadError}})}, 9, 76},
      {"an empty slot before a missing chip", {Status(0x00), Error(0x05), Inks({{0, kNoChip}, {5, 0}})}, 9, 2},
      {"the four-ink default sees only slots 0 to 3", {Status(0x00), Error(0x05), Inks({{4, kNotAvailable}})}, 4, 9},
      {"a marker counts only with error 0x05", {Status(0x00), Error(0x06), Inks({{0, kNotAvailable}})}, 9, 5},
      {"nor on a busy printer", {Status(0x04), Error(0x05), Inks({{0, kNotAvailable}})}, 9, 1},
  });
}

// Every status byte but the ready one, without warnings: the status rules,
// every other byte ending in the last rule (21).
TEST(StatusCodeReplies, EveryOtherStatusByte) {
  const std::map<int, int> statuses = {{0x02, 11}, {0x03, 11}, {0x04, 1},  {0x05, 50},  {0x06, 45},
                                       {0x07, 10}, {0x0B, 47}, {0x0C, 47}, {0x0F, 102}};
  for (int status = 0x01; status <= 0xFF; ++status) {
    SCOPED_TRACE(testing::Message() << "status 0x" << std::hex << status);
    const auto rule = statuses.find(status);
    EXPECT_EQ(NumberOf({Status(static_cast<uint8_t>(status)), Error(0x00)}), rule != statuses.end() ? rule->second : 21);
  }
}

// A busy printer (status 0x04) by its one warning code: the warning rules
// come before the status-only rules; every other code leaves 1.
TEST(StatusCodeReplies, EveryWarningCodeOfABusyPrinter) {
  const std::map<int, int> warnings = {{0x10, 20}, {0x11, 20}, {0x12, 20}, {0x13, 20}, {0x14, 20},
                                       {0x15, 20}, {0x16, 20}, {0x17, 20}, {0x18, 20}, {0x20, 99},
                                       {0x21, 64}, {0x22, 100}, {0x24, 101}};
  for (int code = 0x00; code <= 0xFF; ++code) {
    SCOPED_TRACE(testing::Message() << "warning 0x" << std::hex << code);
    const auto rule = warnings.find(code);
    EXPECT_EQ(NumberOf({Status(0x04), Warnings({static_cast<uint8_t>(code)})}), rule != warnings.end() ? rule->second : 1);
  }
}

TEST(StatusCodeReplies, PaperNearItsEndByUnit) {
  RunCodeCases({
      {"unit 0", {Status(0x04), Warnings({0x00}), PaperRemain(0)}, 9, 82},
      {"unit 1", {Status(0x04), Warnings({0x00}), PaperRemain(1)}, 9, 83},
      {"unit 2", {Status(0x04), Warnings({0x00}), PaperRemain(2)}, 9, 84},
      {"unit 3 is no unit of the rules", {Status(0x04), Warnings({0x00}), PaperRemain(3)}, 9, 1},
      {"warning 0x00 without a paper field", {Status(0x04), Warnings({0x00})}, 9, 1},
      {"a paper field without warning 0x00", {Status(0x04), Warnings({0x10}), PaperRemain(1)}, 9, 20},
      {"a paper field without any warning", {Status(0x04), PaperRemain(1)}, 9, 1},
  });
}

// Where the three groups of rules meet: the status rules of 0x05 to 0x0C
// come before the warnings, those of 0x02 to 0x0F after them.
TEST(StatusCodeReplies, StatusAndWarningRulesInTheirOrder) {
  RunCodeCases({
      {"status 0x05 before an ink warning", {Status(0x05), Warnings({0x10})}, 9, 50},
      {"status 0x06 before an ink warning", {Status(0x06), Warnings({0x10})}, 9, 45},
      {"status 0x0B before a paper warning", {Status(0x0B), Warnings({0x00}), PaperRemain(0)}, 9, 47},
      {"status 0x0C before an ink warning", {Status(0x0C), Warnings({0x18})}, 9, 47},
      {"an ink warning before status 0x02", {Status(0x02), Warnings({0x10})}, 9, 20},
      {"an ink warning before status 0x03", {Status(0x03), Warnings({0x14})}, 9, 20},
      {"an ink warning before status 0x07", {Status(0x07), Warnings({0x22})}, 9, 100},
      {"a paper warning before status 0x0F", {Status(0x0F), Warnings({0x00}), PaperRemain(2)}, 9, 84},
      {"an ink warning on an unlisted status", {Status(0x08), Warnings({0x21})}, 9, 64},
  });
}

}  // namespace
}  // namespace pellark
