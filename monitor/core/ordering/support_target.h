// Where the support button leads: the driver's problem solver file, else
// its support address, both kept in the machine's registry per language
// (subkey "E" first, then the other subkeys in enumeration order).
#pragma once

#include <functional>
#include <string>

namespace pellark {

// The value of the subkey "E" of the machine key, else of the first subkey
// whose value `accept` takes; empty when none does. `opened` (when given)
// tells whether the key opened.
std::wstring FirstLanguageSubkeyValue(const std::wstring& keyPath, const wchar_t* value,
                                      const std::function<bool(const std::wstring&)>& accept,
                                      bool* opened = nullptr);

struct SupportTarget {
  std::wstring target;     // empty: no support target
  bool isAddress = false;  // an address rather than a file
};

// "KeyFile" of the " PSolver" key (only a file that exists counts), else
// "TSupportURL" of the " TS_URL" key.
SupportTarget FindSupportTarget(const std::wstring& driver);

}  // namespace pellark
