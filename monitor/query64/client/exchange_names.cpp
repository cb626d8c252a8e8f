/*
 * Builds the registry key name for a printer's reply and the command line that starts the query
 * program.
 */
#include "monitor/query64/client/exchange_names.h"

#include <string>

namespace ferrox {
namespace {

std::u16string Decimal(int64_t value) {
  std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

}  // namespace

std::u16string GetReplyKeyName(const std::u16string& printer) {
  std::u16string name = printer;
  for (char16_t& c : name) {
    // A backslash separates registry keys, so a name like \\host\printer becomes the single key
    // ,,host,printer.
    if (c == u'\\') c = u',';
  }
  return name;
}

bool BuildQueryCommandLine(const std::u16string& programPath, const std::u16string& printer,
                           const QueryRequest& request, std::u16string& commandLine) {
  // Cleared first, so a refused call leaves an empty line.
  commandLine.clear();
  // A quote inside either value would end its quoted argument early.
  if (programPath.empty() || programPath.find(u'"') != std::u16string::npos) return false;
  if (printer.find(u'"') != std::u16string::npos) return false;
  std::u16string line = u"\"" + programPath + u"\" /P \"" + printer + u"\" /WM:00000000";
  if (request.function == kPicNone) {
    line += u" /LV \"" + Decimal(request.statusLevel) + u"\"";
  } else {
    line += u" /PIC \"" + Decimal(request.function) + u"\"";
  }
  commandLine = std::move(line);
  return true;
}

}  // namespace ferrox
