/*
 * Pins the printer command frames byte for byte, without a channel or a printer. Each frame is two
 * letters, a 16-bit parameter length with the low byte first, and the parameters. Table rows cover
 * the fixed and ink frames, and single cases cover the job reset with its name limit. Builders
 * that can refuse their input must also leave the output empty.
 */
#include <gtest/gtest.h>

#include <vector>

#include "monitor/core/command/command_frames.h"

namespace pellark {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(CommandFrames, FixedFramesByteForByte) {
  struct Row {
    const char* name;
    FrameBytes frame;
    Bytes expected;
  };
  const Row rows[] = {
      {"st", StFrame(), {0x73, 0x74, 0x01, 0x00, 0x01}},
      {"pe", PeFrame(), {0x70, 0x65, 0x01, 0x00, 0x01}},
      {"pj", PjFrame(), {0x70, 0x6A, 0x01, 0x00, 0x01}},
      {"rs", RsFrame(), {0x72, 0x73, 0x01, 0x00, 0x01}},
      {"ex", ExFrame(), {0x65, 0x78, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x19, 0x00}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.frame, r.expected);
    // The parameter length says how many bytes follow the four-byte head.
    ASSERT_GE(r.frame.size(), 4u);
    // For "ex" the length bytes 06 00 give 6, and the ten-byte frame less its four-byte head is 6
    // as well.
    EXPECT_EQ(r.frame[2] | (r.frame[3] << 8), static_cast<int>(r.frame.size() - 4));
  }
}

TEST(CommandFrames, InkInformationFrames) {
  struct Row {
    int kind, slot;
    bool built;
    Bytes expected;
  };
  // Where a kind has slots, the last byte is the slot plus one: kind 4 takes slots 0 to 3, so slot
  // 3 gives 0x04 and slot 4 is refused.
  const Row rows[] = {
      {1, 0, true, {0x69, 0x69, 0x02, 0x00, 0x01, 0x00}},
      {1, 7, true, {0x69, 0x69, 0x02, 0x00, 0x01, 0x00}},  // kind 1 has no slot
      {2, 0, true, {0x69, 0x69, 0x01, 0x00, 0x01}},
      {4, 0, true, {0x69, 0x69, 0x02, 0x00, 0x01, 0x01}},
      {4, 3, true, {0x69, 0x69, 0x02, 0x00, 0x01, 0x04}},
      {6, 5, true, {0x69, 0x69, 0x02, 0x00, 0x01, 0x06}},
      {9, 8, true, {0x69, 0x69, 0x02, 0x00, 0x01, 0x09}},
      {4, 4, false, {}},   // slot past the kind
      {9, -1, false, {}},  // negative slot
      {3, 0, false, {}},   // no kind 3
      {0, 0, false, {}},
      {10, 0, false, {}},
      {-1, 0, false, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "kind " << r.kind << " slot " << r.slot);
    // The stale byte shows that a refused frame clears the output instead of leaving old content
    // to be sent.
    FrameBytes out = {0xAA};
    EXPECT_EQ(InkInfoFrame(r.kind, r.slot, out), r.built);
    EXPECT_EQ(out, r.expected);
  }
}

TEST(CommandFrames, LocalJobResetFrame) {
  const uint8_t name[] = {'j', 'o', 'b'};
  FrameBytes out;
  ASSERT_TRUE(LocalRjFrame(0x04030201, 0x02, name, 3, out));
  // The job id goes low byte first, and the length 9 is six fixed parameter bytes plus the three
  // of the name.
  EXPECT_EQ(out, (Bytes{0x72, 0x6A, 0x09, 0x00, 0x00, 0x02, 0x01, 0x02, 0x03, 0x04, 'j', 'o', 'b'}));

  ASSERT_TRUE(LocalRjFrame(7, 0, nullptr, 0, out));
  EXPECT_EQ(out, (Bytes{0x72, 0x6A, 0x06, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00}));
}

TEST(CommandFrames, JobResetNameLimits) {
  std::vector<uint8_t> name(300, 'n');
  FrameBytes out;
  // Four head bytes, six fixed parameter bytes and 246 name bytes make exactly 256, so one more
  // name byte must be refused. The parameter length is then 252.
  ASSERT_TRUE(LocalRjFrame(1, 0, name.data(), 246, out)) << "the largest name that fits 256 bytes";
  EXPECT_EQ(out.size(), 256u);
  EXPECT_EQ(out[2], 246 + 6);
  out = {0xAA};
  EXPECT_FALSE(LocalRjFrame(1, 0, name.data(), 247, out));
  EXPECT_TRUE(out.empty()) << "nothing built";
  EXPECT_FALSE(LocalRjFrame(1, 0, name.data(), 300, out));
  EXPECT_FALSE(LocalRjFrame(1, 0, nullptr, 3, out)) << "a length without bytes";

  // The length given from outside is bounded by the bytes present.
  EXPECT_EQ(RjNameLength(255, 32), 32u);
  EXPECT_EQ(RjNameLength(3, 32), 3u);
  EXPECT_EQ(RjNameLength(0, 32), 0u);
  EXPECT_EQ(RjNameLength(9, 0), 0u);
}

}  // namespace
}  // namespace pellark
