#include "monitor/tray/frame/tray_menu_model.h"

#include <cwchar>

namespace quillon {

namespace {

constexpr wchar_t kWhiteSpace[] = L" \t\r\n";

// "/X<length> \"value\"\n": the length lets the reader take the value whole,
// whatever quotes or slashes it holds.
void AppendAnnounced(std::wstring& text, const wchar_t* switchName, const std::wstring& value) {
  text += switchName;
  text += std::to_wstring(value.size());
  text += L" \"";
  text += value;
  text += L"\"";
}

}  // namespace

std::vector<int32_t> ParseSeparatorPositions(const std::wstring& text) {
  std::vector<int32_t> positions;
  if (text.empty()) return positions;
  size_t start = 0;
  for (int place = 0; place < kExtraItemCount; ++place) {
    const size_t comma = text.find(L',', start);
    const std::wstring part = text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
    const long value = std::wcstol(part.c_str(), nullptr, 10);
    if (value < INT32_MAX && value > INT32_MIN) positions.push_back(static_cast<int32_t>(value));
    if (comma == std::wstring::npos) break;
    start = comma + 1;
  }
  return positions;
}

bool SeparatorCursor::Before(int32_t itemCount) {
  if (next_ >= positions_.size() || positions_[next_] != itemCount) return false;
  ++next_;
  return true;
}

std::vector<ExtraMenuLine> PlanExtraItems(const std::vector<ExtraItemSource>& sources, int32_t inkOrderId,
                                          bool inkOrderOffered, const std::wstring& separators) {
  std::vector<ExtraMenuLine> lines;
  SeparatorCursor cursor(ParseSeparatorPositions(separators));
  int32_t count = 0;
  for (const ExtraItemSource& source : sources) {
    if (!source.hasValue || source.text.empty()) continue;
    if (source.id == inkOrderId && !inkOrderOffered) continue;
    ++count;
    if (cursor.Before(count)) lines.push_back(ExtraMenuLine{true, 0, std::wstring()});
    lines.push_back(ExtraMenuLine{false, source.id, source.text});
  }
  return lines;
}

std::wstring UpperText(std::wstring text) {
  for (wchar_t& c : text) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  return text;
}

std::wstring TrimText(const std::wstring& text) {
  const size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::wstring::npos) return std::wstring();
  const size_t last = text.find_last_not_of(kWhiteSpace);
  return text.substr(first, last - first + 1);
}

bool ContainsName(const std::wstring& text, const std::wstring& name) {
  return !name.empty() && text.find(name) != std::wstring::npos;
}

std::wstring FileNameAfterLastBackslash(const std::wstring& path) {
  const size_t slash = path.rfind(L'\\');
  if (slash == std::wstring::npos) return std::wstring();
  return UpperText(path.substr(slash + 1));
}

ShellTarget SplitShellParam(const std::wstring& param) {
  ShellTarget out;
  size_t at = param.find(L'|');
  size_t argumentsFrom = at == std::wstring::npos ? at : at + 1;
  if (at == std::wstring::npos) {
    at = param.find(L'/');
    argumentsFrom = at;
  }
  if (at == std::wstring::npos) {
    out.target = TrimText(param);
    return out;
  }
  out.target = TrimText(param.substr(0, at));
  out.arguments = TrimText(param.substr(argumentsFrom));
  return out;
}

ShellTarget DriverUpdateCommand(const std::wstring& param, const std::wstring& folder) {
  std::wstring command = param;
  const size_t placeholder = command.find(L"%s");
  if (placeholder != std::wstring::npos) command.replace(placeholder, 2, folder);
  ShellTarget out;
  const size_t slash = command.find(L'/');
  if (slash == std::wstring::npos) {
    out.target = command;
    return out;
  }
  const std::wstring program = command.substr(0, slash);
  const size_t last = program.find_last_not_of(kWhiteSpace);
  out.target = last == std::wstring::npos ? std::wstring() : program.substr(0, last + 1);
  out.arguments = command.substr(slash);
  return out;
}

ProgramItem SplitProgramParam(const std::wstring& param) {
  ProgramItem item;
  if (!param.empty() && param[0] == L'"') {
    const size_t close = param.find(L'"', 1);
    if (close == std::wstring::npos) {
      item.valid = false;
      return item;
    }
    item.program = param.substr(1, close - 1);
    size_t rest = close + 1;
    if (rest < param.size() && param[rest] == L' ') {
      item.hasParameters = true;
      item.parameters = param.substr(rest + 1);
    } else if (rest < param.size()) {
      // Text glued to the closing quote belongs to no program.
      item.valid = false;
    }
    return item;
  }
  const size_t blank = param.find(L' ');
  if (blank == std::wstring::npos) {
    item.program = param;
    return item;
  }
  item.program = param.substr(0, blank);
  item.parameters = param.substr(blank + 1);
  item.hasParameters = true;
  return item;
}

std::wstring StatusCommandText(const std::wstring& printer, const std::wstring& port, const std::wstring& model,
                               bool preferences) {
  std::wstring text;
  AppendAnnounced(text, L"/P", printer);
  text += L'\n';
  AppendAnnounced(text, L"/O", port);
  text += L'\n';
  AppendAnnounced(text, L"/M", model);
  text += L'\n';
  if (preferences) text += L"/E";
  return text;
}

std::wstring ProgramCommandText(const std::wstring& parameters, const std::wstring& printer, const std::wstring& model,
                                const std::wstring& driver, const std::wstring& port) {
  std::wstring text = parameters;
  text += L'\n';
  AppendAnnounced(text, L"/P", printer);
  text += L'\n';
  AppendAnnounced(text, L"/M", model);
  text += L'\n';
  AppendAnnounced(text, L"/D", driver);
  text += L'\n';
  AppendAnnounced(text, L"/O", port);
  return text;
}

}  // namespace quillon
