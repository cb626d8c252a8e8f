/*
 * Fills a parameter block by item id and closes it with a checksum. Each write tests its whole
 * width against the block before storing, so a refused write changes nothing.
 */
#include "render/backend/settings/parameter_block.h"

#include "common/byte_reader.h"

namespace chromel {
namespace {

bool Inside(int32_t position, int32_t width) { return position >= 0 && position + width <= kParameterBlockBytes; }

}  // namespace

bool WriteParameter(ParameterBlock& block, int32_t base, int16_t id, int16_t value) {
  if (value == -1) return false;
  const uint16_t word = static_cast<uint16_t>(value);
  if (id >= 21000 && id <= 21049) {
    // With base 10, id 21003 goes to 10 + 1 + 6 = 17 and fills bytes 17 and 18.
    int32_t position = base + 1 + 2 * (id - 21000);
    if (!Inside(position, 2)) return false;
    common::StoreU16LE(block + position, word);
    return true;
  }
  if (id >= 22000 && id <= 22099) {
    int32_t position = base + 1 + (id - 22000);
    if (!Inside(position, 1)) return false;
    block[position] = static_cast<uint8_t>(word);
    return true;
  }
  if (id >= 23001 && id <= 23025) {
    int32_t position = base + 2 * (id - 23000);
    if (!Inside(position, 2)) return false;
    common::StoreU16LE(block + position, word);
    return true;
  }
  return false;
}

bool SetParameterByte(ParameterBlock& block, int32_t position, int32_t value) {
  if (!Inside(position, 1)) return false;
  block[position] = static_cast<uint8_t>(value);
  return true;
}

// Call this after the last write, since changing a summed byte later makes the stored sum stale.
// The sum cannot wrap: 98 bytes of 255 give 24990.
bool StoreChecksum(ParameterBlock& block, int32_t length) {
  if (length < 2 || length > kParameterBlockBytes) return false;
  uint16_t sum = 0;
  for (int32_t i = 0; i < length - 2; ++i) sum = static_cast<uint16_t>(sum + block[i]);
  common::StoreU16LE(block + length - 2, sum);
  return true;
}

}  // namespace chromel
