// Storing one plane of an incoming line into its line buffer: shifted right
// by a number of bits, or mirrored (stored right to left with the dots of
// every byte reversed), noting the blank bytes before and after its dots.
// Every write stays inside the line: a dot that would land outside fails the
// store, zero bytes that would land outside are dropped.
#pragma once

#include <cstdint>

namespace weftrun {

struct FvState;
struct FvLineRecord;

struct LineMargins {
  int32_t leadBlank = 0;  // zero bytes before the first byte with a dot
  int32_t tailBlank = 0;  // zero bytes after the last one
  int32_t blank = 0;      // 1 when no byte has a dot
};

// `count` source bytes after `lead` zero bytes, moved right by `shift` bits.
bool StoreLineShifted(uint8_t* line, int32_t lineBytes, const uint8_t* source, int32_t lead, int32_t count,
                      int32_t shift, LineMargins& out);
// From the line's last byte backwards: `lineLead` and `lead` zero bytes, then
// the reversed source bytes moved by `shift` bits, then zeros.
bool StoreLineMirrored(uint8_t* line, int32_t lineBytes, int32_t lineLead, const uint8_t* source, int32_t lead,
                       int32_t count, int32_t shift, int32_t bitsPerDot, LineMargins& out);

// The byte with its dots in reverse order (one or two bits per dot).
uint8_t ReverseDots(uint8_t byte, int32_t bitsPerDot);

// Stores plane `plane` of a line into its record (or into rowBuffer when the
// record has no data block). A failed store sets pageState 12; a record
// without a data block whose planes carry dots sets 11.
int32_t StorePlaneLine(FvState& state, FvLineRecord& record, const uint8_t* source, int32_t lead, int32_t count,
                       int32_t plane, int32_t shift);

}  // namespace weftrun
