// Splits the printer-command payload of a back-end stream into commands and
// prints them one per line, name first, then the parameters:
//   escape commands      "ESC ( c short 9 1842", "ESC U 1", "ESC EM \"1\"",
//                        "ESC $ 120", "ESC \\ -8"
//   raster rows          "ESC i 1 1 2 180 64": the header (colour code,
//                        compression, bits per dot, bytes per row, rows) and
//                        its row data as one command
//   remote-mode block    "REMOTE1", then "PM 00 00", "SN 00 82 01", ... (two
//                        letters, the parameter bytes in hex), then "REMOTE END"
//   single bytes         "FF", "LF", "CR", "ESC", "ZEROS 24"
//   the pass library stand-in's band records "FVW2 first=0 count=2 blank=0"
//   anything else        "RUN 11 x16384" for a run of one byte value, else
//                        "BYTES 01 02 ..." up to the next recognised byte
// Written from the command tables, apart from the back end's builders, so
// that it can check them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace stream {

struct Command {
  std::string text;
  size_t offset = 0;  // in the payload
  size_t length = 0;
};

// False with a reason when a command is cut off by the end of the payload;
// `out` then holds the commands before it.
bool SplitCommands(const uint8_t* data, size_t size, std::vector<Command>& out, std::string* error = nullptr);

// The commands read as the payload arrives, in pieces of any size, keeping
// only what is not yet read: Feed adds the complete commands to commands()
// (the caller takes them away as it likes) and returns false, with a reason,
// on a command that cannot be read; Finish reads the rest as the end of the
// payload. Pieces give the commands the whole payload gives.
class CommandReader {
 public:
  bool Feed(const uint8_t* data, size_t size);
  bool Finish();
  std::vector<Command>& commands() { return commands_; }
  const std::string& error() const { return error_; }

 private:
  bool Read(bool final);

  std::vector<uint8_t> pending_;
  std::vector<Command> commands_;
  size_t base_ = 0;
  bool remote_ = false;
  bool broken_ = false;
  std::string error_;
};

// The commands' texts, one per line, each line ending in '\n'.
std::string CommandListing(const std::vector<Command>& commands);

// SplitCommands and CommandListing in one; a failure appends a line
// "ERROR <reason>".
std::string ListCommands(const std::vector<uint8_t>& payload);

}  // namespace stream
