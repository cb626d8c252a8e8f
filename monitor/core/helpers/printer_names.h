// Text rules on printer names and device IDs that the exports share.
// Platform-free.
#pragma once

#include <cstddef>
#include <string>

namespace pellark {

// A friendly name as installers pass it ("Printer A ,USB001"): the text
// before the first comma, with one trailing blank or control character
// dropped. An empty text gives an empty name.
std::wstring SplitFriendlyName(const std::wstring& source);

// The same into a caller's buffer of `destChars` characters (terminator
// included): 1 copied; 0 for a null pointer or a buffer the name does not
// fit (the buffer then holds an empty text when it has room for one).
int SplitPrinterFriendlyName(const wchar_t* source, wchar_t* dest, size_t destChars);

// Every backslash of the text replaced by a slash (names of kernel objects
// and registry keys made from printer names).
std::wstring ReplaceBackslashes(const std::wstring& text);

enum class ModelMatch {
  kNoModel,  // the device ID names no model
  kSame,     // its model is the given one, case aside
  kOther,
};

// The device ID's "MDL:" field against `model`, without regard to case.
ModelMatch MatchDeviceModel(const std::wstring& deviceId, const std::wstring& model);

}  // namespace pellark
