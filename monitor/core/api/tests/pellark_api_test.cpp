// The interface's export table against the library's .def: every export the
// library builds carries the ordinal and name the interface gives it, and
// the interface numbers all exports once, in table order.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "def_text/pellark.h"
#include "monitor/core/api/pellark_api.h"
#include "testing/harness/exports/def_exports.h"

namespace pellark {
namespace {

TEST(PellarkApiTest, OrdinalsNumberEveryExportOnceInTableOrder) {
  std::set<std::string> names;
  for (int i = 0; i < kExportCount; ++i) {
    SCOPED_TRACE(kExports[i].name);
    EXPECT_EQ(kExports[i].ordinal, i + 1);
    EXPECT_EQ(std::strncmp(kExports[i].name, "Pr", 2), 0);
    EXPECT_TRUE(names.insert(kExports[i].name).second);
  }
}

TEST(PellarkApiTest, DefinitionFileAgreesWithTheInterface) {
  std::vector<harness::DefExport> built;
  std::string error;
  ASSERT_TRUE(harness::ParseDefExports(def_text::pellark::kText, built, &error)) << error;
  ASSERT_FALSE(built.empty());
  for (const harness::DefExport& e : built) {
    SCOPED_TRACE(e.name);
    const ExportEntry* found = nullptr;
    for (const ExportEntry& entry : kExports) {
      if (e.name == entry.name) found = &entry;
    }
    ASSERT_NE(found, nullptr) << "not an export of the interface";
    EXPECT_EQ(int{e.ordinal}, found->ordinal);
  }
}

}  // namespace
}  // namespace pellark
