/*
 * Checks a loaded DLL against its .def through GetProcAddress. DefExportsOf parses the text;
 * ExpectExportTable then resolves each listed name and ordinal, compares the addresses, and probes
 * the unlisted ordinals within and just beside the listed range. DefOrdinal looks up one ordinal
 * in the same list.
 */
#include "testing/harness/exports/export_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace harness {
namespace {

FARPROC ByOrdinal(HMODULE module, int ordinal) { return ::GetProcAddress(module, MAKEINTRESOURCEA(ordinal)); }

}  // namespace

std::vector<DefExport> DefExportsOf(std::string_view defText) {
  std::vector<DefExport> exports;
  std::string error;
  EXPECT_TRUE(ParseDefExports(defText, exports, &error)) << error;
  return exports;
}

void ExpectExportTable(HMODULE module, const std::vector<DefExport>& exports) {
  ASSERT_NE(module, nullptr);
  std::map<std::string, FARPROC> byEntry;
  std::set<int> listed;
  for (const DefExport& e : exports) {
    SCOPED_TRACE(e.name);
    FARPROC byName = ::GetProcAddress(module, e.name.c_str());
    ASSERT_NE(byName, nullptr);
    if (e.ordinal != 0) {
      listed.insert(e.ordinal);
      EXPECT_EQ(ByOrdinal(module, e.ordinal), byName);
    }
    // emplace keeps the first address found for an entry; later names of that entry are compared
    // with it.
    auto [known, added] = byEntry.emplace(e.entry, byName);
    if (!added) {
      EXPECT_EQ(known->second, byName) << "another name of " << e.entry;
    }
  }
  // Without listed ordinals there is no range, and begin and rbegin below could not be
  // dereferenced.
  if (listed.empty()) return;
  // Listed ordinals 1, 2, 7 and 9 give the range 1 to 10, where 3 to 6, 8 and 10 must be null.
  const int lowest = std::max(1, *listed.begin() - 1);
  const int highest = *listed.rbegin() + 1;
  for (int ordinal = lowest; ordinal <= highest; ++ordinal) {
    if (listed.count(ordinal)) continue;
    SCOPED_TRACE(ordinal);
    EXPECT_EQ(ByOrdinal(module, ordinal), nullptr);
  }
}

int DefOrdinal(const std::vector<DefExport>& exports, std::string_view name) {
  const DefExport* e = FindDefExport(exports, name);
  EXPECT_NE(e, nullptr) << name;
  return e ? e->ordinal : 0;
}

}  // namespace harness
