/*
 * Turns facts already read from the registry and the driver into display decisions, and takes
 * version strings out of raw version-resource data. For the bidirectional library, a rule chosen
 * by generation or file name first settles whether the line appears, and then the matching version
 * text is picked and perhaps joined with the base version. The functions keep no state and call
 * neither window nor registry, so a result depends on the arguments alone.
 */
#include "monitor/ui/dialogs/version/version_model.h"

#include <cwchar>
#include <cwctype>

namespace pellark {
namespace {

// Compares whole strings without regard to case, so "duoapi3.dll" matches but a name with a
// directory in front does not.
bool SameFile(const std::wstring& a, const wchar_t* b) {
  const size_t n = std::wcslen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::towupper(a[i]) != std::towupper(b[i])) return false;
  }
  return true;
}

// Whether the line is shown, and whether it stays shown without a version.
struct LineRule {
  bool shown;
  bool evenWithoutVersion;
};

LineRule DecideLine(const BidiVersionFacts& f) {
  // An agent type counts only when the driver key opened; otherwise the line follows the rule for
  // a driver without an agent.
  const bool agentWithNetwork = f.driverKeyOpened && f.agentType != 0;
  if (f.generation == 3) return {false, false};
  if (f.generation == 1 || f.generation == 2) return {true, true};
  // With an agent, the line needs both the network add-on and a base version; without one it is
  // shown even if no version was found.
  if (f.generation >= 4) return agentWithNetwork ? LineRule{f.networkAddOn, false} : LineRule{true, true};
  // Generation 0 (or an unknown negative one): by the library file.
  if (SameFile(f.libraryFile, L"DUOAPI3.DLL")) return {false, false};
  if (!SameFile(f.libraryFile, L"DUOAPI4.DLL")) return {true, true};
  return agentWithNetwork ? LineRule{f.networkAddOn, false} : LineRule{true, true};
}

}  // namespace

std::wstring VersionLineText(const std::wstring& version) { return L"Ver. " + version; }

BidiVersionLine PlanBidiVersionLine(const BidiVersionFacts& f) {
  BidiVersionLine line;
  const LineRule rule = DecideLine(f);
  if (!rule.shown || !f.infoKeyOpened) return line;
  // The base version is the one tested here, even where the text will come from version4: an agent
  // line with version4 "4.1" but no base version stays hidden.
  if (f.baseVersion.empty() && !rule.evenWithoutVersion) return line;
  line.shown = true;

  // Null stands for the base version. Generation 1, negative generations and generation 0 with any
  // other library file end up there.
  const std::wstring* part = nullptr;
  if (f.generation >= 4) {
    part = &f.version4;
  } else if (f.generation == 2) {
    part = &f.version2;
  } else if (f.generation == 0 && SameFile(f.libraryFile, L"DUOAPI4.DLL")) {
    part = &f.version4;
  } else if (f.generation == 0 && SameFile(f.libraryFile, L"DUOAPI2.DLL")) {
    part = &f.version2;
  }
  if (!part) {
    line.version = f.baseVersion;
    return line;
  }
  line.version = *part;
  // With version4 "4.10" and base "1.2" the add-on gives "4.10 / 1.2"; if version4 is empty it
  // gives "1.2". Without the add-on the part stands alone, even when empty.
  if (f.networkAddOn) {
    if (line.version.empty()) {
      line.version = f.baseVersion;
    } else if (!f.baseVersion.empty()) {
      line.version += L" / " + f.baseVersion;
    }
  }
  return line;
}

std::wstring BidiLibraryFile(bool keyOpened, const std::wstring& value) {
  return keyOpened && !value.empty() ? value : std::wstring(L"DUOAPI.DLL");
}

bool ShowsDriverProgramLine(const std::wstring& libraryFile) { return !SameFile(libraryFile, L"DUOAPI3.DLL"); }

bool ShowsLibraryPair(const std::wstring& libraryFile, bool loaded, bool hasInfoExport) {
  return SameFile(libraryFile, L"DUOAPI.DLL") && loaded && !hasInfoExport;
}

bool FirstTranslation(const void* block, size_t bytes, uint16_t& language, uint16_t& codePage) {
  if (!block || bytes < 4) return false;
  const auto* p = static_cast<const uint8_t*>(block);
  // The words are stored low byte first: the bytes 09 04 B0 04 give language 0x0409 and code page
  // 0x04B0.
  language = static_cast<uint16_t>(p[0] | (p[1] << 8));
  codePage = static_cast<uint16_t>(p[2] | (p[3] << 8));
  return true;
}

std::wstring ProductVersionQuery(uint16_t language, uint16_t codePage) {
  wchar_t query[64];
  // Both numbers must be padded to four hex digits, as the table name is always eight: 0x0409 and
  // 0x04B0 give "040904B0". The result is 39 characters, within the 64 of the buffer.
  std::swprintf(query, 64, L"\\StringFileInfo\\%04X%04X\\ProductVersion", language, codePage);
  return query;
}

std::wstring VersionStringOf(const wchar_t* text, size_t length) {
  if (!text) return std::wstring();
  size_t n = 0;
  while (n < length && text[n] != L'\0') ++n;
  return std::wstring(text, n);
}

}  // namespace pellark
