/*
 * Appends one text-carrying remote command. Three switches on the command give its data limit, its
 * full length and its builder; AppendTextCommand checks the limit, lays out the data, picks a
 * buffer that holds the whole command, then builds and appends it.
 */
#include "render/backend/commands/text_command.h"

#include <cstring>

#include "render/backend/commands/data_commands.h"
#include "render/backend/output/global_block.h"

namespace chromel {
namespace {

size_t MaxData(TextCommand command) {
  switch (command) {
    case TextCommand::kJs: return kMaxJsData;
    case TextCommand::kJu: return kMaxJuData;
    case TextCommand::kJh: return kMaxJhData;
    case TextCommand::kHd: return kMaxHdData;
  }
  return 0;
}

size_t CommandLength(TextCommand command, size_t n) {
  switch (command) {
    case TextCommand::kJs: return JsLength(n);
    case TextCommand::kJu: return JuLength(n);
    case TextCommand::kJh: return JhLength(n);
    case TextCommand::kHd: return HdLength(n);
  }
  return 0;
}

uint16_t Build(TextCommand command, uint8_t* out, const TextCommandData& d, const uint8_t* bytes, size_t n) {
  switch (command) {
    case TextCommand::kJs: return BuildRemoteJs(out, bytes, n);
    case TextCommand::kJu: return BuildRemoteJu(out, bytes, n);
    case TextCommand::kJh: return BuildRemoteJh(out, d.v, d.c, bytes, n);
    case TextCommand::kHd: return BuildRemoteHd(out, d.v, bytes, n);
  }
  return 0;
}

}  // namespace

bool AppendTextCommand(OutputBuffer& output, CommandBuffer& buffer, TextCommand command, const TextCommandData& data) {
  // Checked before the sum, since a huge length could wrap it to a small n that passes the second
  // check.
  if (data.length > MaxData(command)) return false;
  size_t n = data.leadingZeros + data.length;
  // padTo counts the leading zeros too: 1 zero, 4 text bytes and padTo 8 give n = 8, so 3 spaces
  // follow.
  if (n < data.padTo) n = data.padTo;
  if (n > MaxData(command)) return false;

  const uint8_t* bytes = data.text;
  // Declared outside the branch because bytes may point into it until Build has run.
  GlobalBlock joined;
  if (n != data.length) {
    joined = GlobalBlock(n);
    if (!joined) return false;
    auto* p = static_cast<uint8_t*>(joined.get());
    std::memset(p, 0, data.leadingZeros);
    // The default text is null, which memcpy must not be given even for zero bytes.
    if (data.length) std::memcpy(p + data.leadingZeros, data.text, data.length);
    size_t used = data.leadingZeros + data.length;
    std::memset(p + used, ' ', n - used);
    bytes = p;
  }

  uint8_t* out = buffer.data();
  GlobalBlock large;
  if (CommandLength(command, n) > buffer.size()) {
    large = GlobalBlock(CommandLength(command, n));
    if (!large) return false;
    out = static_cast<uint8_t*>(large.get());
  }
  uint16_t length = Build(command, out, data, bytes, n);
  output.Append(out, length);
  return true;
}

}  // namespace chromel
