// The buffer in which the command writers build each printer command before
// appending it to the output. Every fixed command fits it; a command whose
// data comes from the caller (texts, parameter blocks) may be longer and is
// then built in a block sized to it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace chromel {

constexpr size_t kCommandBufferSize = 256;
using CommandBuffer = std::array<uint8_t, kCommandBufferSize>;

// A builder returns its command's length as a u16, so no command may be
// longer than this.
constexpr size_t kMaxCommandLength = 0xFFFF;

}  // namespace chromel
