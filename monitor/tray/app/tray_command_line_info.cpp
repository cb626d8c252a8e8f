/*
 * Turns switch text into the fields of CTrayCommandLineInfo. ParseTokens walks the current text
 * through ForEachToken and hands each name and value to ParseSwitch, which looks the name up in a
 * table of texts, then a table of flags, then tries /EF and /HWND. Nothing here resets a field, so
 * parsing a second text adds to the first and overwrites only what it names again. CommandFileText
 * supplies such a text from the raw bytes of a command file.
 */
#include "monitor/tray/app/tray_command_line_info.h"

#include <cwchar>

#include "common/byte_reader.h"

namespace quillon {

namespace {

// Switch names are compared as the runtime's case-blind compare does in the
// "C" locale: ASCII letters fold, everything else compares as it stands.
wchar_t FoldAscii(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// Both strings have to end at the same place, so a shared beginning is not enough: RP against R
// leaves the loop at index 1, where the listed name has ended but the other has not, and the
// result is false.
bool SameName(const std::wstring& name, const wchar_t* listed) {
  size_t i = 0;
  for (; i < name.size() && listed[i]; ++i) {
    if (FoldAscii(name[i]) != FoldAscii(listed[i])) return false;
  }
  return i == name.size() && listed[i] == L'\0';
}

// wcstol in base 10 without the locale: optional blanks and sign, then
// digits; clamped to the 32-bit range.
int32_t DecimalNumber(const std::wstring& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == L' ' || text[i] == L'\t' || text[i] == L'\n' || text[i] == L'\r' ||
                             text[i] == L'\v' || text[i] == L'\f')) {
    ++i;
  }
  bool negative = false;
  // At most one sign is consumed. Without a digit after it the loop below does not run and the
  // result is 0.
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    value = value * 10 + (text[i] - L'0');
    // Clamping inside the loop keeps the 64-bit value from overflowing on a long run of digits.
    // The limit is one above INT32_MAX so that -2147483648 can still be reached. For 99999999999
    // the value is held at 2147483648 from the tenth digit on and comes back as 2147483647.
    if (value > INT32_MAX + int64_t{1}) value = INT32_MAX + int64_t{1};
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

}  // namespace

// The first match ends the search, and no name is listed twice. A new text or flag switch needs
// only a field and a row in its table.
void CTrayCommandLineInfo::ParseSwitch(const std::wstring& name, const std::wstring& value) {
  if (name.size() > kMaxSwitchNameChars) return;
  struct TextSwitch {
    const wchar_t* name;
    std::wstring CTrayCommandLineInfo::*field;
  };
  static const TextSwitch kTexts[] = {
      {L"P", &CTrayCommandLineInfo::m_szPrinterName}, {L"D", &CTrayCommandLineInfo::m_szDriverName},
      {L"O", &CTrayCommandLineInfo::m_szPortName},    {L"M", &CTrayCommandLineInfo::m_szModelID},
      {L"FU", &CTrayCommandLineInfo::m_szCommandFile}, {L"J", &CTrayCommandLineInfo::m_szJob},
      {L"NVM", &CTrayCommandLineInfo::m_szNvm},       {L"T", &CTrayCommandLineInfo::m_szT},
      {L"L", &CTrayCommandLineInfo::m_szL},           {L"N", &CTrayCommandLineInfo::m_szN},
      {L"IC", &CTrayCommandLineInfo::m_szIC},         {L"CN", &CTrayCommandLineInfo::m_szCN},
      {L"TC", &CTrayCommandLineInfo::m_szTC},         {L"X", &CTrayCommandLineInfo::m_szX},
      {L"PS", &CTrayCommandLineInfo::m_szPS},         {L"RP", &CTrayCommandLineInfo::m_szRP},
  };
  struct FlagSwitch {
    const wchar_t* name;
    int32_t CTrayCommandLineInfo::*field;
  };
  static const FlagSwitch kFlags[] = {
      {L"R", &CTrayCommandLineInfo::m_fRemove},  {L"I", &CTrayCommandLineInfo::m_fIconInstall},
      {L"S", &CTrayCommandLineInfo::m_fS},       {L"U", &CTrayCommandLineInfo::m_fU},
      {L"C", &CTrayCommandLineInfo::m_fC},       {L"E", &CTrayCommandLineInfo::m_fE},
      {L"SPL", &CTrayCommandLineInfo::m_fSPL},   {L"DP", &CTrayCommandLineInfo::m_fDP},
      {L"A", &CTrayCommandLineInfo::m_fA},       {L"ASMRT", &CTrayCommandLineInfo::m_fASMRT},
      {L"PPOP", &CTrayCommandLineInfo::m_fPPOP}, {L"BSR", &CTrayCommandLineInfo::m_fBSR},
      {L"TD", &CTrayCommandLineInfo::m_fTD},
  };
  for (const TextSwitch& s : kTexts) {
    if (SameName(name, s.name)) {
      // The last occurrence wins, and an empty value replaces an earlier text.
      this->*s.field = value;
      return;
    }
  }
  for (const FlagSwitch& s : kFlags) {
    if (SameName(name, s.name)) {
      // The value is not looked at, so /R "0" sets the flag too, and no switch can clear it again.
      this->*s.field = 1;
      return;
    }
  }
  if (SameName(name, L"EF")) {
    if (SameName(value, L"HKCU")) m_IconFrom = kIconFromCurrentUser;
    if (SameName(value, L"HKLM")) m_IconFrom = kIconFromAllUsers;
    return;
  }
  if (SameName(name, L"HWND")) m_hWnd = DecimalNumber(value);
}

bool CTrayCommandLineInfo::ParseTokens() {
  bool commandFile = false;
  ForEachToken([&](int result, const std::wstring& name, const std::wstring& value) {
    // Returning false ends the walk; the switches stored before this token keep their effect.
    if (result == -1) return false;
    ParseSwitch(name, value);
    // Kept apart from m_szCommandFile, which may still hold the name from an earlier text. Only
    // the current text decides the answer, otherwise Parse would go round again on a file that
    // names no other.
    if (name.size() <= kMaxSwitchNameChars && SameName(name, L"FU")) commandFile = true;
    return true;
  });
  return commandFile;
}

std::wstring CommandFileText(const uint8_t* data, size_t size) {
  const std::u16string text = common::Utf16LeText(data, size);
  // Copies unit by unit, so a surrogate pair stays two elements even where wchar_t is wider than
  // 16 bits.
  return std::wstring(text.begin(), text.end());
}

}  // namespace quillon
