// The known cartridges of a model: the [CSIC] section of its profile lists
// them under "BLACK%02d" and "COLOR%02d" (numbered from 00 without gaps),
// each value a text of hex digit pairs that decodes to "IC1,IC2,name".
#pragma once

#include <cstdint>
#include <string>

#include "monitor/core/cartridge/csic_record.h"

namespace pellark {

class StatusTexts;

// Reading one value of an INI file (GetPrivateProfileStringW under
// Windows): empty when the key is missing; never longer than `maxChars`.
class ProfileReader {
 public:
  virtual ~ProfileReader() = default;
  virtual std::wstring ReadString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                                  size_t maxChars) const = 0;
};

struct CsicFileEntry {
  uint16_t ic1 = 0;
  uint16_t ic2 = 0;
  std::wstring name;

  void Reset() { *this = CsicFileEntry(); }
};

// The longest profile value read (a 260-character buffer).
constexpr size_t kCsicValueChars = 259;

// Decodes an entry's value: each hex pair is one character, 0x40 ('@')
// becoming `atText`; decoding stops at the first pair that is not hex. The
// three comma-separated fields give IC1 and IC2 (decimal; a field that is
// not a 16-bit decimal number gives 0) and the name (the rest of the text).
CsicFileEntry DecodeCsicEntry(const std::wstring& value, const std::wstring& atText);

// One entry of the profile's [CSIC] section: false (and a reset entry) when
// the key has no value. '@' stands for text IDS_CSIC_AT_SIGN of `texts`
// (kept as '@' when that text is missing).
bool GetInfoFileCSICData(const ProfileReader& profile, const StatusTexts& texts, const std::wstring& file,
                         const std::wstring& key, CsicFileEntry& entry);

enum class CsicEntryKind { kBlack, kColour };

// Walks "BLACK%02d" or "COLOR%02d" from 00 until an entry is missing or
// its IC1 and IC2 equal the given ones: true with the entry and its number
// on a match.
bool FindCsicEntry(const ProfileReader& profile, const StatusTexts& texts, const std::wstring& file,
                   CsicEntryKind kind, uint16_t ic1, uint16_t ic2, int& number, CsicFileEntry& entry);

// The cartridge name of a chip record: the first "BLACK%02d" entry with the
// record's IC1 and IC2, else the first such "COLOR%02d" entry; empty when
// neither matches.
std::wstring GetCartridgeName(const ProfileReader& profile, const StatusTexts& texts, const std::wstring& file,
                              const CsicInfoRecord& record);

}  // namespace pellark
