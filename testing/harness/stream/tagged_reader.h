// Reads the tagged commands of a back-end stream's payload (the packet
// framing already removed): "qlty", "slut", "make", "proc", "mkim", "dsnd",
// "endp" and "term", each
//   ESC, class letter, big-endian u16 length of the fields, four letters,
//   fields: letter, ':', big-endian value of a width fixed per field,
// with the data blocks that follow "slut" and "dsnd" (sized by their '+'
// field). Bytes between tagged commands (resets, the remote-mode block, the
// P3 command) are kept as they are. Written from the command tables apart
// from the back end's writer, so that it can check it.
//
// The images of a job: every "mkim" opens an image, "proc" follows, then
// "dsnd" chunks whose data joined is the JPEG stream; the chunk with S = 1
// ends the image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace stream {

struct TaggedField {
  char letter = 0;
  uint8_t width = 0;
  uint32_t value = 0;
};

struct TaggedCommand {
  std::string name;
  char commandClass = 0;
  size_t offset = 0;  // in the payload
  std::vector<TaggedField> fields;
  std::vector<uint8_t> data;  // the block after "slut" or "dsnd"

  bool Has(char letter) const;
  // The field's value; 0 when the command has no such field.
  uint32_t Field(char letter) const;
};

struct TaggedItem {
  enum class Kind { kCommand, kOther };
  Kind kind = Kind::kOther;
  TaggedCommand command;       // kCommand
  std::vector<uint8_t> other;  // kOther: bytes up to the next tagged command
};

// False with a reason when a tagged command is malformed (an unknown field
// layout, a length field that disagrees with it, a data block cut off);
// `out` then holds the items before it.
bool SplitTagged(const uint8_t* data, size_t size, std::vector<TaggedItem>& out, std::string* error = nullptr);

struct TaggedImage {
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;
  int32_t j = 0;
  uint32_t resolution = 0;
  size_t chunks = 0;
  std::vector<uint8_t> jpeg;  // the joined "dsnd" data
};

// False with a reason when the order is broken ("mkim" without "proc", a
// "dsnd" outside an image, an image not ended by S = 1, a chunk whose size
// is not a multiple of 16).
bool CollectImages(const std::vector<TaggedItem>& items, std::vector<TaggedImage>& out, std::string* error = nullptr);

// One line per item: the command name and its fields ("mkim #=0 D=360
// X=0 ..."; data blocks as "+=<size>"), other bytes as "BYTES <count>".
std::string TaggedListing(const std::vector<TaggedItem>& items);

}  // namespace stream
