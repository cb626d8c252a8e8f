/*
 * Holds the fixed layouts of the tagged commands and turns them into bytes. The field lists give
 * letters, widths and starting values in wire order, and kTemplates ties them to a class, a name
 * and a total length worked out at compile time. BuildTaggedCommand writes a whole template, and
 * TaggedFieldPosition walks the same list with the same steps, so its offsets match the bytes
 * written.
 */
#include "render/backend/tagged/tagged_command.h"

#include <cstring>
#include <iterator>

namespace chromel {
namespace {

constexpr TaggedFieldTemplate kQltyFields[] = {{'B', 1, 0}, {'W', 1, 0}, {'D', 1, 0},   {'Z', 1, 0}, {'H', 2, 360},
                                               {'V', 2, 360}, {'F', 1, 1}, {'S', 1, 0}, {'L', 2, 0}, {'X', 2, 360}};
constexpr TaggedFieldTemplate kSlutFields[] = {{'I', 2, 0}, {'+', 4, 0}};
constexpr TaggedFieldTemplate kMakeFields[] = {{'D', 2, 1}, {'M', 4, kAllOnes}, {'N', 4, kAllOnes}, {'T', 4, 0},
                                               {'L', 4, 0},     {'W', 4, kAllOnes}, {'H', 4, kAllOnes}, {'A', 1, 2}};
constexpr TaggedFieldTemplate kEndpFields[] = {{'E', 1, 1}};
constexpr TaggedFieldTemplate kTermFields[] = {{'E', 1, 1}};
constexpr TaggedFieldTemplate kMkimFields[] = {{'#', 2, 0}, {'D', 2, 1}, {'X', 4, 0}, {'Y', 4, 0},
                                               {'W', 4, 0}, {'H', 4, 0}, {'J', 4, 0}};
constexpr TaggedFieldTemplate kDsndFields[] = {{'#', 2, 0}, {'S', 2, 1}, {'+', 4, 0}};

// Each field costs 2 bytes for its letter and separator on top of its value, so kDsndFields gives
// 8 + 4 + 4 + 6 = 22.
template <size_t N>
constexpr uint16_t TotalLength(const TaggedFieldTemplate (&fields)[N]) {
  size_t total = kTaggedHeaderSize;
  for (const TaggedFieldTemplate& f : fields) total += 2 + f.width;
  return static_cast<uint16_t>(total);
}

// TaggedTemplate indexes this table by the id's number, so the rows must stay in the order of
// TaggedCommandId. "proc" has no fields: its count of 0 keeps the loops off the null pointer.
constexpr TaggedCommandTemplate kTemplates[kTaggedCommandCount] = {
    {TaggedCommandId::kQlty, 'm', "qlty", TotalLength(kQltyFields), kQltyFields, std::size(kQltyFields)},
    {TaggedCommandId::kSlut, 'm', "slut", TotalLength(kSlutFields), kSlutFields, std::size(kSlutFields)},
    {TaggedCommandId::kMake, 'p', "make", TotalLength(kMakeFields), kMakeFields, std::size(kMakeFields)},
    {TaggedCommandId::kProc, 'p', "proc", kTaggedHeaderSize, nullptr, 0},
    {TaggedCommandId::kEndp, 'p', "endp", TotalLength(kEndpFields), kEndpFields, std::size(kEndpFields)},
    {TaggedCommandId::kTerm, 'p', "term", TotalLength(kTermFields), kTermFields, std::size(kTermFields)},
    {TaggedCommandId::kMkim, 'o', "mkim", TotalLength(kMkimFields), kMkimFields, std::size(kMkimFields)},
    {TaggedCommandId::kDsnd, 'd', "dsnd", TotalLength(kDsndFields), kDsndFields, std::size(kDsndFields)},
};

static_assert(TotalLength(kQltyFields) == 42);
static_assert(TotalLength(kSlutFields) == 18);
static_assert(TotalLength(kMakeFields) == 51);
static_assert(TotalLength(kEndpFields) == 11);
static_assert(TotalLength(kTermFields) == 11);
static_assert(TotalLength(kMkimFields) == 46);
static_assert(TotalLength(kDsndFields) == 22);

}  // namespace

const TaggedCommandTemplate& TaggedTemplate(TaggedCommandId id) { return kTemplates[static_cast<size_t>(id)]; }

// Writes the highest kept byte first: 360 (0x0168) in width 2 is shifted by 8, then by 0, giving
// 01 68. A width above 4 would shift a 32-bit value by 32 or more, which is undefined.
void StoreBigEndian(uint8_t* out, uint8_t width, uint32_t value) {
  for (uint8_t i = 0; i < width; ++i) out[i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
}

uint32_t LoadBigEndian(const uint8_t* in, uint8_t width) {
  uint32_t value = 0;
  for (uint8_t i = 0; i < width; ++i) value = (value << 8) | in[i];
  return value;
}

void BuildTaggedCommand(const TaggedCommandTemplate& command, uint8_t* out) {
  out[0] = kTaggedEscape;
  out[1] = static_cast<uint8_t>(command.commandClass);
  // The header is left out of the count: "qlty" writes 42 - 8 = 34 and "proc" writes 0.
  StoreBigEndian(out + 2, 2, static_cast<uint32_t>(command.totalLength - kTaggedHeaderSize));
  std::memcpy(out + 4, command.name, 4);
  size_t at = kTaggedHeaderSize;
  for (size_t i = 0; i < command.fieldCount; ++i) {
    const TaggedFieldTemplate& field = command.fields[i];
    out[at] = static_cast<uint8_t>(field.letter);
    out[at + 1] = kTaggedFieldSeparator;
    StoreBigEndian(out + at + 2, field.width, field.value);
    at += 2 + field.width;
  }
}

// The outputs are written only on a match. For 'V' in "qlty" the walk passes the header (8), four
// one-byte fields (12) and 'H' (4), so the letter is at 24 and the value at 26.
bool TaggedFieldPosition(const TaggedCommandTemplate& command, char letter, size_t* offset, uint8_t* width) {
  size_t at = kTaggedHeaderSize;
  for (size_t i = 0; i < command.fieldCount; ++i) {
    const TaggedFieldTemplate& field = command.fields[i];
    if (field.letter == letter) {
      *offset = at + 2;
      *width = field.width;
      return true;
    }
    at += 2 + field.width;
  }
  return false;
}

}  // namespace chromel
