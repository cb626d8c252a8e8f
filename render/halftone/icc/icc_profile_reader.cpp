/*
 * Parses a big-endian profile held in memory and fills the separation's IccState. ReadIccProfile
 * checks the header, walks the tag table to note where the wanted tags lie, and then hands each to
 * its reader with the bytes left up to the profile's end. The lookup table goes first, because it
 * sets uniform node positions that the 'grdi' tag may replace and a grid size which that tag must
 * match. The table's memory stays with the state through tableBlock.
 */
#include "render/halftone/icc/icc_profile_reader.h"

#include <cstring>
#include <initializer_list>

#include "common/byte_reader.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

constexpr size_t kHeaderSize = 128;
constexpr size_t kTagEntrySize = 12;
constexpr uint32_t kMinGrid = 2;
constexpr uint32_t kMaxGrid = 64;
// The grid follows three 256-byte input curves, which are skipped: 48 + 768 = 816.
constexpr size_t kLut8GridOffset = 48 + 256 * 3;

bool Is(const uint8_t* p, const char* signature) { return std::memcmp(p, signature, 4) == 0; }

// Where a tag's data lies inside the profile.
struct TagSpan {
  bool present = false;
  uint32_t offset = 0;
};

void SetUniformPositions(IccState& icc, uint32_t g) {
  for (uint32_t axis = 0; axis < 3; ++axis) {
    // Needs g of at least 2 for the division. With g = 3 this gives 0, 32768 and 65536; the last
    // exceeds 16 bits, so it is set to 65535 below.
    for (uint32_t u = 0; u < g; ++u) icc.nodePositions[axis][u] = u * 65536 / (g - 1);
    icc.nodePositions[axis][g - 1] = 65535;
    icc.gridSize[axis] = g;
  }
}

}  // namespace

uint32_t ReadLutTag(LutSeparation* s, const uint8_t* tag, size_t size) {
  if (!s || !tag || size < 52) return kBadData;
  const bool lut8 = Is(tag, "mft1");
  if (!lut8 && !Is(tag, "mft2")) return kBadData;
  if (tag[8] != 3 || tag[9] != 3) return kBadData;
  const uint32_t g = tag[10];
  if (g < kMinGrid || g > kMaxGrid) return kBadData;
  const uint64_t values = uint64_t{g} * g * g * 3;
  // An "mft2" tag states its input curve length at byte 48; three curves of 2-byte entries take 6
  // bytes per entry, so 256 entries put the grid at 1588.
  const uint64_t start = lut8 ? kLut8GridOffset : 52 + uint64_t{common::LoadU16BE(tag + 48)} * 6;
  const uint64_t bytes = values * (lut8 ? 1 : 2);
  // Testing start first keeps size - start from wrapping around.
  if (start > size || bytes > size - start) return kBadData;

  IccState& icc = s->icc;
  uint32_t code = HtMemRelease(icc.tableBlock);  // a profile read twice keeps only the last table
  // Cleared before the release code is looked at, so no return leaves the state pointing at the
  // old block.
  icc.tableBlock = nullptr;
  icc.table = nullptr;
  if (code != kOk) return code;
  void* table = nullptr;
  code = HtMemAllocLocked(values * sizeof(uint16_t), 0, &icc.tableBlock, &table);
  if (code != kOk) return code;
  icc.table = static_cast<uint16_t*>(table);
  const uint8_t* grid = tag + start;
  for (uint64_t n = 0; n < values; ++n) {
    // Multiplying by 257 spreads 8 bits over the full 16-bit range: 255 becomes 65535.
    icc.table[n] = lut8 ? static_cast<uint16_t>(grid[n] * 257) : common::LoadU16BE(grid + 2 * n);
  }
  icc.channels = 3;
  SetUniformPositions(icc, g);
  return kOk;
}

uint32_t ReadIptgTag(LutSeparation* s, const uint8_t* tag, size_t size) {
  if (!s || !tag || size < 14 || !Is(tag, "iptg")) return kBadData;
  for (uint32_t i = 0; i < 3; ++i) s->icc.iptg[i] = common::LoadU16BE(tag + 8 + 2 * i);
  return kOk;
}

