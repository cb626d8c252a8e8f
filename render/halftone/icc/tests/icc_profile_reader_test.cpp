// The profile reader on profiles written byte by byte: what it keeps of
// each tag, and every header, tag-table and tag fault refused with 768
// instead of a read past the profile's bytes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "render/halftone/icc/icc_profile_readers.h"
#include "render/halftone/icc/tests/icc_separation_fixture.h"
#include "render/halftone/icc/tests/icc_test_profiles.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

using dithra_test::CutTo;
using dithra_test::IdentityNodes16;
using dithra_test::Lut16Profile;
using dithra_test::PutU16BE;
using dithra_test::PutU32BE;
using dithra_test::TagOffset;
using fixtures::GrdiTag;
using fixtures::IccTag;
using fixtures::IptgTag;

dithra_test::IccSeparation Fresh() {
  // Returned as a temporary, so the caller's variable is built in place. That matters because the
  // fixture's destructor releases its memory blocks and must run once.
  return dithra_test::IccSeparation(dithra_test::EvenPositions(5), 1, [](int, int, int, int) { return 0; });
}

std::vector<uint16_t> Sixteens(uint32_t count, uint32_t step) {
  std::vector<uint16_t> out;
  // Sixteens(17, 16) gives 0, 16, ... 240 and then 255, since a sixteenth step of 16 would be 256,
  // above the 8-bit maximum.
  for (uint32_t u = 0; u < count; ++u) out.push_back(static_cast<uint16_t>(u == count - 1 ? 255 : u * step));
  return out;
}

TEST(IccProfileReader, Lut8GridOf17PointsHasEvenPositionsAndScaledValues) {
  std::vector<uint8_t> nodes;
  // The values wrap at 256 and, 7 being odd, go through all 256 bytes before repeating, so a
  // shifted read shows up. Value 100 is 700 % 256 = 188.
  for (uint32_t n = 0; n < 17 * 17 * 17 * 3; ++n) nodes.push_back(static_cast<uint8_t>(n * 7));
  const std::vector<uint8_t> profile = fixtures::IccProfileBytes({}, {IccTag{"A2B0", fixtures::Lut8Tag(17, nodes)}});
  auto s = Fresh();
  ASSERT_EQ(s.Read(profile), kOk);
  const IccState& icc = s.sep->icc;
  EXPECT_EQ(icc.spaceKind, kIccRgb);
  for (uint32_t axis = 0; axis < 3; ++axis) {
    EXPECT_EQ(icc.gridSize[axis], 17u);
    for (uint32_t u = 0; u < 16; ++u) EXPECT_EQ(icc.nodePositions[axis][u], u * 4096);
    EXPECT_EQ(icc.nodePositions[axis][16], 65535u);
  }
  // An 8-bit value is widened by 257, which takes 255 to exactly 65535; the 188 at n = 100 becomes
  // 48316.
  for (uint32_t n = 0; n < nodes.size(); ++n) ASSERT_EQ(icc.table[n], nodes[n] * 257) << n;
  EXPECT_EQ(icc.iptg[2], 1u);  // no 'iptg': the extra-gray table is kept
}

TEST(IccProfileReader, GrdiOnAn8BitScaleReadsTimes257AndWithoutATableIsGridOnly) {
  const std::vector<uint8_t> profile =
      fixtures::IccProfileBytes({}, {IccTag{"grdi", GrdiTag(1, 255, Sixteens(17, 16))}});
  auto s = Fresh();
  ASSERT_EQ(s.Read(profile), kOk);
  const IccState& icc = s.sep->icc;
  EXPECT_EQ(icc.spaceKind, kIccGridOnly);
  // Without a lookup table the pointer stays null, so code that uses `table` has to look at
  // spaceKind first.
  EXPECT_EQ(icc.table, nullptr);
  EXPECT_EQ(icc.grdiKind, 1u);
  EXPECT_EQ(icc.grdiMax, 255u);
  for (uint32_t axis = 0; axis < 3; ++axis) {
    ASSERT_EQ(icc.gridSize[axis], 17u);
    // Entry 1 is 16 x 257 = 4112, not the 4096 of an evenly spaced table, which tells the two
    // sources of positions apart.
    for (uint32_t u = 0; u < 16; ++u) EXPECT_EQ(icc.nodePositions[axis][u], u * 16 * 257);
    EXPECT_EQ(icc.nodePositions[axis][16], 65535u);
  }
}

