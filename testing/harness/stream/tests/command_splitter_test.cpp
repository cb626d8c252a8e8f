/*
 * Pins down how a printer payload is split into commands and listed as text, through exact
 * listings of hand-written bytes. The first tests read whole payloads: a job start, loose bytes,
 * cut-off commands, and offsets with lengths. The last one feeds the same kind of bytes to the
 * incremental reader in pieces and expects the listing that the whole payload gives, errors
 * included.
 */
#include "testing/harness/stream/command_splitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testing/harness/stream/hex.h"

namespace stream {
namespace {

using chromel::testing::Hex;

// Parameters are little-endian: A0 05 is 0x05A0 = 1440, and FE FF read as signed is -2. Two
// commands share a letter and differ by parameter length, which the listing shows as short or
// long: D0 07 and D0 07 00 00 both give 2000.
TEST(CommandSplitterTest, JobStartBlock) {
  std::vector<uint8_t> payload = Hex(
      "1B 40 1B 40"
      "1B 28 52 08 00 00 52 45 4D 4F 54 45 31"
      "50 4D 02 00 00 00"
      "54 49 08 00 00 07 D9 03 05 0E 07 09"
      "4A 53 05 00 00 61 62 63 00"
      "1B 00 00 00"
      "00 00 00 00"
      "1B 28 47 01 00 01"
      "1B 28 55 01 00 05"
      "1B 28 55 05 00 02 02 01 A0 05"
      "1B 55 01"
      "1B 28 69 01 00 00"
      "1B 28 69 03 00 07 08 00"
      "1B 19 31"
      "1B 28 65 02 00 00 12"
      "1B 28 43 02 00 D0 07"
      "1B 28 43 04 00 D0 07 00 00"
      "1B 28 63 04 00 FE FF 32 07"
      "1B 28 63 08 00 FF FF FF FF 32 07 00 00"
      "1B 28 76 02 00 37 02"
      "1B 28 53 08 00 40 38 00 00 C0 4E 00 00"
      "1B 28 73 01 00 02"
      "1B 28 4B 02 00 00 02"
      "1B 72 00"
      "1B 28 6A 01 00 01"
      "1B 28 52 03 00 00 50 33"
      "1B 2B 3C 0A 0C 0D"
      "1B 00 00 00");
  // The bytes 1B 00 00 00 occur twice and read differently. Inside the remote block they close it,
  // giving REMOTE END, and the four zeros after them form a run of their own; at the end of the
  // payload they are a bare ESC followed by ZEROS 3.
  EXPECT_EQ(ListCommands(payload),
            "ESC @\n"
            "ESC @\n"
            "REMOTE1\n"
            "PM 00 00\n"
            "TI 00 07 D9 03 05 0E 07 09\n"
            "JS 00 61 62 63 00\n"
            "REMOTE END\n"
            "ZEROS 4\n"
            "ESC ( G\n"
            "ESC ( U 5\n"
            "ESC ( U 2 2 1 1440\n"
            "ESC U 1\n"
            "ESC ( i 0\n"
            "ESC ( i 7 8 0\n"
            "ESC EM \"1\"\n"
            "ESC ( e 18\n"
            "ESC ( C short 2000\n"
            "ESC ( C long 2000\n"
            "ESC ( c short -2 1842\n"
            "ESC ( c long -1 1842\n"
            "ESC ( v 567\n"
            "ESC ( S 14400 20160\n"
            "ESC ( s 2\n"
            "ESC ( K 2\n"
            "ESC r\n"
            "ESC ( j 1\n"
            "P3\n"
            "ESC + 60\n"
            "LF\n"
            "FF\n"
            "CR\n"
            "ESC\n"
            "ZEROS 3\n");
}

// Bytes outside the ESC commands. Five equal bytes are folded into a RUN line, while 41 42 are
// printed one by one and stop at 0C, which is a command. The FVW2 numbers are four-byte
// little-endian values followed by one byte for blank.
TEST(CommandSplitterTest, OtherBytes) {
  std::vector<uint8_t> payload = Hex(
      "00 00 00 1B 01 40 5A 52 57 20 31 32 38 34 2E 34 0A 40 5A 52 57 20 20 20 20 20 0A"
      "11 11 11 11 11"
      "46 56 57 32 04 00 00 00 02 00 00 00 01"
      "41 42 0C");
  EXPECT_EQ(ListCommands(payload),
            "ZEROS 3\n"
            "EXIT PACKET MODE\n"
            "RUN 11 x5\n"
            "FVW2 first=4 count=2 blank=1\n"
            "BYTES 41 42\n"
            "FF\n");
}

// Commands read before the cut are still listed, and the error line comes last. An offset points
// at the start of the failing command: the REMOTE1 command takes 5 + 8 bytes, so what follows it
// is at 13. An unknown letter after the parenthesis is no error, because its length field still
// tells where it ends.
TEST(CommandSplitterTest, CutOffCommands) {
  struct Row {
    const char* name;
    const char* hex;
    const char* listing;
  } rows[] = {
      {"ESC ( cut in its length", "1B 28 43 02", "ERROR ESC ( cut off at offset 0\n"},
      {"ESC ( cut in its parameters", "1B 40 1B 28 43 02 00 D0", "ESC @\nERROR ESC ( C cut off at offset 2\n"},
      {"remote command cut off", "1B 28 52 08 00 00 52 45 4D 4F 54 45 31 50 4D 02 00 00",
       "REMOTE1\nERROR remote-mode command PM cut off at offset 13\n"},
      {"remote block not ended", "1B 28 52 08 00 00 52 45 4D 4F 54 45 31",
       "REMOTE1\nERROR the payload ends inside a remote-mode block\n"},
      {"not a remote command", "1B 28 52 08 00 00 52 45 4D 4F 54 45 31 0C 00 00 00",
       "REMOTE1\nERROR not a remote-mode command at offset 13\n"},
      {"ESC U cut off", "1B 55", "ERROR ESC U cut off at offset 0\n"},
      {"unknown parenthesis command", "1B 28 5A 01 00 07", "ESC ( Z ? 07\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(ListCommands(Hex(r.hex)), r.listing);
  }
}

TEST(CommandSplitterTest, OffsetsAndLengths) {
  std::vector<uint8_t> payload = Hex("1B 40 0C 00 00");
  std::vector<Command> commands;
  ASSERT_TRUE(SplitCommands(payload.data(), payload.size(), commands));
  ASSERT_EQ(commands.size(), 3u);
  // The commands lie at 0, 2 and 3: two bytes of ESC @, one form feed, and two zeros taken
  // together as one command.
  EXPECT_EQ(commands[1].offset, 2u);
  EXPECT_EQ(commands[1].length, 1u);
  EXPECT_EQ(commands[2].offset, 3u);
  EXPECT_EQ(commands[2].length, 2u);
  // A null payload counts as empty whatever size is given, and the three commands from the call
  // before must be gone from the output.
  EXPECT_TRUE(SplitCommands(nullptr, 5, commands));
  EXPECT_TRUE(commands.empty());
}

// The incremental reader fed in pieces of one size, listed as ListCommands
// lists the whole payload.
std::string ListInPieces(const std::vector<uint8_t>& payload, size_t piece) {
  CommandReader reader;
  std::string listing;
  bool ok = true;
  for (size_t at = 0; ok && at < payload.size(); at += piece) {
    // The last piece may be shorter than the others.
    ok = reader.Feed(payload.data() + at, std::min(piece, payload.size() - at));
    listing += CommandListing(reader.commands());
    // Emptied after each listing, or the next round would list the same commands again.
    reader.commands().clear();
  }
  // Finish is skipped after a failed Feed. It can still bring out commands held back until the end
  // was known, so the list is read once more.
  ok = ok && reader.Finish();
  listing += CommandListing(reader.commands());
  if (!ok) listing += "ERROR " + reader.error() + "\n";
  return listing;
}

// Pieces cut anywhere give the commands, offsets and errors of the whole:
// runs and unknown bytes are not cut where a piece ends.
TEST(CommandSplitterTest, PiecesReadAsTheWhole) {
  // Beside well-formed payloads there are two from the cut-off test above, so errors and their
  // offsets are compared as well.
  const char* payloads[] = {
      "1B 40 1B 28 52 08 00 00 52 45 4D 4F 54 45 31 50 4D 02 00 00 00 1B 00 00 00 00 00 00 00"
      "1B 69 04 01 02 02 00 02 00 FF 40 01 12 34 0D 11 11 11 11 11 11",
      "00 00 00 1B 01 40 5A 52 57 20 31 32 38 34 2E 34 0A 40 5A 52 57 20 20 20 20 20 0A"
      "11 11 11 11 11 46 56 57 32 04 00 00 00 02 00 00 00 01 41 42 0C 1B",
      "1B 40 1B 28 43 02 00 D0",
      "1B 28 52 08 00 00 52 45 4D 4F 54 45 31 0C 00 00 00",
      "1B 69 04 01 02 02 00 01 00 01 12 34",
  };
  for (const char* hex : payloads) {
    const std::vector<uint8_t> payload = Hex(hex);
    const std::string whole = ListCommands(payload);
    // Size 1 cuts between every two bytes; 64 is longer than each payload here and hands it over
    // in one call.
    for (size_t piece : {size_t{1}, size_t{2}, size_t{5}, size_t{64}}) {
      SCOPED_TRACE(std::string(hex) + " in pieces of " + std::to_string(piece));
      EXPECT_EQ(ListInPieces(payload, piece), whole);
    }
  }
}

}  // namespace
}  // namespace stream
