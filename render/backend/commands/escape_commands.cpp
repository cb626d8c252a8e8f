/*
 * Builds the fixed-size printer commands by copying a constant template to the output and then
 * writing the parameters over its zero bytes. The copy has to come first, since it would wipe any
 * parameter already stored. The length a builder returns is the template's, whatever the
 * parameters are; only zero padding has no template and takes its length from the caller. The
 * builders keep no state and check no ranges, so a value wider than its field loses its upper
 * bits.
 */
#include "render/backend/commands/escape_commands.h"

#include <cstring>

#include "common/byte_reader.h"
#include "render/backend/commands/template_copy.h"

namespace chromel {
namespace {

using common::StoreU16LE;
using common::StoreU32LE;

// The templates, byte for byte; parameter positions hold 00.
constexpr uint8_t kEscAt[] = {0x1B, 0x40};
constexpr uint8_t kEscU[] = {0x1B, 0x55, 0x00};
constexpr uint8_t kEscEm[] = {0x1B, 0x19, 0x00};
constexpr uint8_t kEscR[] = {0x1B, 0x72, 0x00};
constexpr uint8_t kEscPlus[] = {0x1B, 0x2B, 0x00};
// The ESC ( commands share one layout: ESC, the parenthesis, a letter, a little-endian count of
// the parameter bytes, then the parameters from offset 5. A template's size is therefore its count
// plus 5, and the two must change together.
constexpr uint8_t kEscParenUShort[] = {0x1B, 0x28, 0x55, 0x01, 0x00, 0x00};
constexpr uint8_t kEscParenULong[] = {0x1B, 0x28, 0x55, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t kEscParenIShort[] = {0x1B, 0x28, 0x69, 0x01, 0x00, 0x00};
constexpr uint8_t kEscParenILong[] = {0x1B, 0x28, 0x69, 0x03, 0x00, 0x00, 0x00, 0x00};
// Of the two parameter bytes, the first stays 00 and the builder fills the second, at offset 6.
// ESC ( K works the same way.
constexpr uint8_t kEscParenE[] = {0x1B, 0x28, 0x65, 0x02, 0x00, 0x00, 0x00};
constexpr uint8_t kEscParenK[] = {0x1B, 0x28, 0x4B, 0x02, 0x00, 0x00, 0x00};
constexpr uint8_t kEscParenUpperCShort[] = {0x1B, 0x28, 0x43, 0x02, 0x00, 0x00, 0x00};
constexpr uint8_t kEscParenUpperCLong[] = {0x1B, 0x28, 0x43, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t kEscParenLowerCShort[] = {0x1B, 0x28, 0x63, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t kEscParenLowerCLong[] = {0x1B, 0x28, 0x63, 0x08, 0x00, 0x00, 0x00, 0x00,
                                           0x00, 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t kEscParenUpperS[] = {0x1B, 0x28, 0x53, 0x08, 0x00, 0x00, 0x00, 0x00,
                                       0x00, 0x00, 0x00, 0x00, 0x00};
constexpr uint8_t kEscParenV[] = {0x1B, 0x28, 0x76, 0x02, 0x00, 0x00, 0x00};
// The parameter is a constant 01, so its builder takes no argument.
constexpr uint8_t kEscParenG[] = {0x1B, 0x28, 0x47, 0x01, 0x00, 0x01};
constexpr uint8_t kEscParenLowerS[] = {0x1B, 0x28, 0x73, 0x01, 0x00, 0x00};
constexpr uint8_t kEscParenJ[] = {0x1B, 0x28, 0x6A, 0x01, 0x00, 0x00};
// The count of 8 covers a 00 and the seven characters of the name. The P3 command is formed alike,
// with a count of 3.
constexpr uint8_t kEnterRemoteMode[] = {0x1B, 0x28, 0x52, 0x08, 0x00, 0x00, 'R', 'E', 'M', 'O', 'T', 'E', '1'};
constexpr uint8_t kExitRemoteMode[] = {0x1B, 0x00, 0x00, 0x00};
constexpr uint8_t kP3Command[] = {0x1B, 0x28, 0x52, 0x03, 0x00, 0x00, 'P', '3'};
constexpr uint8_t kFormFeed[] = {0x0C};
constexpr uint8_t kLineFeed[] = {0x0A};
constexpr uint8_t kEsc[] = {0x1B};
constexpr uint8_t kExitPacketModeSequence[] = {0x00, 0x00, 0x00, 0x1B, 0x01, '@', 'Z', 'R', 'W', ' ', '1', '2', '8', '4',
                                               '.', '4', 0x0A, '@', 'Z', 'R', 'W', 0x20, 0x20, 0x20, 0x20, 0x20, 0x0A};
// The array mixes control bytes, text and padding spaces, so a byte dropped in an edit would be
// hard to spot; the assertion stops the build instead.
static_assert(sizeof(kExitPacketModeSequence) == 27, "exit packet mode sequence is 27 bytes");

// The callers pass CopyTemplate's result as `length`. Arguments are evaluated before the body
// runs, so the template is already in place when the byte at `at` is overwritten.
uint16_t WithByte(uint8_t* out, uint16_t length, size_t at, uint8_t n) {
  out[at] = n;
  return length;
}

}  // namespace

uint16_t BuildEscAt(uint8_t* out) { return CopyTemplate(out, kEscAt); }
uint16_t BuildEscU(uint8_t* out, uint8_t n) { return WithByte(out, CopyTemplate(out, kEscU), 2, n); }
uint16_t BuildEscEm(uint8_t* out, uint8_t n) { return WithByte(out, CopyTemplate(out, kEscEm), 2, n); }
uint16_t BuildEscR(uint8_t* out) { return CopyTemplate(out, kEscR); }
uint16_t BuildEscPlus(uint8_t* out, uint8_t n) { return WithByte(out, CopyTemplate(out, kEscPlus), 2, n); }

uint16_t BuildEscParenUShort(uint8_t* out, uint8_t n) {
  return WithByte(out, CopyTemplate(out, kEscParenUShort), 5, n);
}

uint16_t BuildEscParenULong(uint8_t* out, uint16_t a, uint16_t b) {
  // Up to 1440 dpi the unit stays 1/1440 inch; above it the finer base is the unit.
  uint16_t m = (a <= 1440 && b <= 1440) ? 1440 : (a > b ? a : b);
  // Each step is the number of base units m in one dot. Bases of 360 and 720 give m = 1440 with
  // steps 4 and 2; bases of 2880 and 1440 give m = 2880 with steps 1 and 2. The division drops any
  // remainder, so a step is exact only when its base divides m.
  uint8_t v = static_cast<uint8_t>(a ? m / a : 0);
  uint8_t h = static_cast<uint8_t>(b ? m / b : 0);
  uint16_t length = CopyTemplate(out, kEscParenULong);
  out[5] = v;  // page unit
  out[6] = v;  // vertical unit
  out[7] = h;  // horizontal unit
  StoreU16LE(out + 8, m);
  return length;
}

uint16_t BuildEscParenIShort(uint8_t* out, uint8_t n) {
  return WithByte(out, CopyTemplate(out, kEscParenIShort), 5, n);
}

uint16_t BuildEscParenILong(uint8_t* out, uint8_t a, uint8_t b, uint8_t c) {
  uint16_t length = CopyTemplate(out, kEscParenILong);
  out[5] = a;
  out[6] = b;
  out[7] = c;
  return length;
}

uint16_t BuildEscParenE(uint8_t* out, uint8_t n) { return WithByte(out, CopyTemplate(out, kEscParenE), 6, n); }

// A word of 0x1234 sends n = 0x12; the low byte is ignored.
uint16_t BuildEscParenEHigh(uint8_t* out, uint16_t word) {
  return BuildEscParenE(out, static_cast<uint8_t>(word >> 8));
}

uint16_t BuildEscParenK(uint8_t* out, uint8_t n) { return WithByte(out, CopyTemplate(out, kEscParenK), 6, n); }

// Only the low 16 bits are sent: 70000 would go out as 4464. Longer pages need the 32-bit form
// below.
uint16_t BuildEscParenUpperCShort(uint8_t* out, int32_t x) {
  uint16_t length = CopyTemplate(out, kEscParenUpperCShort);
  StoreU16LE(out + 5, static_cast<uint16_t>(x));
  return length;
}

uint16_t BuildEscParenUpperCLong(uint8_t* out, int32_t x) {
  uint16_t length = CopyTemplate(out, kEscParenUpperCLong);
  StoreU32LE(out + 5, static_cast<uint32_t>(x));
  return length;
}

// Both values are cut to 16 bits, `a` at offset 5 and `b` at offset 7. The long form gives each
// four bytes, which moves `b` to offset 9.
uint16_t BuildEscParenLowerCShort(uint8_t* out, int32_t a, int32_t b) {
  uint16_t length = CopyTemplate(out, kEscParenLowerCShort);
  StoreU16LE(out + 5, static_cast<uint16_t>(a));
  StoreU16LE(out + 7, static_cast<uint16_t>(b));
  return length;
}

uint16_t BuildEscParenLowerCLong(uint8_t* out, int32_t a, int32_t b) {
  uint16_t length = CopyTemplate(out, kEscParenLowerCLong);
  StoreU32LE(out + 5, static_cast<uint32_t>(a));
  StoreU32LE(out + 9, static_cast<uint32_t>(b));
  return length;
}

uint16_t BuildEscParenUpperS(uint8_t* out, int32_t w, int32_t l) {
  uint16_t length = CopyTemplate(out, kEscParenUpperS);
  StoreU32LE(out + 5, static_cast<uint32_t>(w));
  StoreU32LE(out + 9, static_cast<uint32_t>(l));
  return length;
}

// The cast to 16 bits keeps the two's complement of a small negative value, so -1 is sent as FF
// FF.
uint16_t BuildEscParenV(uint8_t* out, int32_t x) {
  uint16_t length = CopyTemplate(out, kEscParenV);
  StoreU16LE(out + 5, static_cast<uint16_t>(x));
  return length;
}

uint16_t BuildEscParenG(uint8_t* out) { return CopyTemplate(out, kEscParenG); }

uint16_t BuildEscParenLowerS(uint8_t* out, uint8_t n) {
  return WithByte(out, CopyTemplate(out, kEscParenLowerS), 5, n);
}

uint16_t BuildEscParenJ(uint8_t* out, uint8_t n) { return WithByte(out, CopyTemplate(out, kEscParenJ), 5, n); }

uint16_t BuildEnterRemoteMode(uint8_t* out) { return CopyTemplate(out, kEnterRemoteMode); }
uint16_t BuildExitRemoteMode(uint8_t* out) { return CopyTemplate(out, kExitRemoteMode); }
uint16_t BuildP3Command(uint8_t* out) { return CopyTemplate(out, kP3Command); }
uint16_t BuildFormFeed(uint8_t* out) { return CopyTemplate(out, kFormFeed); }
uint16_t BuildLineFeed(uint8_t* out) { return CopyTemplate(out, kLineFeed); }
uint16_t BuildEsc(uint8_t* out) { return CopyTemplate(out, kEsc); }

// `out` must hold `count` bytes. CommandWriter::PutZeros keeps to this by splitting longer runs
// into pieces no larger than its command buffer.
uint16_t BuildZeroPadding(uint8_t* out, uint16_t count) {
  std::memset(out, 0, count);
  return count;
}

uint16_t BuildExitPacketModeSequence(uint8_t* out) { return CopyTemplate(out, kExitPacketModeSequence); }

}  // namespace chromel
