// The caller's parameter items: which one decides the chain, the density
// scale's limits, the calibration values, and the "CW:" list's rules.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "render/halftone/mode7/mode7_separation.h"
#include "render/halftone/mode7/param_items.h"
#include "render/halftone/support/result_codes.h"

namespace dithra {
namespace {

using Bytes = std::vector<uint8_t>;

// A parameter list of items, kept with the data they point to.
class Items {
 public:
  void Add(uint32_t id, Bytes data) {
    // Each item has its own heap object, so its address stays put while data_ grows. The entries
    // of ids_ and data_ belong together by index.
    data_.push_back(std::make_unique<Bytes>(std::move(data)));
    ids_.push_back(id);
  }
  // The list points into raw_ and the stored items, so it is good until the next call of List or
  // the end of this object.
  const ParamList* List() {
    // Room for the header and one zeroed item more than the count says.
    raw_.assign(sizeof(ParamList) + (ids_.size() + 1) * sizeof(ParamItem), 0);
    auto* list = reinterpret_cast<ParamList*>(raw_.data());
    list->count = static_cast<int32_t>(ids_.size());
    for (size_t i = 0; i < ids_.size(); ++i) {
      ParamListItems(list)[i].id = ids_[i];
      ParamListItems(list)[i].data = data_[i]->data();
    }
    return list;
  }

 private:
  std::vector<uint32_t> ids_;
  std::vector<std::unique_ptr<Bytes>> data_;
  std::vector<uint8_t> raw_;
};

Bytes I32(int32_t v) {
  Bytes b(4);
  std::memcpy(b.data(), &v, 4);
  return b;
}

Bytes CalibrationItem(const Bytes& values) {
  // The values start at byte 3, and byte 1 holds their number plus one, so {0, 3, 200} gives 4.
  // That byte can describe at most 254 values.
  Bytes b = {0, static_cast<uint8_t>(values.size() + 1), 0};
  b.insert(b.end(), values.begin(), values.end());
  return b;
}

// 0xFE closes each record and 0xFF the list: "CW:A12" alone becomes 8 bytes.
Bytes CwList(const std::vector<std::string>& records) {
  Bytes b;
  for (const std::string& r : records) {
    b.insert(b.end(), r.begin(), r.end());
    b.push_back(0xFE);
  }
  b.push_back(0xFF);
  return b;
}

class ParamItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s->config.inkSet = 9;
    std::strcpy(s->inkSetText, "CMYKcmkk");
    std::strcpy(s->microText, "MW");
  }
  uint32_t Read() {
    // The list is built at the moment of the call, so a test must add its items before Read.
    s->paramList = items.List();
    return ReadParamItems(*s, &next);
  }

  std::unique_ptr<Mode7Separation> s{new Mode7Separation()};
  Items items;
  int32_t next = 55;
};

TEST_F(ParamItemsTest, WithoutAListTheChainEndsAtDefaultDensity) {
  // An odd starting value, so that 1024 can only come from the call.
  s->densityScale = 7;
  ASSERT_EQ(ReadParamItems(*s, &next), kOk);
  EXPECT_EQ(next, -1);
  EXPECT_EQ(s->densityScale, 1024);
}

TEST_F(ParamItemsTest, DensityScaleLimits) {
  struct Row {
    // The limits are inclusive, and against the default of 1024 they are an eighth and eight times
    // the density.
    int32_t scale;
    uint32_t expected;
  } rows[] = {{127, kBadArgument}, {128, kOk}, {8192, kOk}, {8193, kBadArgument}, {-5, kBadArgument}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.scale);
    // Has to live until the call returns, since paramList points into it.
    Items one;
    one.Add(kDensityItemId, I32(row.scale));
    s->paramList = one.List();
    EXPECT_EQ(ReadParamItems(*s, &next), row.expected);
    if (row.expected == kOk) {
      EXPECT_EQ(s->densityScale, row.scale);
    }
  }
}

TEST_F(ParamItemsTest, CalibrationValuesEndTheChainEvenBesideACwList) {
  items.Add(kCwListItemId, CwList({"CW:A12"}));
  // Added after the CW list, so coming first in the list is not what makes the calibration values
  // win.
  items.Add(kCalibrationValuesItemId, CalibrationItem({0, 3, 200}));
  ASSERT_EQ(Read(), kOk);
  EXPECT_EQ(next, -1);
  const CalibrationState& c = s->record.calibration;
  EXPECT_EQ(c.valueCount, 3);
  EXPECT_EQ(c.values[1], 3);
  EXPECT_EQ(c.values[2], 200);
  EXPECT_EQ(c.hasValues, 1);
  EXPECT_EQ(c.inkSet, 9);
  EXPECT_STREQ(c.inkSetText, "CMYKcmkk");
  EXPECT_STREQ(c.microText, "MW");
  // The CW list was not read at all, although it is well formed.
  EXPECT_EQ(s->cwRecords.recordCount, 0);
}

