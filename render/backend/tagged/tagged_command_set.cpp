/*
 * Keeps one patched byte block per command, built from the templates and then filled with the
 * job's resolutions, paper size and origin. Setters find a field through TaggedFieldPosition and
 * overwrite its value in place, so a pointer from Bytes shows later changes too. Fields of 2 and 4
 * bytes also have a native copy in values_, while single-byte fields live in the block alone.
 */
#include "render/backend/tagged/tagged_command_set.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "render/backend/tagged/tagged_error.h"

namespace chromel {
namespace {

uint16_t Low16(int32_t v) { return static_cast<uint16_t>(v); }

}  // namespace

TaggedCommandSet::TaggedCommandSet(const TaggedSetup& setup) {
  for (size_t i = 0; i < kTaggedCommandCount; ++i) {
    const TaggedCommandTemplate& command = TaggedTemplate(static_cast<TaggedCommandId>(i));
    blocks_[i] = GlobalBlock(command.totalLength);
    // Throwing here leaves the constructor, so the blocks_ array is destroyed with the blocks
    // already obtained.
    if (!blocks_[i]) throw KOLT3_ERR_ALLOCATION;
    BuildTaggedCommand(command, static_cast<uint8_t*>(blocks_[i].get()));
  }
  // Every native copy starts as its template's value.
  uint32_t* natives[] = {&values_.qltyL,      &values_.slutI,  &values_.slutSize, &values_.mkimNumber,
                         &values_.mkimD,      &values_.mkimX,  &values_.mkimY,    &values_.mkimW,
                         &values_.mkimH,      &values_.mkimJ,  &values_.dsndNumber, &values_.dsndS,
                         &values_.dsndSize};
  // Paired by index with natives above, so both lists must change together. The native copies not
  // listed here get their first value from the setter calls below.
  const std::pair<TaggedCommandId, char> fields[] = {
      {TaggedCommandId::kQlty, 'L'}, {TaggedCommandId::kSlut, 'I'}, {TaggedCommandId::kSlut, '+'},
      {TaggedCommandId::kMkim, '#'}, {TaggedCommandId::kMkim, 'D'}, {TaggedCommandId::kMkim, 'X'},
      {TaggedCommandId::kMkim, 'Y'}, {TaggedCommandId::kMkim, 'W'}, {TaggedCommandId::kMkim, 'H'},
      {TaggedCommandId::kMkim, 'J'}, {TaggedCommandId::kDsnd, '#'}, {TaggedCommandId::kDsnd, 'S'},
      {TaggedCommandId::kDsnd, '+'}};
  for (size_t i = 0; i < std::size(fields); ++i) *natives[i] = Field(fields[i].first, fields[i].second);

  // The larger resolution is picked before narrowing to 16 bits, and the same number goes to 'X'
  // of "qlty" and 'D' of "make".
  const uint16_t resolution = Low16(std::max(setup.imageResX, setup.imageResY));
  SetQltyH(Low16(setup.outputResX));
  SetQltyV(Low16(setup.outputResY));
  SetQltyX(resolution);
  SetMakeD(resolution);
  SetMakeM(static_cast<uint32_t>(setup.paperWidth));
  SetMakeN(static_cast<uint32_t>(setup.paperLength));
  SetMakeT(static_cast<uint32_t>(setup.originY));
  SetMakeL(static_cast<uint32_t>(setup.originX));
  SetMakeW(static_cast<uint32_t>(setup.wideImageWidth));
  SetMakeH(static_cast<uint32_t>(setup.wideImageLength));
}

const uint8_t* TaggedCommandSet::Bytes(TaggedCommandId id) const {
  return static_cast<const uint8_t*>(blocks_[static_cast<size_t>(id)].get());
}

// An unknown letter gives 0, which a caller can't tell from a field that holds 0.
uint32_t TaggedCommandSet::Field(TaggedCommandId id, char letter) const {
  size_t offset = 0;
  uint8_t width = 0;
  if (!TaggedFieldPosition(TaggedTemplate(id), letter, &offset, &width)) return 0;
  return LoadBigEndian(Bytes(id) + offset, width);
}

// Writes one byte at the start of the value, so it suits fields of width 1 only; in a wider one it
// would change just the highest byte.
void TaggedCommandSet::SetByte(TaggedCommandId id, char letter, uint8_t value) {
  size_t offset = 0;
  uint8_t width = 0;
  if (TaggedFieldPosition(TaggedTemplate(id), letter, &offset, &width)) Mutable(id)[offset] = value;
}

// The native copy takes the whole value and the block only its low `width` bytes. They agree
// because the setters of two-byte fields take a uint16_t.
void TaggedCommandSet::Set(TaggedCommandId id, char letter, uint32_t value, uint32_t& native) {
  size_t offset = 0;
  uint8_t width = 0;
  if (!TaggedFieldPosition(TaggedTemplate(id), letter, &offset, &width)) return;
  native = value;
  StoreBigEndian(Mutable(id) + offset, width, value);
}

}  // namespace chromel
