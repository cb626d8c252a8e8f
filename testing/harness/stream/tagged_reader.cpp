/*
 * Turns a payload into tagged commands and runs of other bytes, then gathers images from them or
 * prints them as text. SplitTagged matches each position against a fixed layout table and checks
 * lengths and letters strictly; bytes that match no layout are kept as they stand. CollectImages
 * runs over the resulting items as a small state machine, so it relies on their stream order. Both
 * append to the caller's vector and stop at the first error.
 */
#include "testing/harness/stream/tagged_reader.h"

#include <cstring>

namespace stream {
namespace {

struct FieldLayout {
  char letter;
  uint8_t width;
};

// What a command must look like. Fields are matched in this order, with none optional.
struct CommandLayout {
  const char* name;
  char commandClass;
  std::vector<FieldLayout> fields;
  bool hasData;  // a block of '+' bytes follows
};

// Built once, on the first call. An entry with hasData needs a '+' field, since the size of its
// block is read from there; without one the size would come out as 0.
const std::vector<CommandLayout>& Layouts() {
  static const std::vector<CommandLayout> layouts = {
      {"qlty", 'm', {{'B', 1}, {'W', 1}, {'D', 1}, {'Z', 1}, {'H', 2}, {'V', 2}, {'F', 1}, {'S', 1}, {'L', 2}, {'X', 2}}, false},
      {"slut", 'm', {{'I', 2}, {'+', 4}}, true},
      {"make", 'p', {{'D', 2}, {'M', 4}, {'N', 4}, {'T', 4}, {'L', 4}, {'W', 4}, {'H', 4}, {'A', 1}}, false},
      {"proc", 'p', {}, false},
      {"endp", 'p', {{'E', 1}}, false},
      {"term", 'p', {{'E', 1}}, false},
      {"mkim", 'o', {{'#', 2}, {'D', 2}, {'X', 4}, {'Y', 4}, {'W', 4}, {'H', 4}, {'J', 4}}, false},
      {"dsnd", 'd', {{'#', 2}, {'S', 2}, {'+', 4}}, true},
  };
  return layouts;
}

constexpr uint8_t kEsc = 0x1B;
// ESC, class letter, two length bytes and four name letters.
constexpr size_t kHead = 8;

// The layout of the tagged command that starts at `p`, if one does.
const CommandLayout* LayoutAt(const uint8_t* p, size_t left) {
  // A head cut short by the end of the payload matches nothing, so its bytes end up as other bytes
  // and not as an error.
  if (left < kHead || p[0] != kEsc) return nullptr;
  for (const CommandLayout& layout : Layouts()) {
    if (p[1] == static_cast<uint8_t>(layout.commandClass) && std::memcmp(p + 4, layout.name, 4) == 0) return &layout;
  }
  return nullptr;
}

bool Fail(std::string* error, const std::string& reason) {
  if (error) *error = reason;
  return false;
}

}  // namespace

bool TaggedCommand::Has(char letter) const {
  for (const TaggedField& f : fields)
    if (f.letter == letter) return true;
  return false;
}

// The result 0 can also be a real value; Has tells the two apart.
uint32_t TaggedCommand::Field(char letter) const {
  for (const TaggedField& f : fields)
    if (f.letter == letter) return f.value;
  return 0;
}

bool SplitTagged(const uint8_t* data, size_t size, std::vector<TaggedItem>& out, std::string* error) {
  size_t pos = 0;
  TaggedItem other;
  // Hands on the collected run, if there is one, and starts a new one. The reset is needed because
  // a moved-from item has no dependable content.
  auto endOther = [&] {
    if (!other.other.empty()) out.push_back(std::move(other));
    other = TaggedItem{};
  };
  while (pos < size) {
    const CommandLayout* layout = LayoutAt(data + pos, size - pos);
    if (!layout) {
      other.other.push_back(data[pos++]);
      continue;
    }
    // Done before the checks below, so that bytes ahead of a malformed command are still in the
    // output when it is refused.
    endOther();
    const size_t start = pos;
    const size_t fieldBytes = static_cast<size_t>(data[pos + 2]) << 8 | data[pos + 3];
    size_t expected = 0;
    // Each field takes a letter, a colon and its value: mkim has two of width 2 and five of width
    // 4, so 2*4 + 5*6 = 38.
    for (const FieldLayout& f : layout->fields) expected += 2 + f.width;
    const std::string at = std::string(layout->name) + " at " + std::to_string(start);
    if (fieldBytes != expected) return Fail(error, at + ": length field " + std::to_string(fieldBytes));
    // The subtraction cannot wrap, as LayoutAt matched only with kHead bytes left. Passing this
    // check also keeps the field loop inside the payload.
    if (size - pos - kHead < fieldBytes) return Fail(error, at + ": fields cut off");
    TaggedItem item;
    item.kind = TaggedItem::Kind::kCommand;
    item.command.name = layout->name;
    item.command.commandClass = layout->commandClass;
    item.command.offset = start;
    pos += kHead;
    for (const FieldLayout& f : layout->fields) {
      if (data[pos] != static_cast<uint8_t>(f.letter) || data[pos + 1] != ':') {
        return Fail(error, at + ": field " + std::string(1, f.letter) + " expected");
      }
      TaggedField field{f.letter, f.width, 0};
      // Big-endian: 01 68 becomes 1 << 8 | 0x68 = 360. Widths go up to 4, which just fits the
      // 32-bit value.
      for (uint8_t i = 0; i < f.width; ++i) field.value = field.value << 8 | data[pos + 2 + i];
      item.command.fields.push_back(field);
      pos += 2 + f.width;
    }
    if (layout->hasData) {
      const size_t dataSize = item.command.Field('+');
      if (size - pos < dataSize) return Fail(error, at + ": data block cut off");
      item.command.data.assign(data + pos, data + pos + dataSize);
      // Stepping over the block keeps data that resembles a command from being read as one.
      pos += dataSize;
    }
    out.push_back(std::move(item));
  }
  endOther();
  return true;
}

bool CollectImages(const std::vector<TaggedItem>& items, std::vector<TaggedImage>& out, std::string* error) {
  // The path is kOutside, mkim, kAfterMkim, proc, kInImage, then dsnd until S is 1, which leads
  // back to kOutside. Commands other than these three are accepted only outside an image.
  enum class State { kOutside, kAfterMkim, kInImage } state = State::kOutside;
  TaggedImage image;
  for (const TaggedItem& item : items) {
    if (item.kind != TaggedItem::Kind::kCommand) {
      if (state != State::kOutside) return Fail(error, "other bytes inside an image");
      continue;
    }
    const TaggedCommand& c = item.command;
    const std::string at = c.name + " at " + std::to_string(c.offset);
    if (c.name == "mkim") {
      if (state != State::kOutside) return Fail(error, at + ": an image opens inside an image");
      image = TaggedImage{};
      // The cast makes a place signed, so FF FF FF FF reads as -1.
      image.x = static_cast<int32_t>(c.Field('X'));
      image.y = static_cast<int32_t>(c.Field('Y'));
      image.w = static_cast<int32_t>(c.Field('W'));
      image.h = static_cast<int32_t>(c.Field('H'));
      image.j = static_cast<int32_t>(c.Field('J'));
      image.resolution = c.Field('D');
      state = State::kAfterMkim;
    } else if (c.name == "proc") {
      if (state != State::kAfterMkim) return Fail(error, at + ": proc outside an image's start");
      state = State::kInImage;
    } else if (c.name == "dsnd") {
      if (state != State::kInImage) return Fail(error, at + ": dsnd outside an image");
      if (c.data.size() % 16 != 0) return Fail(error, at + ": chunk of " + std::to_string(c.data.size()) + " bytes");
      image.jpeg.insert(image.jpeg.end(), c.data.begin(), c.data.end());
      ++image.chunks;
      // Any other S value leaves the image open for more chunks.
      if (c.Field('S') == 1) {
        out.push_back(std::move(image));
        image = TaggedImage{};
        state = State::kOutside;
      }
    } else if (state != State::kOutside) {
      return Fail(error, at + ": inside an image");
    }
  }
  if (state != State::kOutside) return Fail(error, "the stream ends inside an image");
  return true;
}

std::string TaggedListing(const std::vector<TaggedItem>& items) {
  std::string out;
  for (const TaggedItem& item : items) {
    if (item.kind == TaggedItem::Kind::kOther) {
      out += "BYTES " + std::to_string(item.other.size()) + "\n";
      continue;
    }
    out += item.command.name;
    for (const TaggedField& f : item.command.fields) {
      out += ' ';
      out += f.letter;
      out += '=';
      // Four-byte values print as signed and narrower ones as unsigned: FF FF FF FF gives -1,
      // while FF FF in a two-byte field gives 65535.
      out += std::to_string(f.width == 4 ? static_cast<int64_t>(static_cast<int32_t>(f.value)) : f.value);
    }
    out += '\n';
  }
  return out;
}

}  // namespace stream
