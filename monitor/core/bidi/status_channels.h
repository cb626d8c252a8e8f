// Channel identifiers and mode bits of the bidirectional library as the
// status library uses them, and the table of channels in which status is
// looked for, in the order they are tried.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pellark {

constexpr uint32_t kChannelNetwork = 0x00000004;  // network print servers are recognised only here
constexpr uint32_t kChannelLocal5 = 0x10000005;
constexpr uint32_t kChannelLocal13 = 0x10010003;
constexpr uint32_t kChannelLocal3 = 0x10000003;
constexpr uint32_t kChannelOther = 0x02000001;

constexpr uint16_t kModeCommand = 0x0003;  // send and receive
constexpr uint16_t kModeStatus = 0x0004;
constexpr uint16_t kModeNetwork = 0x8000;  // slower polling, network form of the replies

struct StatusChannelEntry {
  int32_t sourceType;  // how a reply received on the channel is read; 0 ends the table
  uint32_t channel;
};

constexpr size_t kStatusChannelCount = 6;
constexpr StatusChannelEntry kStatusChannelTable[kStatusChannelCount] = {
    {1, kChannelNetwork}, {1, kChannelLocal5}, {1, kChannelLocal13}, {1, kChannelLocal3}, {2, kChannelOther}, {0, 0},
};

// The table's channel for index 0 to 5, 0 for any larger index.
uint32_t EnumStatusChannel(size_t index);

// The source type of a channel of the table; 0 for any other channel.
int32_t StatusSourceTypeOf(uint32_t channel);

}  // namespace pellark
