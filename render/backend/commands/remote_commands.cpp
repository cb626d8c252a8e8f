/*
 * Builds each remote command in two steps: copy a constant template whose letters, length word and
 * fixed bytes are already right, then overwrite the parameter positions in place. The order
 * matters, because the copy covers the whole command and would wipe parameters stored earlier. The
 * value returned is the template's size, so it doesn't depend on the arguments. Nothing is kept
 * between calls and no buffer size is passed, so `out` must have room for the whole template.
 */
#include "render/backend/commands/remote_commands.h"

#include <cstring>

#include "common/byte_reader.h"
#include "render/backend/commands/template_copy.h"

namespace chromel {
namespace {

using common::StoreU16BE;
using common::StoreU16LE;
using common::StoreU32LE;

// The templates, byte for byte; parameter positions hold 00.
constexpr uint8_t kLd[] = {'L', 'D', 0x00, 0x00};
// The length word counts everything after itself, the leading 00 included: here 1, for 5 bytes in
// all. A template that gains or loses a byte needs its length word changed with it.
constexpr uint8_t kCe[] = {'C', 'E', 0x01, 0x00, 0x00};
constexpr uint8_t kJe[] = {'J', 'E', 0x01, 0x00, 0x00};
// Shares its letters with kSn; the length word, 1 against 3, tells the two forms apart.
constexpr uint8_t kSnShort[] = {'S', 'N', 0x01, 0x00, 0x00};
constexpr uint8_t kCs[] = {'C', 'S', 0x02, 0x00, 0x00, 0x00};
constexpr uint8_t kPm[] = {'P', 'M', 0x02, 0x00, 0x00, 0x00};
constexpr uint8_t kCb[] = {'C', 'B', 0x02, 0x00, 0x00, 0x00};
constexpr uint8_t kNs[] = {'N', 'S', 0x02, 0x00, 0x00, 0x00};
constexpr uint8_t kPc[] = {'P', 'C', 0x02, 0x00, 0x00, 0x00};
constexpr uint8_t kIk[] = {'I', 'K', 0x02, 0x00, 0x00, 0x00};
constexpr uint8_t kAc[] = {'A', 'C', 0x02, 0x00, 0x00, 0x00};
constexpr uint8_t kPh[] = {'P', 'H', 0x02, 0x00, 0x00, 0x00};
constexpr uint8_t kIr[] = {'I', 'R', 0x02, 0x00, 0x00, 0x00};
constexpr uint8_t kPn[] = {'P', 'N', 0x02, 0x00, 0x00, 0x00};
constexpr uint8_t kDp[] = {'D', 'P', 0x02, 0x00, 0x00, 0x00};
constexpr uint8_t kMt[] = {'M', 'T', 0x03, 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t kPp[] = {'P', 'P', 0x03, 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t kSn[] = {'S', 'N', 0x03, 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t kFp[] = {'F', 'P', 0x03, 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t kUs[] = {'U', 'S', 0x03, 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t kCg[] = {'C', 'G', 0x03, 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t kDr[] = {'D', 'R', 0x04, 0x00, 0x00, 0x00, 0x00, 0x00};
// The 01 at offset 5 is a fixed part of the command, so BuildRemoteMi starts writing one byte
// after kParams.
constexpr uint8_t kMi[] = {'M', 'I', 0x04, 0x00, 0x00, 0x01, 0x00, 0x00};
constexpr uint8_t kDn[] = {'D', 'N', 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
// The byte at offset 8 (05 here, 14 and 17 in the next two, 1A in kEx26) sets the EX commands
// apart; the caller's data starts at offset 9.
constexpr uint8_t kEx5[] = {'E', 'X', 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00};
constexpr uint8_t kEx20[] = {'E', 'X', 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x14, 0x00};
constexpr uint8_t kEx23[] = {'E', 'X', 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x17, 0x00};
constexpr uint8_t kAf6[] = {'A', 'F', 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t kAf7[] = {'A', 'F', 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t kMs[] = {'M', 'S', 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t kTi[] = {'T', 'I', 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t kCo[] = {'C', 'O', 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t kEx26[] = {'E', 'X', 0x0D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1A,
                             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// Most commands carry their parameters after the letters, the length word
// and one 00 byte.
constexpr size_t kParams = 5;

// Sets one byte of a copied template. `at` isn't compared with N, so the caller must keep it below
// N; a byte stored further on wouldn't be counted in the returned length.
template <size_t N>
uint16_t WithByte(uint8_t* out, const uint8_t (&bytes)[N], size_t at, uint8_t n) {
  uint16_t length = CopyTemplate(out, bytes);
  out[at] = n;
  return length;
}

// Fills offsets 5 and 6, so the template needs at least 7 bytes.
template <size_t N>
uint16_t WithPair(uint8_t* out, const uint8_t (&bytes)[N], uint8_t a, uint8_t b) {
  uint16_t length = CopyTemplate(out, bytes);
  out[kParams] = a;
  out[kParams + 1] = b;
  return length;
}

}  // namespace

uint16_t BuildRemoteLd(uint8_t* out) { return CopyTemplate(out, kLd); }
uint16_t BuildRemoteCe(uint8_t* out) { return CopyTemplate(out, kCe); }
uint16_t BuildRemoteJe(uint8_t* out) { return CopyTemplate(out, kJe); }
uint16_t BuildRemoteSnShort(uint8_t* out) { return CopyTemplate(out, kSnShort); }
uint16_t BuildRemoteCs(uint8_t* out) { return CopyTemplate(out, kCs); }
uint16_t BuildRemotePm(uint8_t* out) { return CopyTemplate(out, kPm); }
uint16_t BuildRemoteCb(uint8_t* out, uint8_t n) { return WithByte(out, kCb, kParams, n); }
uint16_t BuildRemoteNs(uint8_t* out, uint8_t n) { return WithByte(out, kNs, kParams, n); }
uint16_t BuildRemotePc(uint8_t* out, uint8_t n) { return WithByte(out, kPc, kParams, n); }
uint16_t BuildRemoteIk(uint8_t* out, uint8_t n) { return WithByte(out, kIk, kParams, n); }
uint16_t BuildRemoteAc(uint8_t* out, uint8_t n) { return WithByte(out, kAc, kParams, n); }
uint16_t BuildRemotePh(uint8_t* out, uint8_t n) { return WithByte(out, kPh, kParams, n); }
uint16_t BuildRemoteIr(uint8_t* out, uint8_t n) { return WithByte(out, kIr, kParams, n); }
uint16_t BuildRemotePn(uint8_t* out, uint8_t n) { return WithByte(out, kPn, kParams, n); }
uint16_t BuildRemoteDp(uint8_t* out, uint8_t n) { return WithByte(out, kDp, kParams, n); }
// MT's value goes in the second parameter byte; offset 5 keeps the template's 00.
uint16_t BuildRemoteMt(uint8_t* out, uint8_t n) { return WithByte(out, kMt, kParams + 1, n); }
uint16_t BuildRemotePp(uint8_t* out, uint8_t a, uint8_t b) { return WithPair(out, kPp, a, b); }
uint16_t BuildRemoteSn(uint8_t* out, uint8_t function, uint8_t value) { return WithPair(out, kSn, function, value); }
uint16_t BuildRemoteFp(uint8_t* out, uint8_t a, uint8_t b) { return WithPair(out, kFp, a, b); }
uint16_t BuildRemoteUs(uint8_t* out, uint8_t function, uint8_t value) { return WithPair(out, kUs, function, value); }

uint16_t BuildRemoteCg(uint8_t* out, uint16_t x) {
  uint16_t length = CopyTemplate(out, kCg);
  StoreU16LE(out + kParams, x);
  return length;
}

uint16_t BuildRemoteDr(uint8_t* out, uint8_t function, uint16_t value) {
  uint16_t length = CopyTemplate(out, kDr);
  out[kParams] = function;
  StoreU16LE(out + kParams + 1, value);
  return length;
}

uint16_t BuildRemoteMi(uint8_t* out, uint8_t a, uint8_t b) {
  uint16_t length = CopyTemplate(out, kMi);
  out[kParams + 1] = a;
  out[kParams + 2] = b;
  return length;
}

uint16_t BuildRemoteDn(uint8_t* out, uint16_t a, uint16_t b) {
  uint16_t length = CopyTemplate(out, kDn);
  StoreU16LE(out + kParams, a);
  StoreU16LE(out + kParams + 2, b);
  return length;
}

// Offset 9 is the last byte of these 10-byte templates, right after the byte that tells them
// apart.
uint16_t BuildRemoteEx5(uint8_t* out, uint8_t n) { return WithByte(out, kEx5, 9, n); }
uint16_t BuildRemoteEx20(uint8_t* out, uint8_t n) { return WithByte(out, kEx20, 9, n); }
uint16_t BuildRemoteEx23(uint8_t* out, uint8_t n) { return WithByte(out, kEx23, 9, n); }

uint16_t BuildRemoteAf6(uint8_t* out, uint8_t s, uint16_t a, uint16_t b) {
  uint16_t length = CopyTemplate(out, kAf6);
  out[kParams] = s;
  StoreU16LE(out + kParams + 1, a);
  StoreU16LE(out + kParams + 3, b);
  return length;
}

// The second sum byte moves a and b one place on from their AF 6 offsets, to 7 and 9.
uint16_t BuildRemoteAf7(uint8_t* out, uint8_t s, uint8_t t, uint16_t a, uint16_t b) {
  uint16_t length = CopyTemplate(out, kAf7);
  out[kParams] = s;
  out[kParams + 1] = t;
  StoreU16LE(out + kParams + 2, a);
  StoreU16LE(out + kParams + 4, b);
  return length;
}

// Offset 5 stays 00, so the paper id starts at 6. The returned value is the command's own 12
// bytes; `length16` is only a parameter to send.
uint16_t BuildRemoteMs(uint8_t* out, uint8_t paperId, uint8_t paperVariant, uint16_t width, uint16_t length16) {
  uint16_t length = CopyTemplate(out, kMs);
  out[kParams + 1] = paperId;
  out[kParams + 2] = paperVariant;
  StoreU16LE(out + kParams + 3, width);
  StoreU16LE(out + kParams + 5, length16);
  return length;
}

// Fields are stored as given, without a range check; the year 2009 (0x07D9) goes out as 07 D9.
uint16_t BuildRemoteTi(uint8_t* out, const LocalTimeFields& time) {
  uint16_t length = CopyTemplate(out, kTi);
  StoreU16BE(out + kParams, time.year);  // the one big-endian field of the block
  out[kParams + 2] = time.month;
  out[kParams + 3] = time.day;
  out[kParams + 4] = time.hour;
  out[kParams + 5] = time.minute;
  out[kParams + 6] = time.second;
  return length;
}

uint16_t BuildRemoteCo(uint8_t* out, uint8_t x, uint8_t a, uint8_t b, int32_t value) {
  uint16_t length = CopyTemplate(out, kCo);
  out[kParams] = x;
  out[kParams + 1] = a;
  out[kParams + 2] = b;
  // The cast keeps the two's complement bits, so -3 is sent as FD FF FF FF.
  StoreU32LE(out + kParams + 3, static_cast<uint32_t>(value));
  return length;
}

uint16_t BuildRemoteEx26(uint8_t* out, const uint8_t* data, uint8_t count) {
  uint16_t length = CopyTemplate(out, kEx26);
  // Exactly 8 bytes follow offset 8 in the template, so a count of 200 must be cut to 8 to stay
  // inside the 17-byte command. A smaller count doesn't shorten it: the length word stays 0D.
  size_t n = count > 8 ? 8 : count;
  // A count of 0 skips the copy, so `data` may then be null.
  if (n) std::memcpy(out + 9, data, n);
  return length;
}

}  // namespace chromel
