// Texts that cross the bidirectional library's interface, which speaks the
// system's 8-bit code page: printer names out, device IDs and names in.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pellark {

// The name in the system's 8-bit code page, in a zeroed buffer of twice the
// name's length plus one byte; false for a null name or one that cannot be
// converted.
bool ToAnsiName(const wchar_t* name, std::vector<char>& out);

// 8-bit text (system code page) of `length` bytes as UTF-16; empty for null
// or empty text and for text that does not convert.
std::wstring FromAnsiText(const char* text, size_t length);

}  // namespace pellark
