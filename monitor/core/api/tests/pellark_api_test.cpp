// The interface's export table against the library's .def: every export the
// library builds carries the ordinal and name the interface gives it, and
// the interface numbers all exports once, in table order.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "monitor/core/api/pellark_api.h"

namespace pellark {
namespace {

struct DefExport {
  std::string name;
  int ordinal;
};

// "  Name @N" lines after EXPORTS; comments start with ';'.
std::vector<DefExport> ReadDefExports(const char* path) {
  std::ifstream in(path);
  std::vector<DefExport> out;
  std::string line;
  bool inExports = false;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find(';'));
    std::istringstream words(line);
    std::string first;
    if (!(words >> first)) continue;
    if (first == "EXPORTS") {
      inExports = true;
      continue;
    }
    if (!inExports) continue;
    std::string at;
    if (!(words >> at) || at.size() < 2 || at[0] != '@') {
      ADD_FAILURE() << "export without an ordinal: " << line;
      continue;
    }
    out.push_back({first, std::stoi(at.substr(1))});
  }
  return out;
}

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
  const std::vector<DefExport> built = ReadDefExports(PELLARK_DEF_FILE);
  ASSERT_FALSE(built.empty()) << PELLARK_DEF_FILE;
  for (const DefExport& e : built) {
    SCOPED_TRACE(e.name);
    const ExportEntry* found = nullptr;
    for (const ExportEntry& entry : kExports) {
      if (e.name == entry.name) found = &entry;
    }
    ASSERT_NE(found, nullptr) << "not an export of the interface";
    EXPECT_EQ(e.ordinal, found->ordinal);
  }
}

}  // namespace
}  // namespace pellark
