/*
 * Pins the order of the status channels and the source type of each, including what lies past the
 * end and an unknown id.
 */
#include <gtest/gtest.h>

#include "monitor/core/bidi/status_channels.h"

namespace pellark {
namespace {

TEST(StatusChannelTable, ChannelsInTheOrderTheyAreTried) {
  const struct {
    size_t index;
    uint32_t channel;
    int32_t sourceType;
  } rows[] = {
      {0, 0x00000004, 1}, {1, 0x10000005, 1}, {2, 0x10010003, 1}, {3, 0x10000003, 1}, {4, 0x02000001, 2}, {5, 0, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.index);
    EXPECT_EQ(EnumStatusChannel(r.index), r.channel);
    EXPECT_EQ(StatusSourceTypeOf(r.channel), r.sourceType);
  }
  // Index 5 already yields the closing 0; larger indexes give the same.
  EXPECT_EQ(EnumStatusChannel(6), 0u);
  EXPECT_EQ(EnumStatusChannel(1000), 0u);
  EXPECT_EQ(StatusSourceTypeOf(0x12345678), 0);
}

}  // namespace
}  // namespace pellark
