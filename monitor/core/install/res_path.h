// The user-interface resource library of a printer: the one the optional QRX
// module names when it names an existing file, else the install folder's
// "ResDll" of the profile's chosen language section.
#pragma once

#include <string>

namespace pellark {

// Whether the optional QRX module is asked first (the tray agent never asks it).
enum class ResPathLookup {
  kOptionalModuleFirst,
  kProfileOnly,
};

// 1 with the path, 0 with an empty text (also when there is no install
// folder: a library named relative to the current folder is never used).
int GetResPath(std::wstring& out, const std::wstring& driver, const std::wstring& model, const std::wstring& printer,
               ResPathLookup lookup = ResPathLookup::kOptionalModuleFirst);

}  // namespace pellark
