// The header of a packed resource: seven signature bytes, the kind, the
// packed length (bytes from offset 12 to the end) and the unpacked size.
#pragma once

#include <cstdint>

namespace dithra {

constexpr uint8_t kContainerSignature[7] = {0x7A, 0xCF, 0x86, 0x5C, 0x7D, 0x90, 0x3C};
constexpr uint8_t kKindPackedData = 0xB9;
constexpr uint8_t kKindPackedColorTable = 0xBA;
constexpr uint32_t kContainerHeaderSize = 16;
constexpr uint32_t kPackedLengthOffset = 8;
constexpr uint32_t kStreamOffset = 12;  // the decoder's input: unpackedSize again, then the bits

// The largest table a container may unpack to. The biggest tables the
// library loads are a few megabytes; the cap keeps a damaged header from
// asking for gigabytes.
constexpr uint32_t kMaxUnpackedSize = 64u << 20;

// The most bytes a stream of `streamLength` bytes (count included) can
// decode to: every symbol takes at least one bit and copies at most 257 bytes.
constexpr uint64_t MaxEncodableSize(uint32_t streamLength) {
  return streamLength < 4 ? 0 : (static_cast<uint64_t>(streamLength) - 4) * 8 * 257;
}

}  // namespace dithra
