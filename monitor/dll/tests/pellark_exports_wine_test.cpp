// pellark.dll's export table as outside programs see it, against the .def
// it was linked with: names and ordinals reach the same entries, and no
// ordinal the table does not list is exported.
#include <windows.h>

#include <gtest/gtest.h>

#include "common/win32/unique_handle.h"
#include "def_text/pellark.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/exports/export_table.h"

namespace {

TEST(PellarkDll, OrdinalsAndNamesReachTheSameEntries) {
  common::UniqueModule dll(::LoadLibraryW((fixtures::ProgramFolder() + L"pellark.dll").c_str()));
  ASSERT_TRUE(dll) << ::GetLastError();
  harness::ExpectExportTable(dll.get(), harness::DefExportsOf(def_text::pellark::kText));
}

}  // namespace
