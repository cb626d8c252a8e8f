// The query program's answers, read from the exchange key and checked
// against their real sizes. An information reply that contradicts itself (a
// stated length other than the stored one, a record too short for the fields
// taken from it, an answer to another function) is no answer: the reader says
// so and the caller reports what it reports when the program gave nothing.
// A status reply's "Length" is its length whatever "Data" holds: the reply is
// that many bytes of "Data", followed by zeros where "Data" is shorter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "monitor/query64/client/reply_values.h"

namespace ferrox {

// Function numbers sent with " /PIC" and stored back as "PicNo".
enum PicFunction : int {
  kPicNone = 0,  // the status read
  kPicRkvSpec = 1,
  kPicStaticInkInfo = 2,
  kPicInkStatus = 3,
  kPicInkStatusEx = 4,
  kPicMonitorTimer = 5,
  kPicInkName = 6,
};

// Limits of the values the reader takes: a status reply and each binary value
// of an information reply are far smaller in practice; anything larger is
// not an answer of the query program.
constexpr size_t kMaxStatusReplyBytes = 1u << 20;
constexpr size_t kMaxPicValueBytes = 1u << 16;
// "DriverName": at most 129 characters and the terminator.
constexpr size_t kMaxDriverNameBytes = 260;
// The bytes of "PicData" that the request records of functions 3 and 4 take.
constexpr size_t kInkStatusHeaderBytes = 26;
constexpr size_t kInkStatusExHeaderBytes = 4;

struct StatusReply {
  int32_t length = 0;         // > 0 the reply's bytes; < 0 the program's negative result; 0 no reply
  // Exactly `length` bytes when it is positive: the first `length` bytes of
  // "Data", then zeros (all zeros when "Data" is missing or past the limit).
  std::vector<uint8_t> data;
  uint8_t genuine = 0;        // low byte of "Genuine"
};

// False when the key holds no answer for `driverName` (missing or other
// "DriverName") or a length past the limit.
bool ReadStatusReply(const ReplyValues& values, const std::u16string& driverName, StatusReply& reply);

struct PicReply {
  int32_t result = 0;
  uint32_t picNo = 0;
  uint32_t supportLevel = 0;
  std::vector<uint8_t> data;      // "PicData"
  std::vector<uint8_t> icData;    // "PicIcData"
  uint32_t icNum = 0;
  std::vector<uint8_t> tankData;  // "PicTankData"
  uint32_t tankNum = 0;
  uint32_t monitor = 0;
  uint32_t timer = 0;
  uint32_t resultColorCode = 0;
  // The request the key holds ("PicLevel", "PicColorCode"): the last
  // writer's, which may be another process's.
  uint32_t askedLevel = 0;
  uint32_t askedColorCode = 0;
  // Every number the program writes for the function is in the key: a reply
  // read while a program that ran past its wait is still writing lacks some.
  bool complete = false;
};

// False when the key holds no answer to `function` or the answer contradicts
// itself.
bool ReadPicReply(const ReplyValues& values, int function, PicReply& reply);

// Case-insensitive comparison of driver names (ASCII letters fold).
bool SameDriverName(const std::u16string& a, const std::u16string& b);

}  // namespace ferrox
