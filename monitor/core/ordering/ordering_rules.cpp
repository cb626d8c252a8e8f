/*
 * Decides on texts and sizes alone, without touching the system. Modes and address schemes are
 * folded to upper case before comparing, while command lines and address copies keep the caller's
 * spelling.
 */
#include "monitor/core/ordering/ordering_rules.h"

#include <cstring>
#include <cwctype>
#include <limits>

#include "monitor/core/launch/launch_params.h"

namespace pellark {
namespace {

std::wstring Upper(const std::wstring& text) {
  std::wstring out = text;
  for (wchar_t& c : out) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
  return out;
}

}  // namespace

int OrderTypeFromMode(const std::wstring& mode) {
  struct Row {
    const wchar_t* text;
    int type;
  };
  static const Row kRows[] = {{L"MENU", 3}, {L"AUTO20", 4}, {L"AUTO10", 5}, {L"AUTO05", 6}, {L"AUTO00", 7}};
  const std::wstring upper = Upper(mode);
  // The whole text must match: "auto20" gives 4, but "AUTO20" with a trailing space gives 0.
  for (const Row& row : kRows) {
    if (upper == row.text) return row.type;
  }
  return 0;
}

bool IsWebAddress(const std::wstring& url) {
  const std::wstring upper = Upper(url);
  for (const wchar_t* scheme : {L"HTTP://", L"HTTPS://"}) {
    const size_t n = std::wcslen(scheme);
    if (upper.size() > n && upper.compare(0, n, scheme) == 0) return true;
  }
  return false;
}

bool BuildSameDriversCommandLine(const std::wstring& program, bool smart, const SameDriversTarget& target,
                                 std::wstring& commandLine) {
  // Cleared first, so a refusal leaves the caller with an empty command line rather than an old
  // one.
  commandLine.clear();
  std::wstring p, mode, printer, port, driver, model;
  if (program.empty() || !QuoteCommandArgument(program, p) || !QuoteCommandArgument(target.mode, mode) || !QuoteCommandArgument(target.printer, printer) ||
      !QuoteCommandArgument(target.port, port) || !QuoteCommandArgument(target.driver, driver) || !QuoteCommandArgument(target.model, model)) {
    return false;
  }
  // The port follows "/O" without a space, unlike the values of the other switches.
  commandLine = p + (smart ? L" /ASMRT" : L" /A") + L" /T " + mode + L" /P " + printer + L" /O" + port + L" /D " +
                driver + L" /M " + model;
  return true;
}

int CopyUrlToCaller(const std::wstring& url, int32_t* sizeBytes, wchar_t* buffer) {
  if (!sizeBytes) return 1;
  // Counted in 64 bits so the sum cannot wrap before the int32 test. "abc" needs (3 + 1) * 2 = 8
  // bytes; a caller offering 6 gets 2, with 8 written back. A return of 1 leaves the caller's size
  // unchanged.
  const uint64_t needed = (static_cast<uint64_t>(url.size()) + 1) * sizeof(char16_t);
  if (needed > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return 1;
  // Signed, so a negative size from the caller compares as too small instead of as a huge buffer.
  const int64_t room = buffer ? *sizeBytes : 0;
  int result = 2;
  if (room >= static_cast<int64_t>(needed)) {
    std::memcpy(buffer, url.c_str(), (url.size() + 1) * sizeof(wchar_t));
    result = 0;
  }
  *sizeBytes = static_cast<int32_t>(needed);
  return result;
}

}  // namespace pellark
