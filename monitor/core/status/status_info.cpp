/*
 * Recognises a reply by its leading bytes and hands it to the binary or the text parser, after
 * resetting the record. The header stays in the data passed on, so both parsers receive the reply
 * from its first byte.
 */
#include "monitor/core/status/status_info.h"

#include <cstring>

#include "common/numeric.h"

namespace pellark {
namespace {

constexpr char kBinaryHeader[] = "@BDC ST2\r\n";
constexpr char kTextHeader[] = "@BDC ST\r\n";
constexpr size_t kBinaryHeaderSize = sizeof(kBinaryHeader) - 1;
constexpr size_t kTextHeaderSize = sizeof(kTextHeader) - 1;

bool StartsWith(const uint8_t* reply, size_t length, const char* header, size_t headerSize) {
  // The length test comes first, so a short reply is never compared past its end.
  return length >= headerSize && std::memcmp(reply, header, headerSize) == 0;
}

}  // namespace

bool HexPairToByte(char high, char low, uint8_t& out) {
  int h = common::HexDigitValue(high);
  int l = common::HexDigitValue(low);
  if (h < 0 || l < 0) return false;
  // 'A' and '5' give 0xA5; on a bad digit out keeps its value.
  out = static_cast<uint8_t>((h << 4) | l);
  return true;
}

int CStatusInfo::ConvertStatusInfo(StatusBuff* status, const uint8_t* reply, size_t length) const {
  if (!status) return 0;
  ResetStatusBuff(*status);
  if (!reply) return 0;
  if (StartsWith(reply, length, kBinaryHeader, kBinaryHeaderSize)) return ConvertBinaryStatus(status, reply, length);
  if (StartsWith(reply, length, kTextHeader, kTextHeaderSize)) return ConvertAsciiStatus(status, reply, length);
  return 0;
}

}  // namespace pellark
