// The export table a module definition (.def) file lists: each name, the
// entry it stands for (itself, or the internal name of `Alias = Entry`) and
// its ordinal. Tests of a DLL's exports read their expectations from the
// .def the DLL was linked with, so the table is written in one place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

struct DefExport {
  std::string name;
  std::string entry;      // the function the name reaches
  uint16_t ordinal = 0;   // 0: exported by name only
};

// The EXPORTS section of `text`, in file order. False (with a line number
// and reason in `error`) for a line it does not understand, an ordinal out
// of range, or a name or ordinal listed twice.
bool ParseDefExports(std::string_view text, std::vector<DefExport>& exports, std::string* error);

// The export named `name`; null when the table has none.
const DefExport* FindDefExport(const std::vector<DefExport>& exports, std::string_view name);

}  // namespace harness
