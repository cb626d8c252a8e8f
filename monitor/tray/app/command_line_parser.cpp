#include "monitor/tray/app/command_line_parser.h"

namespace quillon {

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Characters that end a switch name.
bool EndsName(wchar_t c) {
  return IsDigit(c) || c == L'\t' || c == L'\n' || c == L'\r' || c == L' ' || c == L'"' || c == L'/';
}

// Characters that end the scan for a value length.
bool EndsLengthScan(wchar_t c) { return c == L'\n' || c == L'"' || c == L'/'; }

// The first double quote at or after `from`, or npos.
size_t FindQuote(const std::wstring& text, size_t from) {
  return from < text.size() ? text.find(L'"', from) : std::wstring::npos;
}

// The length of a value without announced length: the characters between
// the first double quote at or after `cursor` and the next one (or a line
// feed, or the end); 0 when a "/" comes before any quote.
size_t QuotedLength(const std::wstring& text, size_t cursor) {
  size_t i = cursor;
  while (i < text.size() && text[i] != L'"') {
    if (text[i] == L'/') return 0;
    ++i;
  }
  if (i >= text.size()) return 0;
  size_t count = 0;
  for (++i; i < text.size() && text[i] != L'"' && text[i] != L'\n'; ++i) ++count;
  return count;
}

struct TokenFrame {
  size_t nameBegin = 0;
  size_t nameEnd = 0;
  size_t cursor = 0;  // last character before the one that stopped the length scan
  size_t length = 0;  // announced value length, 0 when none
};

// Reads the value of a token: the `length` characters after the first
// double quote at or after the cursor. A length the buffer cannot hold is
// refused whatever follows. The value must lie inside the text wherever it
// starts; one that would run past the end is empty, as a value that the
// announced length carries to the end of the text is.
int ReadValue(const std::wstring& text, const TokenFrame& frame, size_t length, std::wstring& value) {
  value.clear();
  if (length == 0) return 0;
  if (length >= kTokenBufferChars) return -1;
  if (frame.cursor + length + 1 >= text.size()) return static_cast<int>(length);
  const size_t quote = FindQuote(text, frame.cursor);
  if (quote == std::wstring::npos) return -1;
  if (length > text.size() - quote - 1) return static_cast<int>(length);
  value.assign(text, quote + 1, length);
  return static_cast<int>(length);
}

}  // namespace

void CCommandLineParser::ForEachToken(
    const std::function<bool(int result, const std::wstring& name, const std::wstring& value)>& visit) const {
  const std::wstring& text = text_;
  const size_t n = text.size();
  bool outside = true;
  size_t lastLength = 0;  // the value length of the last token read
  size_t i = 0;
  while (i < n) {
    const wchar_t c = text[i];
    if (c == L'/' && outside) {
      TokenFrame frame;
      frame.nameBegin = i + 1;
      frame.nameEnd = frame.nameBegin;
      while (frame.nameEnd < n && !EndsName(text[frame.nameEnd])) ++frame.nameEnd;
      size_t scan = frame.nameEnd;
      size_t length = 0;
      while (scan < n && !EndsLengthScan(text[scan])) {
        if (IsDigit(text[scan])) {
          length = length * 10 + static_cast<size_t>(text[scan] - L'0');
          if (length > kAnnouncedLengthCap) length = kAnnouncedLengthCap;
        }
        ++scan;
      }
      frame.cursor = scan > frame.nameEnd ? scan - 1 : frame.nameEnd;
      frame.length = length;
      lastLength = length;

      std::wstring name;
      std::wstring value;
      int result = -1;
      const size_t nameLength = frame.nameEnd - frame.nameBegin;
      size_t valueLength = length;
      if (valueLength == 0) valueLength = QuotedLength(text, frame.cursor);
      result = ReadValue(text, frame, valueLength, value);
      if (result >= 0 && nameLength < kTokenBufferChars) {
        name.assign(text, frame.nameBegin, nameLength);
      } else {
        result = -1;
        value.clear();
      }
      if (!visit(result, name, value)) return;

      if (length == 0) {
        if (frame.cursor < n && text[frame.cursor] == L'"') outside = !outside;
        i = frame.cursor + 1;
      } else {
        i = frame.cursor + length + 2;
      }
      continue;
    }
    if (lastLength == 0 && c == L'"') outside = !outside;
    ++i;
  }
}

int CCommandLineParser::GetToken(int index, std::wstring& name, std::wstring& value) const {
  name.clear();
  value.clear();
  if (index < 0) return -1;
  int seen = 0;
  int found = -1;
  ForEachToken([&](int result, const std::wstring& tokenName, const std::wstring& tokenValue) {
    if (seen++ != index) return true;
    found = result;
    if (result >= 0) {
      name = tokenName;
      value = tokenValue;
    }
    return false;
  });
  return found;
}

}  // namespace quillon
