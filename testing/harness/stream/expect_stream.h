// Comparing a written printer stream with the expected one: equal as hex,
// and when they differ both are listed command by command (markers between
// the packets of a framed stream) so the failure shows where they part.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testing/harness/stream/command_splitter.h"
#include "testing/harness/stream/hex.h"
#include "testing/harness/stream/packet_stream.h"

namespace chromel::testing {

// The commands of a stream, framed or not, one per line.
inline std::string Listing(const std::vector<uint8_t>& bytes, bool framing) {
  if (!framing) return stream::ListCommands(bytes);
  stream::PacketStream packets;
  std::string error;
  if (!stream::ReadPacketStream(bytes.data(), bytes.size(), packets, &error)) return "bad framing: " + error;
  std::string s;
  for (const stream::StreamItem& item : packets.items) {
    s += item.kind == stream::StreamItem::Kind::kMarker ? "marker " + std::to_string(item.marker) + "\n"
                                                        : stream::ListCommands(item.payload);
  }
  return s;
}

// The stream written is exactly the one expected, listed when it is not.
inline void ExpectStream(const std::vector<uint8_t>& written, const std::vector<uint8_t>& expected, bool framing) {
  EXPECT_EQ(ToHex(written), ToHex(expected)) << "written:\n"
                                             << Listing(written, framing) << "expected:\n"
                                             << Listing(expected, framing);
}

}  // namespace chromel::testing
