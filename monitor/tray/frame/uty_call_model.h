// What a utility item of the tray menu names: the maker's utility library
// and one of its maintenance entries by number. Platform-free.
#pragma once

#include <cstdint>
#include <string>

namespace quillon {

// A utility item's value: the library path before " /U" (as written) and the
// decimal number after it. False when " /U" is missing.
bool ParseUtilityParam(const std::wstring& param, std::wstring& library, int32_t& id);

// The utility library's entries by utility id: the 8-bit export name, and
// whether the agent calls it (with the log texts around the call). Null for
// an id that is not in the table.
struct UtilityExport {
  int32_t id;
  const char* name;
  bool called;
  const wchar_t* enterText;
  const wchar_t* exitText;
};
const UtilityExport* FindUtilityExport(int32_t id);

}  // namespace quillon
