// The summary of a stream: counts read back through the packet reader and
// the command splitter, and the refusal of a stream that does not read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/render_page/stream_summary.h"

namespace render_page {
namespace {

// Builds a framed stream by hand, the way the packet format is documented.
class Framed {
 public:
  // A marker is a zero word and then its code, four bytes in all: Marker(3) adds 00 00 03 00.
  // Returning the object lets calls be chained in stream order.
  Framed& Marker(uint16_t code) {
    Word(0);
    Word(code);
    return *this;
  }
  Framed& Group(const std::vector<uint8_t>& payload) {
    // The top bit marks a group and the lower 15 bits hold its length: two bytes of payload give
    // 0x8002, stored as 02 80. The payload must stay below 0x8000 bytes, or the sum would no
    // longer fit the word; the tests use far fewer.
    Word(static_cast<uint16_t>(0x8000 + payload.size()));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return *this;
  }
  std::vector<uint8_t> bytes;

 private:
  void Word(uint16_t w) {
    // The low byte goes first, whatever the byte order of the machine.
    bytes.push_back(static_cast<uint8_t>(w));
    bytes.push_back(static_cast<uint8_t>(w >> 8));
  }
};

// Arguments are dropped from the kind, but not by cutting at the first space: ESC ( c keeps three
// parts, REMOTE END and EXIT PACKET MODE keep all their words, and PM 00 00 becomes PM.
TEST(StreamSummaryTest, CommandKinds) {
  struct Row {
    const char* text;
    const char* kind;
  } rows[] = {
      {"ESC ( c short 9 1842", "ESC ( c"}, {"ESC ( G", "ESC ( G"}, {"ESC U 1", "ESC U"},
      {"ESC EM \"1\"", "ESC EM"},          {"ESC @", "ESC @"},     {"ESC r", "ESC r"},
      {"ESC", "ESC"},                      {"REMOTE1", "REMOTE1"}, {"PM 00 00", "PM"},
      {"REMOTE END", "REMOTE END"},        {"FF", "FF"},           {"FVW2 first=0 count=2 blank=0", "FVW2"},
      {"RUN 11 x16384", "RUN"},            {"BYTES 01 02", "BYTES"}, {"EXIT PACKET MODE", "EXIT PACKET MODE"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(CommandKind(row.text), row.kind);
  }
}

TEST(StreamSummaryTest, CountsPagesBytesAndCommands) {
  // Job start (ESC @), two pages of a CR and a form feed, job end (ESC @).
  Framed stream;
  stream.Marker(9).Group({0x1B, 0x40}).Marker(10);
  // Each page stands between markers 3 and 4, with its two commands in groups of their own.
  for (int page = 0; page < 2; ++page) stream.Marker(3).Group({0x0D}).Group({0x0C}).Marker(4);
  stream.Marker(1).Group({0x1B, 0x40}).Marker(2);
  const StreamSummary summary = SummariseStream(stream.bytes);
  EXPECT_TRUE(summary.clean) << summary.error;
  EXPECT_EQ(summary.pages, 2u);
  EXPECT_EQ(summary.bytes, stream.bytes.size());
  // Two bytes at each end of the job and two on each page make 8; the framing words are not
  // counted.
  EXPECT_EQ(summary.payloadBytes, 8u);
  // One group at the start, two for each page and one at the end.
  EXPECT_EQ(summary.packets, 6u);
  // Two markers around each of four parts: start, two pages, end.
  EXPECT_EQ(summary.markers, 8u);
  EXPECT_EQ(summary.commands, (std::map<std::string, size_t>{{"ESC @", 2}, {"CR", 2}, {"FF", 2}}));
  const std::string text = FormatSummary(summary);
  EXPECT_NE(text.find("pages:    2\n"), std::string::npos) << text;
  EXPECT_NE(text.find("commands: 6\n"), std::string::npos) << text;
  EXPECT_NE(text.find("reads back cleanly"), std::string::npos) << text;
}

TEST(StreamSummaryTest, RasterCommandsCountOnceWithTheirRows) {
  // Two raster headers whose rows hold the bytes of line feeds, carriage
  // returns, form feeds, escapes and zeros, between carriage moves.
  const std::vector<uint8_t> unpacked = {0x1B, 0x69, 0x02, 0x00, 0x02, 0x03, 0x00, 0x02, 0x00,  // 3 bytes x 2 rows
                                         0x0A, 0x0D, 0x0C, 0x00, 0x00, 0x1B};
  // A count byte of FD repeats the next byte 257 - 253 = 4 times, and 01 takes the next 1 + 1 = 2
  // bytes as they are. Together they fill the 6 bytes of the one row, so the reader must unpack to
  // know where the row ends.
  const std::vector<uint8_t> packed = {0x1B, 0x69, 0x01, 0x01, 0x02, 0x06, 0x00, 0x01, 0x00,  // 6 bytes x 1 row
                                       0xFD, 0x00,                                            // 4 zeros
                                       0x01, 0x0A, 0x1B};                                     // 2 bytes
  std::vector<uint8_t> payload = {0x1B, 0x28, 0x76, 0x02, 0x00, 0x10, 0x00,  // ESC ( v 16
                                  0x1B, 0x24, 0x40, 0x00};                   // ESC $ 64
  payload.insert(payload.end(), unpacked.begin(), unpacked.end());
  payload.insert(payload.end(), {0x1B, 0x5C, 0xF8, 0xFF});  // ESC \ -8
  payload.insert(payload.end(), packed.begin(), packed.end());
  payload.insert(payload.end(), {0x0D, 0x0C});
  Framed stream;
  stream.Marker(3).Group(payload).Marker(4);
  const StreamSummary summary = SummariseStream(stream.bytes);
  EXPECT_TRUE(summary.clean) << summary.error;
  // The whole map is compared, so a row byte taken for a command would show as a line feed entry
  // or a higher count. The single CR and FF are the two bytes after the last raster.
  EXPECT_EQ(summary.commands, (std::map<std::string, size_t>{
                                  {"ESC ( v", 1}, {"ESC $", 1}, {"ESC i", 2}, {"ESC \\", 1}, {"CR", 1}, {"FF", 1}}));
  EXPECT_NE(FormatSummary(summary).find("commands: 7\n"), std::string::npos);
}

TEST(StreamSummaryTest, RasterRowsCutOffAreReported) {
  Framed stream;
  // The header asks for 3 x 2 = 6 row bytes and only 4 follow. The group itself is complete, so
  // the fault lies in the commands and not in the framing.
  stream.Group({0x1B, 0x69, 0x02, 0x00, 0x02, 0x03, 0x00, 0x02, 0x00, 0x0A, 0x0D, 0x0C, 0x00});
  const StreamSummary summary = SummariseStream(stream.bytes);
  EXPECT_FALSE(summary.clean);
  EXPECT_NE(summary.error.find("ESC i rows cut off"), std::string::npos) << summary.error;
}

TEST(StreamSummaryTest, RefusesStreamsThatDoNotReadBack) {
  struct Row {
    const char* name;
    std::vector<uint8_t> bytes;
    // Only the beginning is compared, which tells whether framing or commands failed: marker 3 has
    // no 4 to close it, 05 80 promises five bytes and brings one, and the last row is a whole
    // group that ends inside a command.
    const char* start;  // of the reason
  } rows[] = {
      {"unbalanced marker", Framed().Marker(3).bytes, "the framing does not read back: "},
      {"packet cut off", {0x05, 0x80, 0x1B}, "the framing does not read back: "},
      {"command cut off", Framed().Group({0x1B, 0x28, 0x63, 0x08}).bytes, "the commands do not read back: "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const StreamSummary summary = SummariseStream(row.bytes);
    EXPECT_FALSE(summary.clean);
    EXPECT_EQ(summary.error.compare(0, std::string(row.start).size(), row.start), 0) << summary.error;
    EXPECT_NE(FormatSummary(summary).find("BROKEN"), std::string::npos);
  }
}

}  // namespace
}  // namespace render_page
