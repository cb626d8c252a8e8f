/*
 * Turns the bytes of a status data file into two lists and answers lookups in them as if they were
 * registry keys and values. Parse collects the key paths first and the values after them, dropping
 * entries that are malformed or meant for another system. A lookup goes from key path to tag and
 * from tag plus value name to the entry, so the tag is the only link between the lists. Parse has
 * to succeed before a lookup can find something.
 */
#include "monitor/core/datafile/dat_file.h"

#include "monitor/core/datafile/dat_text.h"

namespace pellark {
namespace {

// Each byte of the file is one character.
std::wstring Widen(const std::string& bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  // The step through unsigned char keeps bytes from 0x80 up positive: 0xE4 becomes 0x00E4, where a
  // signed char would be sign-extended to 0xFFE4.
  for (char c : bytes) out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  return out;
}

// Folds a to z only; accented letters compare by exact value.
wchar_t FoldAscii(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

bool EqualsNoCaseWide(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

const char kHklmPrefix[] = "HKEY_LOCAL_MACHINE\\";

bool ParseRegPath(const std::string& value, RegPathEntry& out) {
  std::string tag = DatField(value, 0);
  std::string path = UnquoteDat(DatField(value, 1));
  // The prefix is matched in capitals and may stand anywhere in the field; text before it is
  // dropped.
  size_t at = path.find(kHklmPrefix);
  if (at == std::string::npos) return false;
  // sizeof counts the terminating zero, so 20 - 1 skips the 19 characters of the prefix.
  path = path.substr(at + sizeof(kHklmPrefix) - 1);
  if (tag.empty() || path.empty()) return false;
  out.tag = Widen(tag);
  out.keyPath = Widen(path);
  return true;
}

// The combined form: the placeholder in capitals, "+" right behind it and a
// quoted text right behind that.
bool ExpandCombined(const std::string& field, const char* placeholder, const std::wstring& directory,
                    std::wstring& out) {
  size_t at = field.find(placeholder);
  if (at == std::string::npos) return false;
  // For DRIVERDIR at position 0 the "+" must be at index 9 and the quoted text must start at 10.
  size_t plus = at + std::char_traits<char>::length(placeholder);
  if (plus >= field.size() || field[plus] != '+') return false;
  std::string rest = field.substr(plus + 1);
  if (!IsQuotedDat(rest)) return false;
  // No separator is inserted, so the quoted text has to bring its own leading backslash.
  out = directory + Widen(TrimDat(UnquoteDat(rest)));
  return true;
}

// The data field of a REGENTER entry; false when a text form yields nothing.
bool ParseData(const std::string& field, const DatEnvironment& env, RegEnterEntry& out) {
  std::string upper = UpperAscii(field);
  bool hasDriverDir = upper.find("DRIVERDIR") != std::string::npos;
  bool hasSystemDir = upper.find("SYSTEMDIR") != std::string::npos;
  // A field without placeholder or quotes is a number. A lone quote character is kept out of the
  // number branch and handled as text.
  if (!hasDriverDir && !hasSystemDir && !IsQuotedDat(field) && !(field.size() == 1 && field[0] == '"')) {
    out.type = kDatTypeNumber;
    out.number = ParseDatNumber(field);
    return true;
  }
  out.type = kDatTypeString;
  std::wstring text;
  if (upper == "DRIVERDIR") {
    text = env.driverDirectory;
  } else if (upper == "SYSTEMDIR") {
    text = env.systemDirectory;
  } else if (hasDriverDir || hasSystemDir) {
    // SYSTEMDIR gets its turn only if the field holds no DRIVERDIR in capitals; a malformed
    // DRIVERDIR form rejects the entry.
    if (!ExpandCombined(field, "DRIVERDIR", env.driverDirectory, text) &&
        !(field.find("DRIVERDIR") == std::string::npos &&
          ExpandCombined(field, "SYSTEMDIR", env.systemDirectory, text))) {
      return false;
    }
  } else {
    text = Widen(UnquoteDat(field));
  }
  // Also drops a bare SYSTEMDIR when the environment has no system directory.
  if (text.empty()) return false;
  out.text = std::move(text);
  return true;
}

// Fields are tag, value name, data, then any number of OS tags up to the first empty field. One
// fitting tag is enough, and an entry without OS tags fits every system. On failure `out` may be
// partly filled, so the caller must discard it.
bool ParseRegEnter(const std::string& value, const DatEnvironment& env, RegEnterEntry& out) {
  std::string tag = DatField(value, 0);
  if (tag.empty()) return false;
  std::string name = UnquoteDat(DatField(value, 1));
  if (name.empty()) return false;
  if (!ParseData(DatField(value, 2), env, out)) return false;
  bool anyTag = false;
  bool fits = false;
  for (size_t i = 3;; ++i) {
    std::string osTag = DatField(value, i);
    if (osTag.empty()) break;
    anyTag = true;
    if (OsTagFits(osTag, env.os)) fits = true;
  }
  if (anyTag && !fits) return false;
  out.tag = Widen(tag);
  out.valueName = Widen(name);
  return true;
}

}  // namespace

bool OsTagFits(const std::string& tag, const OsVersion& os) {
  std::string t = UpperAscii(tag);
  bool nt = os.platformId == kPlatformNt;
  if (t == "ALL" || t == "BUILD32") return true;
  if (t == "WIN9X") return os.platformId == kPlatformWindows9x;
  if (t == "WINNT") return nt;
  if (t == "WINNT40") return nt && os.major == 4;
  if (t == "WIN2000") return nt && os.major >= 5;
  // Version 5.0 fails here while 5.1 and 6.0 pass; WIN2000 above accepts all three.
  if (t == "WIN2KLATER") return nt && ((os.major == 5 && os.minor >= 1) || os.major >= 6);
  return false;  // BUILD64 and every unknown tag
}

void DatFile::Clear() {
  regPaths_.clear();
  regEnters_.clear();
}

int DatFile::Parse(const uint8_t* data, size_t size, const DatEnvironment& env) {
  Clear();
  const char* text = reinterpret_cast<const char*>(data);
  std::vector<DatEntryLine> install = ReadSectionEntries(text, data ? size : 0, "Install");
  // Paths get a pass of their own, so a REGENTER line may stand before the REGPATH lines in the
  // section.
  for (const DatEntryLine& line : install) {
    if (!EqualsNoCaseAscii(line.key, "REGPATH")) continue;
    RegPathEntry entry;
    if (ParseRegPath(line.value, entry)) regPaths_.push_back(std::move(entry));
  }
  if (!regPaths_.empty() && !env.driverDirectory.empty()) {
    for (const DatEntryLine& line : install) {
      if (!EqualsNoCaseAscii(line.key, "REGENTER")) continue;
      RegEnterEntry entry;
      if (!ParseRegEnter(line.value, env, entry)) continue;
      // A later entry for the same value replaces the one directly before it,
      // so an entry for some systems overrides the one for all before it.
      if (!regEnters_.empty() && regEnters_.back().tag == entry.tag && regEnters_.back().valueName == entry.valueName) {
        regEnters_.pop_back();
      }
      regEnters_.push_back(std::move(entry));
    }
  }
  // One list without the other can answer no lookup, so a half-filled result is emptied as well.
  if (regPaths_.empty() || regEnters_.empty()) {
    Clear();
    return 0;
  }
  return 1;
}

// The first path that matches decides the tag, and the first entry with that tag and name wins.
// The result points into regEnters_ and is valid only until the next Parse.
const RegEnterEntry* DatFile::Find(const std::wstring& keyPath, const std::wstring& valueName) const {
  const RegPathEntry* path = nullptr;
  for (const RegPathEntry& p : regPaths_) {
    if (EqualsNoCaseWide(p.keyPath, keyPath)) {
      path = &p;
      break;
    }
  }
  if (!path) return nullptr;
  for (const RegEnterEntry& e : regEnters_) {
    if (EqualsNoCaseWide(e.tag, path->tag) && EqualsNoCaseWide(e.valueName, valueName)) return &e;
  }
  return nullptr;
}

bool DatFile::FindString(const std::wstring& keyPath, const std::wstring& valueName, std::wstring& out) const {
  out.clear();
  const RegEnterEntry* e = Find(keyPath, valueName);
  if (!e || e->type != kDatTypeString) return false;
  out = e->text;
  return true;
}

int32_t DatFile::FindNumber(const std::wstring& keyPath, const std::wstring& valueName) const {
  const RegEnterEntry* e = Find(keyPath, valueName);
  // A stored -1 would look the same to the caller as no match.
  if (!e || e->type != kDatTypeNumber) return -1;
  return e->number;
}

}  // namespace pellark
