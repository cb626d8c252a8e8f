// The command types that travel with every command to the output filter,
// and the parameter records of the types that are not plain byte arrays.
#pragma once

#include <cstdint>

namespace weftrun {

enum CommandType : int32_t {
  kCmdColourCode = 0,        // ESC r n
  kCmdColourPair = 1,        // ESC ( r
  kCmdRefused = 2,
  kCmdRaw = 3,               // ready-made bytes
  kCmdRasterDot = 4,         // ESC .
  kCmdIdByte = 5,            // ESC ( i, one byte
  kCmdUnitV16 = 6,           // ESC ( V, 16-bit
  kCmdAdvance16 = 7,         // ESC ( v, 16-bit
  kCmdAbsolute16 = 8,        // ESC $
  kCmdRelative16 = 9,        // ESC \ (backslash)
  kCmdRelative1440 = 10,     // ESC ( \ (backslash), unit 1440
  kCmdFormFeed = 11,
  kCmdCarriageReturn = 12,
  kCmdPassMark = 13,         // ESC 06
  kCmdPosition1440 = 14,     // ESC ( d, unit 1440
  kCmdOffset = 15,           // ESC ( e
  kCmdResolution = 16,       // ESC ( D
  kCmdRasterI = 17,          // ESC i
  kCmdUnitV32 = 18,          // ESC ( V, 32-bit
  kCmdAdvance32 = 19,        // ESC ( v, 32-bit
  kCmdAbsolute32 = 20,       // ESC ( $, 32-bit
  kCmdPlaneMode = 21,        // ESC ( K
  kCmdDirection = 22,        // ESC U
  kCmdIdBlock = 23,          // ESC ( i with a length
};
constexpr int32_t kCommandTypes = 24;

// Type 3: bytes passed on as they stand.
struct RawCommandParams {
  const uint8_t* bytes;
  uint16_t length;
};

// Type 17: the raster header's fields, written in this order.
struct RasterHeaderParams {
  uint8_t colourCode;
  uint8_t compression;
  uint8_t bitsPerDot;
  uint16_t rowBytes;
  uint16_t rowCount;
};

// Type 23: a length and that many data bytes after it.
constexpr int kIdBlockMaxData = 122;
struct IdBlockParams {
  int16_t length;
  uint8_t data[kIdBlockMaxData];
};

}  // namespace weftrun
