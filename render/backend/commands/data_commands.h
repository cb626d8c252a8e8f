// Variable-length remote-mode commands, whose data come from the print-mode
// tables or the caller. `out` must hold <Name>Length(n) bytes; n may not
// exceed kMax<Name>Data, so that the length word and the returned length
// both fit 16 bits. The caller checks n against the limit first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/backend/commands/command_buffer.h"

namespace chromel {

constexpr size_t SnDataLength(size_t n) { return n + 6; }
constexpr size_t JsLength(size_t n) { return n + 6; }
constexpr size_t JuLength(size_t n) { return n + 5; }
constexpr size_t JhLength(size_t n) { return n + 10; }
constexpr size_t HdLength(size_t n) { return n + 6; }

constexpr size_t kMaxSnData = kMaxCommandLength - 6;
constexpr size_t kMaxJsData = kMaxCommandLength - 6;
constexpr size_t kMaxJuData = kMaxCommandLength - 5;
constexpr size_t kMaxJhData = kMaxCommandLength - 10;
constexpr size_t kMaxHdData = kMaxCommandLength - 6;

// SN with a parameter block: "SN", n + 2, 00, v, the n bytes.
uint16_t BuildRemoteSnData(uint8_t* out, uint8_t v, const uint8_t* data, size_t n);
// JS: "JS", n + 2, 00, the n bytes, 00.
uint16_t BuildRemoteJs(uint8_t* out, const uint8_t* data, size_t n);
// JU: "JU", n + 1, 00, the n bytes.
uint16_t BuildRemoteJu(uint8_t* out, const uint8_t* data, size_t n);
// JH: "JH", n + 6, 00, v, c32, the n bytes.
uint16_t BuildRemoteJh(uint8_t* out, uint8_t v, uint32_t c, const uint8_t* data, size_t n);
// HD: "HD", n + 2, 00, v, the n bytes.
uint16_t BuildRemoteHd(uint8_t* out, uint8_t v, const uint8_t* data, size_t n);

}  // namespace chromel
