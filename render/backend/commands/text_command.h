// Appends one of the remote-mode commands that carry a caller's text (JS, JU,
// JH, HD). Their data are some 00 bytes, the text and, for HD, spaces up to
// the field's width; they are put together in a temporary block, and a
// command longer than the command buffer is built in a block sized to it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/backend/commands/command_buffer.h"
#include "render/backend/output/output_buffer.h"

namespace chromel {

enum class TextCommand { kJs, kJu, kJh, kHd };

struct TextCommandData {
  uint8_t v = 0;              // JH, HD
  uint32_t c = 0;             // JH
  size_t leadingZeros = 0;    // 00 bytes before the text
  const uint8_t* text = nullptr;
  size_t length = 0;
  size_t padTo = 0;           // spaces after the text up to this many data bytes
};

// False when the command was skipped: a temporary block could not be had, or
// the command would not fit its 16-bit length. Throws what the output throws.
bool AppendTextCommand(OutputBuffer& output, CommandBuffer& buffer, TextCommand command, const TextCommandData& data);

}  // namespace chromel