uint32_t ReadGrdiTag(LutSeparation* s, const uint8_t* tag, size_t size) {
  if (!s || !tag || size < 14 || !Is(tag, "grdi")) return kBadData;
  IccState& icc = s->icc;
  const uint32_t kind = common::LoadU16BE(tag + 8);
  const uint32_t maximum = common::LoadU16BE(tag + 10);
  const uint32_t count = common::LoadU16BE(tag + 12);
  if (kind >= 2) return kBadData;
  if (maximum != 255 && maximum != 65535) return kBadData;
  if (count < kMinGrid || count > kMaxGrid) return kBadData;  // no cell of zero width, no table overrun
  // This comparison relies on ReadLutTag having run before.
  if (icc.table && count != icc.gridSize[0]) return kBadData;
  if (size - 14 < size_t{count} * 2) return kBadData;
  // Positions are gathered locally, so a refused tag leaves the state as it was.
  uint32_t positions[kMaxGrid];
  for (uint32_t u = 0; u < count; ++u) {
    const uint32_t stored = common::LoadU16BE(tag + 14 + 2 * u);
    if (stored > maximum) return kBadData;
    positions[u] = maximum == 255 ? stored * 257 : stored;
    if (u > 0 && positions[u] <= positions[u - 1]) return kBadData;
  }
  icc.grdiKind = kind;
  icc.grdiMax = maximum;
  for (uint32_t axis = 0; axis < 3; ++axis) {
    std::memcpy(icc.nodePositions[axis], positions, count * sizeof(uint32_t));
    icc.gridSize[axis] = count;
  }
  // Without a table the kind taken from the header is replaced, and IccGrayAxis then refuses the
  // state.
  if (!icc.table) icc.spaceKind = kIccGridOnly;
  return kOk;
}

uint32_t ReadIccProfile(LutSeparation* s, const uint8_t* profile, size_t size) {
  if (!s || !profile || !s->record) return kBadData;
  if (size < kHeaderSize + 4) return kBadData;
  const uint32_t declared = common::LoadU32BE(profile);
  if (declared < kHeaderSize + 4 || declared > size) return kBadData;
  size = declared;  // nothing past the profile's own end is read
  if (!Is(profile + 16, "RGB ") || !Is(profile + 36, "acsp")) return kBadData;
  if (Is(profile + 20, "RGB ")) {
    s->icc.spaceKind = kIccRgb;
  } else if (Is(profile + 20, "Lab ")) {
    s->icc.spaceKind = kIccLab;
  } else {
    return kBadData;
  }
  const uint32_t intent = common::LoadU32BE(profile + 64);
  const uint32_t count = common::LoadU32BE(profile + kHeaderSize);
  // Dividing the room left avoids overflow in count x 12: a 1000-byte profile has room for (1000 -
  // 132) / 12 = 72 entries.
  if (count < 1 || count > (size - kHeaderSize - 4) / kTagEntrySize) return kBadData;

  char a2b[5] = {'A', '2', 'B', 0, 0};
  // Intent 1 looks for "A2B1". For an intent above 9 the digit is a mere filler, since the loop
  // refuses the profile at its first A2B tag.
  a2b[3] = static_cast<char>('0' + (intent <= 9 ? intent : 0));
  TagSpan lut, iptg, grdi;
  for (uint32_t n = 0; n < count; ++n) {
    const uint8_t* entry = profile + kHeaderSize + 4 + n * kTagEntrySize;
    const TagSpan span{true, common::LoadU32BE(entry + 4)};
    if (std::memcmp(entry, "A2B", 3) == 0) {
      if (intent > 9) return kBadData;
      // Tables for other intents are passed over, and of several entries with the same signature
      // the last one counts.
      if (Is(entry, a2b)) lut = span;
    } else if (Is(entry, "iptg")) {
      iptg = span;
    } else if (Is(entry, "grdi")) {
      grdi = span;
    }
  }
  for (const TagSpan* t : {&lut, &iptg, &grdi}) {
    // An offset equal to size passes here, but leaves 0 bytes, which each tag reader refuses.
    if (t->present && t->offset > size) return kBadData;
  }
  uint32_t code = kOk;
  if (lut.present) {
    code = ReadLutTag(s, profile + lut.offset, size - lut.offset);
    if (code != kOk) return code;
  } else if (!grdi.present) {
    return kBadData;
  }
  if (iptg.present && (code = ReadIptgTag(s, profile + iptg.offset, size - iptg.offset)) != kOk) return code;
  return grdi.present ? ReadGrdiTag(s, profile + grdi.offset, size - grdi.offset) : kOk;
}

}  // namespace dithra
