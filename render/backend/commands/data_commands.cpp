/*
 * Builds the remote-mode commands that carry a variable run of data bytes. Each builder has Head
 * write the letters, the length word and the opening 00, then places its own fields and the data
 * behind them. The length word counts only what follows it, so it is four less than the returned
 * length: 10 data bytes in SN give a length word of 12 and a command of 16 bytes.
 */
#include "render/backend/commands/data_commands.h"

#include <cstring>

#include "common/byte_reader.h"

namespace chromel {
namespace {

// Letters, length word and the 00 that opens every parameter list; returns
// where the rest goes.
uint8_t* Head(uint8_t* out, char first, char second, size_t parameterLength) {
  out[0] = static_cast<uint8_t>(first);
  out[1] = static_cast<uint8_t>(second);
  common::StoreU16LE(out + 2, static_cast<uint16_t>(parameterLength));
  out[4] = 0x00;
  return out + 5;
}

// A null pointer may come with n of 0, and memcpy must not be given one even to copy nothing.
void CopyData(uint8_t* to, const uint8_t* data, size_t n) {
  if (n) std::memcpy(to, data, n);
}

}  // namespace

uint16_t BuildRemoteSnData(uint8_t* out, uint8_t v, const uint8_t* data, size_t n) {
  uint8_t* p = Head(out, 'S', 'N', n + 2);
  p[0] = v;
  CopyData(p + 1, data, n);
  return static_cast<uint16_t>(SnDataLength(n));
}

uint16_t BuildRemoteJs(uint8_t* out, const uint8_t* data, size_t n) {
  uint8_t* p = Head(out, 'J', 'S', n + 2);
  CopyData(p, data, n);
  p[n] = 0x00;
  return static_cast<uint16_t>(JsLength(n));
}

uint16_t BuildRemoteJu(uint8_t* out, const uint8_t* data, size_t n) {
  uint8_t* p = Head(out, 'J', 'U', n + 1);
  CopyData(p, data, n);
  return static_cast<uint16_t>(JuLength(n));
}

uint16_t BuildRemoteJh(uint8_t* out, uint8_t v, uint32_t c, const uint8_t* data, size_t n) {
  uint8_t* p = Head(out, 'J', 'H', n + 6);
  p[0] = v;
  common::StoreU32LE(p + 1, c);
  CopyData(p + 5, data, n);
  return static_cast<uint16_t>(JhLength(n));
}

uint16_t BuildRemoteHd(uint8_t* out, uint8_t v, const uint8_t* data, size_t n) {
  uint8_t* p = Head(out, 'H', 'D', n + 2);
  p[0] = v;
  CopyData(p + 1, data, n);
  return static_cast<uint16_t>(HdLength(n));
}

}  // namespace chromel
