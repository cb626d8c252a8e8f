/*
 * Turns profile values into cartridge entries and looks up a chip record's name among them.
 * GetCartridgeName searches the black list and then the colour list through FindCsicEntry, which
 * reads and decodes one key at a time. Nothing is cached, so each lookup reads the profile again.
 */
#include "monitor/core/cartridge/csic_profile.h"

#include <cwchar>

#include "monitor/core/cartridge/digit_text.h"
#include "monitor/core/status/status_services.h"
#include "monitor/resources/resource_ids.h"

namespace pellark {
namespace {

uint16_t DecimalField(const std::wstring& text) {
  uint16_t v = 0;
  return ParseDecimal16(text.data(), text.size(), v) ? v : 0;
}

// Entry numbers have two digits in their key; the walk never goes past 99.
constexpr int kMaxEntries = 100;

}  // namespace

// For example, "312C322C41" decodes to "1,2,A" and gives IC1 1, IC2 2 and the name "A". An odd
// last digit is ignored. The name may itself contain commas, since only the first two separate
// fields.
CsicFileEntry DecodeCsicEntry(const std::wstring& value, const std::wstring& atText) {
  std::wstring text;
  for (size_t i = 0; i + 1 < value.size(); i += 2) {
    const int hi = HexDigitValue(value[i]);
    const int lo = HexDigitValue(value[i + 1]);
    if (hi < 0 || lo < 0) break;
    const wchar_t c = static_cast<wchar_t>(hi * 16 + lo);
    if (c == L'@') {
      text += atText;
    } else {
      text.push_back(c);
    }
  }
  CsicFileEntry entry;
  const size_t first = text.find(L',');
  // Missing fields keep their defaults: without a comma only IC1 is set, and with one comma the
  // name stays empty.
  if (first == std::wstring::npos) {
    entry.ic1 = DecimalField(text);
    return entry;
  }
  entry.ic1 = DecimalField(text.substr(0, first));
  const size_t second = text.find(L',', first + 1);
  if (second == std::wstring::npos) {
    entry.ic2 = DecimalField(text.substr(first + 1));
    return entry;
  }
  entry.ic2 = DecimalField(text.substr(first + 1, second - first - 1));
  entry.name = text.substr(second + 1);
  return entry;
}

bool GetInfoFileCSICData(const ProfileReader& profile, const StatusTexts& texts, const std::wstring& file,
                         const std::wstring& key, CsicFileEntry& entry) {
  entry.Reset();
  std::wstring value = profile.ReadString(file, L"CSIC", key, kCsicValueChars);
  // Holds the length limit even if a reader returns more than it was asked for.
  if (value.size() > kCsicValueChars) value.resize(kCsicValueChars);
  if (value.empty()) return false;
  std::wstring atText;
  if (!texts.LoadText(IDS_CSIC_AT_SIGN, atText)) atText = L"@";
  entry = DecodeCsicEntry(value, atText);
  return true;
}

bool FindCsicEntry(const ProfileReader& profile, const StatusTexts& texts, const std::wstring& file,
                   CsicEntryKind kind, uint16_t ic1, uint16_t ic2, int& number, CsicFileEntry& entry) {
  const wchar_t* format = kind == CsicEntryKind::kBlack ? L"BLACK%02d" : L"COLOR%02d";
  for (int n = 0; n < kMaxEntries; ++n) {
    wchar_t key[16];
    std::swprintf(key, 16, format, n);
    CsicFileEntry candidate;
    // The first missing key ends the search, so entries behind a gap in the numbering are not
    // found.
    if (!GetInfoFileCSICData(profile, texts, file, key, candidate)) return false;
    // The profile writes these numbers in decimal and the chip reply in hex: "4660" here matches
    // "1234" in a reply.
    if (candidate.ic1 == ic1 && candidate.ic2 == ic2) {
      number = n;
      entry = candidate;
      return true;
    }
  }
  return false;
}

std::wstring GetCartridgeName(const ProfileReader& profile, const StatusTexts& texts, const std::wstring& file,
                              const CsicInfoRecord& record) {
  int number = 0;
  CsicFileEntry entry;
  for (CsicEntryKind kind : {CsicEntryKind::kBlack, CsicEntryKind::kColour}) {
    // The first match decides even when its name is empty; the colour list is then not searched.
    if (FindCsicEntry(profile, texts, file, kind, record.ic1, record.ic2, number, entry)) return entry.name;
  }
  return std::wstring();
}

}  // namespace pellark
