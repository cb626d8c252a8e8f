#include "monitor/query64/client/reply_reader.h"

#include <limits>

#include "common/byte_reader.h"

namespace ferrox {
namespace {

constexpr uint32_t kMaxMagnitude = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());

// A missing number reads as 0.
uint32_t DwordOrZero(const ReplyValues& values, const char* name) {
  uint32_t value = 0;
  return values.Dword(name, value) ? value : 0;
}

bool HasDword(const ReplyValues& values, const char* name) {
  uint32_t value = 0;
  return values.Dword(name, value);
}

// The numbers the program writes for `function` beside "PicNo", "PicResult"
// and "PicResultSign".
bool HasFunctionNumbers(const ReplyValues& values, int function) {
  switch (function) {
    case kPicRkvSpec:
    case kPicStaticInkInfo:
    case kPicInkStatusEx:
      return HasDword(values, "PicSupportLevel");
    case kPicInkStatus:
      return HasDword(values, "PicSupportLevel") && HasDword(values, "PicIcNum") && HasDword(values, "PicTankNum");
    case kPicMonitorTimer:
      return HasDword(values, "PicMonitor") && HasDword(values, "PicTimer");
    case kPicInkName:
      return HasDword(values, "PicResultColorCode");
    default:
      return false;
  }
}

// A binary value and its stated length. Both absent, or a stated 0 with no or
// empty data, is an empty value; otherwise the stored bytes must number
// exactly what the length states.
bool ReadSized(const ReplyValues& values, const char* dataName, const char* lengthName, std::vector<uint8_t>& out) {
  out.clear();
  uint32_t stated = DwordOrZero(values, lengthName);
  std::vector<uint8_t> bytes;
  bool present = values.Bytes(dataName, kMaxPicValueBytes, bytes);
  if (stated == 0) return !present || bytes.empty();
  if (!present || bytes.size() != stated) return false;
  out = std::move(bytes);
  return true;
}

// A magnitude and its sign flag as the program stores a negative result.
bool SignedResult(uint32_t magnitude, uint32_t sign, int32_t& result) {
  if (magnitude > kMaxMagnitude) return false;
  result = (magnitude > 0 && sign > 0) ? -static_cast<int32_t>(magnitude) : static_cast<int32_t>(magnitude);
  return true;
}

std::u16string TextOf(const std::vector<uint8_t>& bytes) { return common::Utf16LeText(bytes.data(), bytes.size()); }

char16_t Fold(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c; }

}  // namespace

bool SameDriverName(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

bool ReadStatusReply(const ReplyValues& values, const std::u16string& driverName, StatusReply& reply) {
  reply = StatusReply();
  std::vector<uint8_t> nameBytes;
  if (!values.Bytes("DriverName", kMaxDriverNameBytes, nameBytes)) return false;
  std::u16string name = TextOf(nameBytes);
  if (name.empty() || driverName.empty() || !SameDriverName(name, driverName)) return false;

  uint32_t length = DwordOrZero(values, "Length");
  if (length > kMaxStatusReplyBytes) return false;
  int32_t result = 0;
  if (!SignedResult(length, DwordOrZero(values, "Sign"), result)) return false;
  if (result > 0) {
    // A block of "Length" bytes takes what "Data" holds of them: a shorter
    // value leaves zeros after it, a longer one is cut.
    std::vector<uint8_t> data;
    if (!values.Bytes("Data", kMaxStatusReplyBytes, data)) data.clear();
    data.resize(length);
    reply.data = std::move(data);
  }
  reply.length = result;
  reply.genuine = static_cast<uint8_t>(DwordOrZero(values, "Genuine") & 0xFF);
  return true;
}

bool ReadPicReply(const ReplyValues& values, int function, PicReply& reply) {
  reply = PicReply();
  if (function < kPicRkvSpec || function > kPicInkName) return false;
  if (!values.Dword("PicNo", reply.picNo) || reply.picNo != static_cast<uint32_t>(function)) return false;
  if (!SignedResult(DwordOrZero(values, "PicResult"), DwordOrZero(values, "PicResultSign"), reply.result)) {
    return false;
  }
  reply.askedLevel = DwordOrZero(values, "PicLevel");
  reply.askedColorCode = DwordOrZero(values, "PicColorCode");
  reply.complete = HasDword(values, "PicResult") && HasDword(values, "PicResultSign") &&
                   HasFunctionNumbers(values, function);
  switch (function) {
    case kPicRkvSpec:
    case kPicStaticInkInfo:
      reply.supportLevel = DwordOrZero(values, "PicSupportLevel");
      return ReadSized(values, "PicData", "PicDataLength", reply.data);
    case kPicInkStatus:
      reply.supportLevel = DwordOrZero(values, "PicSupportLevel");
      reply.icNum = DwordOrZero(values, "PicIcNum");
      reply.tankNum = DwordOrZero(values, "PicTankNum");
      if (!ReadSized(values, "PicData", "PicDataLength", reply.data) ||
          !ReadSized(values, "PicIcData", "PicIcDataLength", reply.icData) ||
          !ReadSized(values, "PicTankData", "PicTankDataLength", reply.tankData)) {
        return false;
      }
      // The request record takes bytes 0 and 16 to 25 of the header.
      return reply.data.empty() || reply.data.size() >= kInkStatusHeaderBytes;
    case kPicInkStatusEx:
      reply.supportLevel = DwordOrZero(values, "PicSupportLevel");
      if (!ReadSized(values, "PicData", "PicDataLength", reply.data) ||
          !ReadSized(values, "PicIcData", "PicIcDataLength", reply.icData)) {
        return false;
      }
      return reply.data.empty() || reply.data.size() >= kInkStatusExHeaderBytes;
    case kPicMonitorTimer:
      reply.monitor = DwordOrZero(values, "PicMonitor");
      reply.timer = DwordOrZero(values, "PicTimer");
      return true;
    case kPicInkName:
      reply.resultColorCode = DwordOrZero(values, "PicResultColorCode");
      // A name is UTF-16: an odd byte count is not one.
      return ReadSized(values, "PicData", "PicDataLength", reply.data) && reply.data.size() % 2 == 0;
    default:
      return false;
  }
}

}  // namespace ferrox
