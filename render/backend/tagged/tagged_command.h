// The wire format of the tagged commands. Every command is
//   ESC, a class letter, a big-endian u16 length of the field part,
//   four ASCII letters naming the command,
//   then its fields back to back: a letter, ':', the value big-endian in a
//   width fixed per command and field.
// The length counts the fields only: the data block that follows "slut" or
// "dsnd" is counted in that command's '+' field instead. A command always
// carries all of its fields, in the same order and widths.
#pragma once

#include <cstddef>
#include <cstdint>

namespace chromel {

enum class TaggedCommandId : uint8_t { kQlty, kSlut, kMake, kProc, kEndp, kTerm, kMkim, kDsnd };
constexpr size_t kTaggedCommandCount = 8;

constexpr uint8_t kTaggedEscape = 0x1B;
// The value of a field whose bytes are all ones.
constexpr uint32_t kAllOnes = 0xFFFFFFFFu;
constexpr size_t kTaggedHeaderSize = 8;  // ESC, class, length, name
constexpr uint8_t kTaggedFieldSeparator = ':';

struct TaggedFieldTemplate {
  char letter;
  uint8_t width;  // 1, 2 or 4 bytes
  uint32_t value;
};

struct TaggedCommandTemplate {
  TaggedCommandId id;
  char commandClass;  // 'm', 'p', 'o' or 'd'
  char name[5];       // four letters and a terminating zero
  uint16_t totalLength;
  const TaggedFieldTemplate* fields;
  size_t fieldCount;
};

// The template of a command.
const TaggedCommandTemplate& TaggedTemplate(TaggedCommandId id);

// Writes the command's template bytes (totalLength of them) to `out`.
void BuildTaggedCommand(const TaggedCommandTemplate& command, uint8_t* out);

// Where a field's value starts in the command's bytes, and its width; false
// when the command has no such field.
bool TaggedFieldPosition(const TaggedCommandTemplate& command, char letter, size_t* offset, uint8_t* width);

// Big-endian values of 1, 2 or 4 bytes; a wider value keeps its low bytes.
void StoreBigEndian(uint8_t* out, uint8_t width, uint32_t value);
uint32_t LoadBigEndian(const uint8_t* in, uint8_t width);

}  // namespace chromel
