#include "tools/render_page/stream_summary.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "tools/render_page/stream_check.h"

namespace render_page {
namespace {

// Names of more than one word; every other name is the first word.
const char* const kLongNames[] = {"REMOTE END", "EXIT PACKET MODE"};

}  // namespace

std::string CommandKind(const std::string& text) {
  for (const char* name : kLongNames) {
    if (text == name) return text;
  }
  const size_t first = text.find(' ');
  if (text.compare(0, 4, "ESC ") != 0) return text.substr(0, first);
  // "ESC ( c ...": the letter after the parenthesis belongs to the name.
  if (text.compare(0, 6, "ESC ( ") == 0) return text.substr(0, text.find(' ', 6));
  // "ESC U 1", "ESC EM \"1\"": the escape and its letter.
  return text.substr(0, text.find(' ', first + 1));
}

StreamSummary SummariseStream(const std::vector<uint8_t>& stream) {
  StreamCheck check;
  check.Feed(stream.data(), stream.size());
  return check.Finish();
}

std::string FormatSummary(const StreamSummary& summary) {
  std::string s;
  s += "pages:    " + std::to_string(summary.pages) + "\n";
  s += "bytes:    " + std::to_string(summary.bytes) + " (" + std::to_string(summary.payloadBytes) +
       " of commands in " + std::to_string(summary.packets) + " packets, " + std::to_string(summary.markers) +
       " markers)\n";
  std::vector<std::pair<std::string, size_t>> kinds(summary.commands.begin(), summary.commands.end());
  std::stable_sort(kinds.begin(), kinds.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  size_t total = 0;
  for (const auto& kind : kinds) total += kind.second;
  s += "commands: " + std::to_string(total) + "\n";
  char line[96];
  for (const auto& [name, count] : kinds) {
    std::snprintf(line, sizeof line, "  %-18s %zu\n", name.c_str(), count);
    s += line;
  }
  s += summary.clean ? "check:    the stream reads back cleanly\n" : "check:    BROKEN: " + summary.error + "\n";
  return s;
}

}  // namespace render_page