TEST(IccProfileReader, IntentWithoutItsLutTagFallsBackToTheGrid) {
  // Intent 1, only A2B0: the lookup table is not this intent's, 'grdi' is read.
  const std::vector<uint8_t> profile =
      Lut16Profile(17, IdentityNodes16(17), {IccTag{"grdi", GrdiTag(0, 255, Sixteens(17, 16))}}, 1);
  auto s = Fresh();
  ASSERT_EQ(s.Read(profile), kOk);
  EXPECT_EQ(s.sep->icc.spaceKind, kIccGridOnly);
  EXPECT_EQ(s.sep->icc.table, nullptr);
}

TEST(IccProfileReader, KeepsTheIptgSwitchesAndTheLastTagOfAKind) {
  const std::vector<uint8_t> profile = Lut16Profile(
      5, IdentityNodes16(5), {IccTag{"iptg", IptgTag(7, 0, 1)}, IccTag{"iptg", IptgTag(3, 1, 0)}});
  auto s = Fresh();
  ASSERT_EQ(s.Read(profile), kOk);
  // The two tags differ in all three switches, so a value kept from the first one would fail here.
  EXPECT_EQ(s.sep->icc.iptg[0], 3u);
  EXPECT_EQ(s.sep->icc.iptg[1], 1u);
  EXPECT_EQ(s.sep->icc.iptg[2], 0u);
}

TEST(IccProfileReader, LabConnectionSpaceIsRead) {
  auto s = Fresh();
  // Lab is accepted at this stage and recorded in spaceKind; ApplyIccTable is where it is refused.
  ASSERT_EQ(s.Read(Lut16Profile(5, IdentityNodes16(5), {}, 0, "Lab ")), kOk);
  EXPECT_EQ(s.sep->icc.spaceKind, kIccLab);
}