TEST_F(ParamItemsTest, CalibrationValuesAllZeroLeaveNothingToCalibrate) {
  items.Add(kCalibrationValuesItemId, CalibrationItem(Bytes(127, 0)));
  ASSERT_EQ(Read(), kOk);
  EXPECT_EQ(s->record.calibration.valueCount, 127);
  // The values are kept and counted, but hasValues needs at least one that is not zero.
  EXPECT_EQ(s->record.calibration.hasValues, 0);
}

TEST_F(ParamItemsTest, MoreThan127CalibrationValuesAreRefused) {
  items.Add(kCalibrationValuesItemId, CalibrationItem(Bytes(128, 1)));
  EXPECT_EQ(Read(), kBadData);
  // The count is stored before it is checked, so it shows the refused 128, while hasValues stays
  // 0.
  EXPECT_EQ(s->record.calibration.valueCount, 128);
  EXPECT_EQ(s->record.calibration.hasValues, 0);
}

TEST_F(ParamItemsTest, ACwListContinuesWithTheIcDataText) {
  items.Add(kCwListItemId, CwList({"CW:A\x05\xFB", "CW:A\x01\x02"}));
  ASSERT_EQ(Read(), kOk);
  EXPECT_EQ(next, 990);
  EXPECT_EQ(s->cwRecords.recordCount, 2);
  EXPECT_EQ(s->cwRecords.code, 'A');
  EXPECT_EQ(s->cwRecords.valueCount, 2);
  // Values are signed bytes: 0xFB is 251 - 256 = -5.
  EXPECT_EQ(s->cwRecords.records[0][1], -5);
  EXPECT_EQ(s->cwRecords.records[1][0], 1);
}

TEST_F(ParamItemsTest, ABrokenCwListIsTheCallersFault) {
  items.Add(kCwListItemId, CwList({"CX:A1"}));
  // Faults in this list give kBadArgument, unlike too many calibration values, which give
  // kBadData.
  EXPECT_EQ(Read(), kBadArgument);
}

// Two lengths are limited separately. The text up to a zero byte may have 20 characters, prefix
// and code included: "CW:Z" and 16 values pass, 17 fail. The whole record up to its 0xFE may have
// 128 bytes, and what follows the zero byte counts only there. All records must share one code and
// one number of values.
TEST(CwRecordsTest, ListRules) {
  struct Row {
    const char* name;
    Bytes list;
    uint32_t expected;
    int32_t count;
  } rows[] = {
      {"one record", CwList({"CW:Z1234"}), kOk, 1},
      {"five records", CwList({"CW:Z1", "CW:Z2", "CW:Z3", "CW:Z4", "CW:Z5"}), kOk, 5},
      {"six records", CwList({"CW:Z1", "CW:Z2", "CW:Z3", "CW:Z4", "CW:Z5", "CW:Z6"}), kBadArgument, 0},
      {"codes differ", CwList({"CW:Z1", "CW:Y1"}), kBadArgument, 0},
      {"value counts differ", CwList({"CW:Z1", "CW:Z12"}), kBadArgument, 0},
      {"20 characters", CwList({"CW:Z" + std::string(16, '1')}), kOk, 1},
      {"21 characters", CwList({"CW:Z" + std::string(17, '1')}), kBadArgument, 0},
      {"no code character", CwList({"CW:"}), kBadArgument, 0},
      {"not CW", CwList({"cw:Z1"}), kBadArgument, 0},
      {"text ends at a zero byte", CwList({std::string("CW:Z12\0xyz", 10)}), kOk, 1},
      {"128 bytes", CwList({std::string("CW:Z1\0", 6) + std::string(122, 'x')}), kOk, 1},
      {"129 bytes", CwList({std::string("CW:Z1\0", 6) + std::string(123, 'x')}), kBadArgument, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CwRecords r{};
    Bytes list = row.list;
    // Asks for the spare capacity to be dropped, so that reading past the closing 0xFF would leave
    // the allocation.
    list.shrink_to_fit();
    EXPECT_EQ(ParseCwRecords(list.data(), &r), row.expected);
    if (row.expected == kOk) {
      EXPECT_EQ(r.recordCount, row.count);
    }
  }
}

TEST(CwRecordsTest, CountAndCodeStayUnsetWhenTheFirstRecordFails) {
  CwRecords r{};
  const Bytes list = CwList({"XW:Z1"});
  EXPECT_EQ(ParseCwRecords(list.data(), &r), kBadArgument);
  // -999 means not yet known. The first good record supplies both fields, and here the prefix "XW"
  // fails before that.
  EXPECT_EQ(r.code, -999);
  EXPECT_EQ(r.valueCount, -999);
}

}  // namespace
}  // namespace dithra
