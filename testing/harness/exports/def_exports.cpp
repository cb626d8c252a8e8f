/*
 * Reads the EXPORTS section of a .def text into a list of entries, one line at a time.
 * ParseDefExports cuts the comment, trims the rest, splits it into words and consumes them left to
 * right: name, optional alias, optional ordinal, then keywords. The first bad line ends the parse
 * with a numbered reason. Two sets local to the call catch repeated names and ordinals.
 */
#include "testing/harness/exports/def_exports.h"

#include <cctype>
#include <set>

namespace harness {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Splits at whitespace and makes each '=' a word of its own, so `A=B` and `A = B` both give A, =,
// B. An '@' does not split: `A@1` stays one word. The views point into the caller's text.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    if (std::isspace(static_cast<unsigned char>(line[i]))) {
      ++i;
      continue;
    }
    if (line[i] == '=') {
      words.push_back(line.substr(i, 1));
      ++i;
      continue;
    }
    size_t end = i;
    while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end])) && line[end] != '=') ++end;
    words.push_back(line.substr(i, end - i));
    i = end;
  }
  return words;
}

bool IsKeyword(std::string_view word) {
  return word == "NONAME" || word == "PRIVATE" || word == "DATA" || word == "CONSTANT";
}

// "@N" with 1 <= N <= 65535.
bool ReadOrdinal(std::string_view word, uint16_t& ordinal) {
  // Six characters are '@' and five digits, so value stays within 99999 and cannot overflow;
  // @65536 passes here and fails the range check below.
  if (word.size() < 2 || word.size() > 6 || word[0] != '@') return false;
  uint32_t value = 0;
  for (char c : word.substr(1)) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  if (value == 0 || value > 0xFFFF) return false;
  ordinal = static_cast<uint16_t>(value);
  return true;
}

bool Fail(std::string* error, size_t lineNumber, const char* reason) {
  if (error) *error = "line " + std::to_string(lineNumber) + ": " + reason;
  return false;
}

}  // namespace

bool ParseDefExports(std::string_view text, std::vector<DefExport>& exports, std::string* error) {
  exports.clear();
  std::set<std::string> names;
  std::set<uint16_t> ordinals;
  bool inExports = false;
  size_t lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Without a ';' find gives npos, which keeps the whole line. Trim also drops the carriage
    // return of a CRLF ending.
    line = Trim(line.substr(0, line.find(';')));
    if (line.empty()) continue;
    std::vector<std::string_view> words = Words(line);
    // A trimmed, non-empty line yields at least one word, so words[0] exists. The first entry may
    // follow EXPORTS on the same line.
    if (words[0] == "EXPORTS") {
      inExports = true;
      words.erase(words.begin());
      if (words.empty()) continue;
    } else if (words[0] == "LIBRARY" || words[0] == "NAME" || words[0] == "DESCRIPTION" || words[0] == "VERSION" ||
               words[0] == "HEAPSIZE" || words[0] == "STACKSIZE" || words[0] == "SECTIONS") {
      inExports = false;
      continue;
    }
    if (!inExports) continue;

    DefExport entry;
    size_t w = 0;
    entry.name = std::string(words[w++]);
    if (entry.name == "=") return Fail(error, lineNumber, "no name");
    entry.entry = entry.name;
    if (w < words.size() && words[w] == "=") {
      if (++w >= words.size()) return Fail(error, lineNumber, "no entry after '='");
      entry.entry = std::string(words[w++]);
    }
    if (w < words.size() && words[w][0] == '@') {
      if (!ReadOrdinal(words[w++], entry.ordinal)) return Fail(error, lineNumber, "bad ordinal");
    }
    while (w < words.size() && IsKeyword(words[w])) ++w;
    if (w != words.size()) return Fail(error, lineNumber, "unexpected word");
    if (entry.entry == "=") return Fail(error, lineNumber, "no entry after '='");
    if (!names.insert(entry.name).second) return Fail(error, lineNumber, "name listed twice");
    // Zero means no ordinal, so several entries may share it.
    if (entry.ordinal != 0 && !ordinals.insert(entry.ordinal).second) {
      return Fail(error, lineNumber, "ordinal listed twice");
    }
    // Entries stored here stay in exports if a later line fails.
    exports.push_back(std::move(entry));
  }
  return true;
}

// The result points into `exports`, so it lasts only until that vector changes.
const DefExport* FindDefExport(const std::vector<DefExport>& exports, std::string_view name) {
  for (const DefExport& e : exports) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

}  // namespace harness
