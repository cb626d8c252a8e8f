// What a framed printer stream holds, for the tool's summary: it is read
// back with the project's own stream readers (packet framing, then the
// printer commands of the payload), never with the writer's code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace render_page {

struct StreamSummary {
  bool clean = false;      // the framing and every command read back whole
  std::string error;       // why not
  size_t bytes = 0;        // the whole stream
  size_t payloadBytes = 0; // the printer commands, framing left out
  size_t packets = 0;
  size_t markers = 0;
  size_t pages = 0;        // page-end marker pairs
  std::map<std::string, size_t> commands;  // by kind
};

// The kind of a command as the command splitter prints it: its name without
// the parameters ("ESC ( c", "ESC U", "REMOTE1", "PM", "FVW2", "CR", ...).
std::string CommandKind(const std::string& text);

StreamSummary SummariseStream(const std::vector<uint8_t>& stream);

// The summary as printed: one line each for pages and bytes, then one line
// per command kind, most frequent first.
std::string FormatSummary(const StreamSummary& summary);

}  // namespace render_page
