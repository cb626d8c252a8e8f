// The one shape of a test of a DLL's export table: the DLL as loaded is
// compared with the .def it was linked with (its text compiled into the
// test by project_def_text in CMakeLists.txt). Every listed ordinal and name
// resolves; a name and its ordinal reach the same entry, and so do all
// names of one entry; no other ordinal from one below the smallest to one
// above the largest is exported.
#pragma once

#include <windows.h>

#include <string_view>
#include <vector>

#include "testing/harness/exports/def_exports.h"

namespace harness {

// The table of a .def text; a text that does not read fails the test.
std::vector<DefExport> DefExportsOf(std::string_view defText);

// GoogleTest expectations of `module` against `exports`.
void ExpectExportTable(HMODULE module, const std::vector<DefExport>& exports);

// The ordinal the table gives `name`; 0 (and a failed expectation) when it
// has none.
int DefOrdinal(const std::vector<DefExport>& exports, std::string_view name);

}  // namespace harness