TEST(IccProfileReader, RefusesFaultyProfiles) {
  using Bytes = std::vector<uint8_t>;
  // Base for the header, tag-table and lut16 cases. Its input-table length sits 48 bytes into the
  // tag: 60000 entries for three channels at 2 bytes each would put the grid 360000 bytes further
  // on.
  const Bytes lut16 = Lut16Profile(5, IdentityNodes16(5));
  // The grid bytes start at 816, after 48 bytes of fields and three input tables of 256 bytes. It
  // has 5 x 5 x 5 x 3 = 375 of them, so the cut at 816 + 375 - 1 leaves it one byte short.
  const Bytes lut8 = fixtures::IccProfileBytes({}, {IccTag{"A2B0", fixtures::Lut8Tag(5, Bytes(5 * 5 * 5 * 3, 9))}});
  const Bytes grdi = Lut16Profile(5, IdentityNodes16(5), {IccTag{"grdi", GrdiTag(1, 255, {0, 60, 120, 180, 255})}});
  // The 'grdi' tag is the second, after A2B0. Kind, maximum and count are at +8, +10 and +12, and
  // 2-byte positions follow from +14. So +16 is the second position, where 130 before 120 makes
  // the list fall, and +22 is the fifth. A cut at +20 leaves three of the five.
  const uint32_t grdiAt = TagOffset(grdi, 1);
  struct Case {
    const char* name;
    // Refers to one of the three profiles above, which must outlive the table of cases.
    const Bytes& base;
    std::function<void(Bytes&)> change;
  } cases[] = {
      {"shorter than a header and tag count", lut16, [](Bytes& b) { b.resize(131); }},
      {"declared size above the real size", lut16, [](Bytes& b) { PutU32BE(b, 0, static_cast<uint32_t>(b.size() + 4)); }},
      {"declared size below 132", lut16, [](Bytes& b) { PutU32BE(b, 0, 100); }},
      {"data space not RGB", lut16, [](Bytes& b) { std::memcpy(b.data() + 16, "CMYK", 4); }},
      {"connection space XYZ", lut16, [](Bytes& b) { std::memcpy(b.data() + 20, "XYZ ", 4); }},
      {"no acsp", lut16, [](Bytes& b) { b[36] = 'x'; }},
      {"tag count 0", lut16, [](Bytes& b) { PutU32BE(b, 128, 0); }},
      {"tag table past the end", lut16, [](Bytes& b) { PutU32BE(b, 128, 1000000); }},
      {"tag offset past the end", lut16, [](Bytes& b) { PutU32BE(b, 132 + 4, static_cast<uint32_t>(b.size() + 1)); }},
      {"intent 12 with an A2B tag", lut16, [](Bytes& b) { PutU32BE(b, 64, 12); }},
      {"no lut for the intent and no grdi", lut16, [](Bytes& b) { PutU32BE(b, 64, 1); }},
      {"version-4 lut type", lut16, [](Bytes& b) { std::memcpy(b.data() + TagOffset(b, 0), "mAB ", 4); }},
      {"four input channels", lut16, [](Bytes& b) { b[TagOffset(b, 0) + 8] = 4; }},
      {"two output channels", lut16, [](Bytes& b) { b[TagOffset(b, 0) + 9] = 2; }},
      {"grid of one point", lut16, [](Bytes& b) { b[TagOffset(b, 0) + 10] = 1; }},
      {"grid of 65 points", lut16, [](Bytes& b) { b[TagOffset(b, 0) + 10] = 65; }},
      {"lut16 grid past the end", lut16, [](Bytes& b) { CutTo(b, b.size() - 24); }},
      {"lut16 input tables push the grid past the end", lut16,
       [](Bytes& b) { PutU16BE(b, TagOffset(b, 0) + 48, 60000); }},
      {"lut8 grid past the end", lut8, [](Bytes& b) { CutTo(b, TagOffset(b, 0) + 816 + 5 * 5 * 5 * 3 - 1); }},
      {"lut8 tag shorter than its input tables", lut8, [](Bytes& b) { CutTo(b, TagOffset(b, 0) + 400); }},
      {"grdi kind 2", grdi, [grdiAt](Bytes& b) { PutU16BE(b, grdiAt + 8, 2); }},
      {"grdi maximum 100", grdi, [grdiAt](Bytes& b) { PutU16BE(b, grdiAt + 10, 100); }},
      {"grdi count unlike the table", grdi, [grdiAt](Bytes& b) { PutU16BE(b, grdiAt + 12, 4); }},
      {"grdi count 65", grdi, [grdiAt](Bytes& b) { PutU16BE(b, grdiAt + 12, 65); }},
      {"grdi positions past the end", grdi, [grdiAt](Bytes& b) { CutTo(b, grdiAt + 20); }},
      {"grdi positions that fall", grdi, [grdiAt](Bytes& b) { PutU16BE(b, grdiAt + 16, 130); }},
      {"grdi position repeated (a cell of width 0)", grdi, [grdiAt](Bytes& b) { PutU16BE(b, grdiAt + 16, 0); }},
      {"grdi position above its maximum", grdi, [grdiAt](Bytes& b) { PutU16BE(b, grdiAt + 22, 256); }},
      {"grdi signature wrong", grdi, [grdiAt](Bytes& b) { b[grdiAt] = 'x'; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, so one case's damage does not carry over to the next case that uses the same base.
    Bytes bytes = c.base;
    c.change(bytes);
    auto s = Fresh();
    EXPECT_EQ(s.Read(bytes), kBadData);
  }
  auto s = Fresh();
  // The size of 200 is above the 132-byte minimum, so the null pointer is what has to be refused,
  // not the length.
  EXPECT_EQ(ReadIccProfile(s.sep.get(), nullptr, 200), kBadData);
  // The opposite case: a good profile with no separation to receive it.
  EXPECT_EQ(ReadIccProfile(nullptr, lut16.data(), lut16.size()), kBadData);
}

// The readers as the stage machine calls them: a chain that reaches them
// with a profile too short to read, or before its record exists, gets 768.
TEST(IccProfileReaders, RefuseWhatTheyCannotRead) {
  // A bare separation without the record that the fixture would supply, so the two calls that take
  // no profile must notice its absence themselves.
  auto s = std::make_unique<LutSeparation>();
  IccProfileReaders icc;
  const uint8_t profile[4] = {};
  EXPECT_EQ(icc.ReadIccProfile(*s, profile, sizeof profile), kBadData);
  EXPECT_EQ(icc.ApplyIccTable(*s), kBadData);
  EXPECT_EQ(icc.UseIccGridNodes(*s), kBadData);
}

TEST(IccProfileReader, GrdiCountsBelowTwoAreRefusedWithoutATable) {
  // With no lookup table there is no other count to disagree with, so the lower bound of two, the
  // fewest positions that form a cell, has to be checked by itself.
  for (uint16_t count : {0, 1}) {
    SCOPED_TRACE(count);
    // For a count of 1 the single position is 255, equal to the maximum, so the count is the tag's
    // one fault.
    std::vector<uint16_t> positions(count, 255);
    auto s = Fresh();
    EXPECT_EQ(s.Read(fixtures::IccProfileBytes({}, {IccTag{"grdi", GrdiTag(1, 255, positions)}})), kBadData);
  }
}

}  // namespace
}  // namespace dithra
