// Escape commands (beginning with ESC, 0x1B) and the single-byte commands.
// Each builder writes its command at the start of `out`, which must hold the
// command's length (every one fits a CommandBuffer except zero padding, whose
// length is its count), and returns that length.
//
// Multi-byte parameters are little-endian; signed values are sent as their
// two's complement in the parameter's width.
#pragma once

#include <cstdint>

namespace chromel {

uint16_t BuildEscAt(uint8_t* out);                     // ESC @: reset
uint16_t BuildEscU(uint8_t* out, uint8_t n);           // ESC U n
uint16_t BuildEscEm(uint8_t* out, uint8_t n);          // ESC EM n
uint16_t BuildEscR(uint8_t* out);                      // ESC r 00
uint16_t BuildEscPlus(uint8_t* out, uint8_t n);        // ESC + n: line-feed step
uint16_t BuildEscParenUShort(uint8_t* out, uint8_t n);
// ESC ( U long from a vertical base `a` and a horizontal base `b`; a zero
// base gives a zero step byte instead of dividing by it.
uint16_t BuildEscParenULong(uint8_t* out, uint16_t a, uint16_t b);
uint16_t BuildEscParenIShort(uint8_t* out, uint8_t n);
uint16_t BuildEscParenILong(uint8_t* out, uint8_t a, uint8_t b, uint8_t c);
uint16_t BuildEscParenE(uint8_t* out, uint8_t n);
// The same command from a word that carries n in its high byte.
uint16_t BuildEscParenEHigh(uint8_t* out, uint16_t word);
uint16_t BuildEscParenK(uint8_t* out, uint8_t n);
uint16_t BuildEscParenUpperCShort(uint8_t* out, int32_t x);  // page length, 16 bits
uint16_t BuildEscParenUpperCLong(uint8_t* out, int32_t x);   // page length, 32 bits
uint16_t BuildEscParenLowerCShort(uint8_t* out, int32_t a, int32_t b);  // page format, 16 bits each
uint16_t BuildEscParenLowerCLong(uint8_t* out, int32_t a, int32_t b);   // page format, 32 bits each
uint16_t BuildEscParenUpperS(uint8_t* out, int32_t w, int32_t l);      // paper size
uint16_t BuildEscParenV(uint8_t* out, int32_t x);
uint16_t BuildEscParenG(uint8_t* out);
uint16_t BuildEscParenLowerS(uint8_t* out, uint8_t n);
uint16_t BuildEscParenJ(uint8_t* out, uint8_t n);
uint16_t BuildEnterRemoteMode(uint8_t* out);
uint16_t BuildExitRemoteMode(uint8_t* out);
uint16_t BuildP3Command(uint8_t* out);
uint16_t BuildFormFeed(uint8_t* out);
uint16_t BuildLineFeed(uint8_t* out);
uint16_t BuildEsc(uint8_t* out);
uint16_t BuildZeroPadding(uint8_t* out, uint16_t count);
uint16_t BuildExitPacketModeSequence(uint8_t* out);

}  // namespace chromel
