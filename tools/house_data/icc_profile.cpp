// The device-link profile (code 250) that the NATURAL document type's rows
// name: an RGB-to-RGB correction in version-2 form (lut16, 17 points per
// axis, identity matrix and tables) with the private 'iptg' switches.
//
// The model: each channel is lifted in the midtones by at most 1/16 of full
// scale, out = x + x (65535 - x) / 262140 on the 16-bit scale, and the
// channels stay apart, so black and white stay where they are and grays stay
// gray; prints of this type come out a little lighter than PHOTO. Node u of
// an axis stands for the input u x 65535 / 16, the grid the profile format
// itself defines. Integers only, so every build writes the same bytes.
// 'iptg' (0, 1, 1): the gray diagonal follows the profile's own diagonal;
// the extra-gray table is kept.
#include "testing/fixtures/icc_profiles/icc_profile_writer.h"
#include "tools/house_data/families.h"

namespace house_data {
namespace {

constexpr uint32_t kGrid = 17;

uint16_t Lift(uint32_t x) { return static_cast<uint16_t>(x + x * (65535 - x) / 262140); }

}  // namespace

void AddIccProfile(HouseSet& set) {
  std::vector<uint16_t> nodes;
  uint16_t axis[kGrid];
  for (uint32_t u = 0; u < kGrid; ++u) axis[u] = Lift((u * 65535 + 8) / 16);
  for (uint32_t i = 0; i < kGrid; ++i)
    for (uint32_t j = 0; j < kGrid; ++j)
      for (uint32_t k = 0; k < kGrid; ++k) nodes.insert(nodes.end(), {axis[i], axis[j], axis[k]});
  const std::vector<uint8_t> profile = fixtures::IccProfileBytes(
      {}, {{"A2B0", fixtures::Lut16Tag(kGrid, nodes)}, {"iptg", fixtures::IptgTag(0, 1, 1)}});
  set.AddPacked(kIccProfileId, profile);
}

}  // namespace house_data
