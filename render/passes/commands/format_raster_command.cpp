/*
 * Turns a command type and its parameters into printer bytes and sends them. FormatRasterCommand
 * first checks that the type suits the raster mode, passes raw bytes straight on, and has
 * FormatCommandBytes build the others in a local buffer. Most types are a fixed prefix plus copied
 * parameters from kShapes; the raster header and the id block are built field by field. A
 * formatting failure, -1, becomes 0 with nothing sent.
 */
#include "render/passes/commands/format_raster_command.h"

#include <cstring>

#include "common/byte_reader.h"
#include "render/passes/commands/emit_command.h"
#include "render/passes/state/fv_state.h"

namespace weftrun {
namespace {

// Parameters are copied as they lie in memory, so the caller must supply them in the byte order
// the command needs.
struct CommandShape {
  uint8_t prefix[8];
  uint8_t prefixLength;
  uint8_t paramBytes;
};

// Prefix bytes and the count of parameter bytes that follow, by type. Types
// 2, 3, 17 and 23 are formatted apart.
constexpr CommandShape kShapes[kCommandTypes] = {
    {{0x1B, 0x72}, 2, 1},                                // 0  ESC r n
    {{0x1B, 0x28, 0x72, 0x02, 0x00}, 5, 2},              // 1  ESC ( r
    {{}, 0, 0},                                          // 2
    {{}, 0, 0},                                          // 3
    {{0x1B, 0x2E}, 2, 6},                                // 4  ESC .
    {{0x1B, 0x28, 0x69, 0x01, 0x00}, 5, 1},              // 5  ESC ( i
    {{0x1B, 0x28, 0x56, 0x02, 0x00}, 5, 2},              // 6  ESC ( V
    {{0x1B, 0x28, 0x76, 0x02, 0x00}, 5, 2},              // 7  ESC ( v
    {{0x1B, 0x24}, 2, 2},                                // 8  ESC $
    {{0x1B, 0x5C}, 2, 2},                                // 9  ESC backslash
    {{0x1B, 0x28, 0x5C, 0x04, 0x00, 0xA0, 0x05}, 7, 2},  // 10 ESC ( backslash, unit 1440
    {{0x0C}, 1, 0},                                      // 11 form feed
    {{0x0D}, 1, 0},                                      // 12 carriage return
    {{0x1B, 0x06}, 2, 0},                                // 13 pass mark
    {{0x1B, 0x28, 0x64, 0x04, 0x00, 0xA0, 0x05}, 7, 2},  // 14 ESC ( d, unit 1440
    {{0x1B, 0x28, 0x65, 0x02, 0x00}, 5, 2},              // 15 ESC ( e
    {{0x1B, 0x28, 0x44, 0x04, 0x00}, 5, 4},              // 16 ESC ( D
    {{}, 0, 0},                                          // 17
    {{0x1B, 0x28, 0x56, 0x04, 0x00}, 5, 4},              // 18 ESC ( V
    {{0x1B, 0x28, 0x76, 0x04, 0x00}, 5, 4},              // 19 ESC ( v
    {{0x1B, 0x28, 0x24, 0x04, 0x00}, 5, 4},              // 20 ESC ( $
    {{0x1B, 0x28, 0x4B, 0x03, 0x00, 0x00}, 6, 2},        // 21 ESC ( K
    {{0x1B, 0x55}, 2, 1},                                // 22 ESC U
    {{}, 0, 0},                                          // 23
};

bool PlainOnly(int32_t type) { return type == kCmdColourCode || type == kCmdColourPair || type == kCmdRasterDot; }
bool ExtendedOnly(int32_t type) { return type == kCmdResolution || type == kCmdRasterI; }

}  // namespace

// Returns the length written or -1. Type 19 with the bytes 80 00 00 00 (128 lines) gives 1B 28 76
// 04 00 80 00 00 00, length 9.
int32_t FormatCommandBytes(int32_t type, const void* params, uint8_t (&out)[kCommandBufferBytes]) {
  if (type < 0 || type >= kCommandTypes || type == kCmdRefused || type == kCmdRaw) return -1;
  // Null is accepted only for types without parameters, such as form feed and carriage return.
  if (!params && (type == kCmdRasterI || type == kCmdIdBlock || kShapes[type].paramBytes)) return -1;
  if (type == kCmdRasterI) {
    const auto& header = *static_cast<const RasterHeaderParams*>(params);
    // Written field by field because the struct has a padding byte before rowBytes, which a plain
    // copy would send.
    const uint8_t bytes[] = {0x1B, 0x69, header.colourCode, header.compression, header.bitsPerDot};
    std::memcpy(out, bytes, sizeof bytes);
    common::StoreU16LE(out + 5, header.rowBytes);
    common::StoreU16LE(out + 7, header.rowCount);
    return 9;
  }
  if (type == kCmdIdBlock) {
    const auto& block = *static_cast<const IdBlockParams*>(params);
    // Keeps the copy inside block.data; the longest block comes to 5 + 122 = 127 bytes.
    if (block.length > kIdBlockMaxData) return -1;
    const uint8_t bytes[] = {0x1B, 0x28, 0x69};
    std::memcpy(out, bytes, sizeof bytes);
    common::StoreU16LE(out + 3, static_cast<uint16_t>(block.length));
    int32_t data = block.length > 0 ? block.length : 0;
    if (data) std::memcpy(out + 5, block.data, static_cast<size_t>(data));
    return 5 + data;
  }
  const CommandShape& shape = kShapes[type];
  std::memcpy(out, shape.prefix, shape.prefixLength);
  if (shape.paramBytes) std::memcpy(out + shape.prefixLength, params, shape.paramBytes);
  return shape.prefixLength + shape.paramBytes;
}

int32_t FormatRasterCommand(const FvState& state, int32_t type, const void* params) {
  if (type < 0 || type >= kCommandTypes || type == kCmdRefused) return 0;
  // Extended raster refuses types 0, 1 and 4; without it, types 16 and 17 are refused.
  bool extended = state.features.extendedRaster != 0;
  if ((extended && PlainOnly(type)) || (!extended && ExtendedOnly(type))) return 0;
  // Handled before formatting, which rejects this type. The bytes go out from the caller's memory,
  // so their length is not bound by the local buffer.
  if (type == kCmdRaw) {
    if (!params) return 0;
    const auto& raw = *static_cast<const RawCommandParams*>(params);
    return FvEmitCommand(state.env, type, raw.bytes, raw.length);
  }
  uint8_t buffer[kCommandBufferBytes];
  int32_t length = FormatCommandBytes(type, params, buffer);
  if (length < 0) return 0;
  // Types that FvEmitCommand swallows are still formatted first, so an oversized id block fails
  // here although its bytes would not be sent.
  return FvEmitCommand(state.env, type, buffer, length);
}

}  // namespace weftrun
