/*
 * Tests the .def parser on short texts held in the code. One test compares a mixed section with a
 * table of expected rows, one covers texts that list nothing, and one pairs each malformed text
 * with its exact error message. FindDefExport is tried on the first test's result.
 */
#include "testing/harness/exports/def_exports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace harness {
namespace {

TEST(DefExportsTest, ReadsNamesAliasesAndOrdinals) {
  // Mixes LF and CRLF endings, uneven spacing, a trailing comment, an alias, a name without an
  // ordinal and a NONAME keyword, which is accepted but not recorded.
  const char* text =
      "; a comment\n"
      "LIBRARY sample.dll\n"
      "EXPORTS\n"
      "  First @1\n"
      "  Second   @2 ; trailing comment\r\n"
      "  A_First = First @9\n"
      "  Bare\n"
      "  Hidden @7 NONAME\n";
  std::vector<DefExport> exports;
  std::string error;
  ASSERT_TRUE(ParseDefExports(text, exports, &error)) << error;
  // Must stop the test on a mismatch: the loop below indexes the five rows by the parsed size.
  ASSERT_EQ(exports.size(), 5u);
  struct Row {
    const char* name;
    const char* entry;
    uint16_t ordinal;
  } rows[] = {{"First", "First", 1}, {"Second", "Second", 2}, {"A_First", "First", 9}, {"Bare", "Bare", 0},
              {"Hidden", "Hidden", 7}};
  for (size_t i = 0; i < exports.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(exports[i].name, rows[i].name);
    EXPECT_EQ(exports[i].entry, rows[i].entry);
    EXPECT_EQ(exports[i].ordinal, rows[i].ordinal);
  }
  ASSERT_NE(FindDefExport(exports, "A_First"), nullptr);
  EXPECT_EQ(FindDefExport(exports, "A_First")->ordinal, 9);
  EXPECT_EQ(FindDefExport(exports, "Missing"), nullptr);
}

TEST(DefExportsTest, AnEmptySectionListsNothing) {
  // The stale entry shows that the parser clears its output even when it finds nothing; the null
  // error pointer is allowed.
  std::vector<DefExport> exports = {{"stale", "stale", 1}};
  EXPECT_TRUE(ParseDefExports("LIBRARY x\n; only classes\nEXPORTS\n", exports, nullptr));
  EXPECT_TRUE(exports.empty());
  EXPECT_TRUE(ParseDefExports("", exports, nullptr));
  EXPECT_TRUE(exports.empty());
}

TEST(DefExportsTest, RefusesWhatItDoesNotUnderstand) {
  struct Row {
    const char* text;
    const char* error;
  } rows[] = {
      {"EXPORTS\n  A @0\n", "line 2: bad ordinal"},
      {"EXPORTS\n  A @65536\n", "line 2: bad ordinal"},
      {"EXPORTS\n  A @1x\n", "line 2: bad ordinal"},
      {"EXPORTS\n  A @\n", "line 2: bad ordinal"},
      {"EXPORTS\n  A =\n", "line 2: no entry after '='"},
      {"EXPORTS\n  A @1 extra\n", "line 2: unexpected word"},
      {"EXPORTS\n  A @1\n  A @2\n", "line 3: name listed twice"},
      {"EXPORTS\n  A @1\n  B @1\n", "line 3: ordinal listed twice"},
      {"EXPORTS\n  = B @1\n", "line 2: no name"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    std::vector<DefExport> exports;
    std::string error;
    EXPECT_FALSE(ParseDefExports(r.text, exports, &error));
    EXPECT_EQ(error, r.error);
  }
}

}  // namespace
}  // namespace harness
