// The caller's "CW:" record list and rank text: the forms taken, and every
// break of the form refused (the rank route is then not taken).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/halftone/icdata/cw_records.h"
#include "render/halftone/icdata/tests/rank_record_fixture.h"

namespace dithra {
namespace {

using Bytes = std::vector<uint8_t>;

// Wraps the values as one record: the prefix, the key at index 3, the values from index 4 and 0xFE
// as the closing byte. With no values the 0xFE itself lands at index 4.
Bytes Record(uint8_t key, const Bytes& values) {
  Bytes out = {'C', 'W', ':', key};
  out.insert(out.end(), values.begin(), values.end());
  out.push_back(0xFE);
  return out;
}

// The end byte is a parameter so that a case can put something else where the reader expects
// either another record or the closing 0xFF.
Bytes List(const std::vector<Bytes>& records, uint8_t end = 0xFF) {
  Bytes out;
  for (const Bytes& r : records) out.insert(out.end(), r.begin(), r.end());
  out.push_back(end);
  return out;
}

// Every record in an accepted case carries the same values, so checking the last stored row
// against the first record in the list is enough. Refused cases expect zero in both counts.
TEST(CwRecords, TakesOneToFourRecordsOfOneKeyAndLength) {
  const Bytes values = {1, 2, 3, 127};
  struct Case {
    const char* name;
    Bytes list;
    uint32_t result, records, count;
  } cases[] = {
      {"one record", List({Record('K', values)}), 1, 1, 4},
      {"four records", List({Record('K', values), Record('K', values), Record('K', values), Record('K', values)}), 1, 4, 4},
      {"a record of no values", List({Record('K', {})}), 1, 1, 0},
      {"a record of 20 values", List({Record('K', Bytes(20, 50))}), 1, 1, 20},
      {"five records", List({Record('K', values), Record('K', values), Record('K', values), Record('K', values),
                             Record('K', values)}), 0, 0, 0},
      {"21 values", List({Record('K', Bytes(21, 50))}), 0, 0, 0},
      {"a value of 128", List({Record('K', {1, 128})}), 0, 0, 0},
      {"keys differ", List({Record('K', values), Record('L', values)}), 0, 0, 0},
      {"lengths differ", List({Record('K', values), Record('K', {1, 2, 3})}), 0, 0, 0},
      {"a byte other than C or FF after a record", List({Record('K', values)}, 'X'), 0, 0, 0},
      {"wrong prefix", List({Bytes{'C', 'X', ':', 'K', 1, 0xFE}}), 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dithra_test::RankRecord r;
    // The fixture starts with two records of eight values. Clearing both counts first makes the
    // zeros expected of a refused list mean that the parser left no count behind.
    r.cal->cwValueCount = r.cal->cwRecordCount = 0;
    EXPECT_EQ(ParseCwRecords(c.list.data(), *r.cal), c.result);
    EXPECT_EQ(r.cal->cwRecordCount, c.records);
    EXPECT_EQ(r.cal->cwValueCount, c.count);
    if (c.result) {
      EXPECT_EQ(r.cal->cwKey, 'K');
      // A record of no values has its 0xFE at list[4], which is not a value to compare.
      if (c.count > 0) {
        EXPECT_EQ(r.cal->cwValues[c.records - 1][0], c.list[4]);
      }
    }
  }
  // A fresh record, since the loop's records are gone; a null list and a separation without the
  // item both answer 0.
  dithra_test::RankRecord r;
  EXPECT_EQ(ParseCwRecords(nullptr, *r.cal), 0u);
  EXPECT_EQ(ReadCwRecords(*r.sep, *r.cal), 0u);  // no item 512
}

TEST(CwRecords, RankTextReplacesTheStartOfTheNominalText) {
  dithra_test::RankRecord r;
  // Having no rank text is not a failure: the call answers 1 and the fixture's "22222" stays.
  ASSERT_EQ(ReadRankText(*r.sep, *r.cal), 1u);  // no list, no item
  EXPECT_EQ(std::string(reinterpret_cast<char*>(r.cal->rankText), 5), "22222");

  struct Case {
    const char* name;
    // The first byte gives the number of characters that follow it. Three characters "123" laid
    // over "22222" leave "12322".
    Bytes item;
    uint32_t result;
    std::string text;
  } cases[] = {
      {"three characters", {3, '1', '2', '3'}, 1, "12322"},
      {"five characters", {5, '5', '4', '3', '2', '1'}, 1, "54321"},
      {"none", {0}, 1, "22222"},
      {"six characters", {6, '1', '1', '1', '1', '1', '1'}, 0, "22222"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dithra_test::RankRecord t;
    // One buffer holds the list header with its single item directly behind it. The item points at
    // the bytes of the case, which outlive the call.
    std::vector<uint8_t> list(sizeof(ParamList) + sizeof(ParamItem));
    ParamList header{1, 0};
    ParamItem item{kRankTextItemId, 0, c.item.data()};
    std::memcpy(list.data(), &header, sizeof header);
    std::memcpy(list.data() + sizeof header, &item, sizeof item);
    t.sep->sep.paramList = reinterpret_cast<const ParamList*>(list.data());
    EXPECT_EQ(ReadRankText(*t.sep, *t.cal), c.result);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(t.cal->rankText), 5), c.text);
  }
}

}  // namespace
}  // namespace dithra
