// The text rules of the status data file: lines, comments, sections, entries
// and the comma-separated fields of an entry's value. The file is 7-bit text
// read as bytes; every function here works on byte strings and never looks
// past the bytes it was given.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pellark {

// One "key = value" line of a section, both sides trimmed and non-empty.
struct DatEntryLine {
  std::string key;
  std::string value;
};

// True for space, tab, CR, LF, VT and FF.
bool IsDatSpace(char c);
std::string TrimDat(const std::string& text);
std::string UpperAscii(std::string text);
bool EqualsNoCaseAscii(const std::string& a, const std::string& b);

// The entries of the first section called `name` (compared without case),
// in file order. Empty when the file has no such section.
std::vector<DatEntryLine> ReadSectionEntries(const char* data, size_t size, const std::string& name);

// Field `index` of an entry value: cut at commas (a field that starts with a
// double quote runs to the first comma after its closing quote), doubled
// quotes collapsed, then trimmed. A field beyond the last one is empty.
std::string DatField(const std::string& value, size_t index);

// The text between the quotes of a field that begins and ends with a double
// quote and is at least two characters long; anything else gives "".
std::string UnquoteDat(const std::string& field);
bool IsQuotedDat(const std::string& field);

// A number as the data field writes it: optional sign, "0x"/"0X" for
// hexadecimal, else decimal (a leading 0 is not octal); digits stop at the
// first character that is not one of the base; out-of-range values give the
// nearest 32-bit limit.
int32_t ParseDatNumber(const std::string& field);

}  // namespace pellark
