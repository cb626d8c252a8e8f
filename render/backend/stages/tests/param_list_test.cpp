/*
 * Checks how BuildParamList turns optional page data and a separation value into a list of ids and
 * data pointers. The items come in a fixed order, inputs that are null add none, and an entry with
 * id 0 ends the list. The storage holds the items together with their count.
 */
#include "render/backend/stages/param_list_builder.h"

#include <gtest/gtest.h>

#include <vector>

namespace chromel {
namespace {

std::vector<uint32_t> Ids(const ParamListStorage& list) {
  std::vector<uint32_t> ids;
  for (int32_t i = 0; i < list.count; ++i) ids.push_back(list.items[i].id);
  return ids;
}

// The order is fixed but not ascending: the calibration, 544, comes before 512. With a calibration
// 513 disappears while 512 and 514 stay.
TEST(ParamList, ItemsInTheirOrder) {
  const int32_t gamma = 180, density = 900, value = 1;
  const common::FileItemData tone{3, reinterpret_cast<const uint8_t*>("abc")};
  const common::FileItemData cal{2, reinterpret_cast<const uint8_t*>("xy")};
  const char text[] = "t", rank[] = "r", records[] = "c";
  const common::FileItemData file{1, reinterpret_cast<const uint8_t*>("f")};
  struct Row {
    const char* name;
    PageParamItems page;
    const int32_t* value;
    std::vector<uint32_t> ids;
  } rows[] = {
      {"nothing", {}, nullptr, {}},
      {"everything without calibration",
       {&gamma, &tone, nullptr, text, rank, records, &file, &density}, &value,
       {1, 256, 512, 513, 514, 560, 768, 1024}},
      {"a calibration replaces the text records",
       {&gamma, &tone, &cal, text, rank, records, &file, &density}, &value,
       {1, 256, 544, 512, 514, 560, 768, 1024}},
      {"rank text without text records", {nullptr, nullptr, nullptr, nullptr, rank}, nullptr, {513}},
      {"the separation value alone", {}, &value, {1024}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ParamListStorage list;
    list.items[0].id = 99;  // a rebuild starts from an empty list
    BuildParamList(row.page, row.value, list);
    EXPECT_EQ(Ids(list), row.ids);
    EXPECT_EQ(list.items[list.count].id, 0u) << "the item after the last has id 0";
  }
}

TEST(ParamList, DataPointers) {
  const int32_t gamma = 180;
  const common::FileItemData cal{2, reinterpret_cast<const uint8_t*>("xy")};
  PageParamItems page;
  page.gamma = &gamma;
  page.calibration = &cal;
  page.textRecords = "ignored while a calibration is there";
  ParamListStorage list;
  BuildParamList(page, nullptr, list);
  ASSERT_EQ(list.count, 3);
  // The items hold the caller's addresses and no copies, so gamma and cal must live as long as the
  // list is read.
  EXPECT_EQ(list.items[0].data, &gamma);
  EXPECT_EQ(list.items[1].data, &cal) << "a file travels with its size";
  EXPECT_EQ(list.items[2].data, nullptr);
  // list() gives the address of the storage itself, so a list handed on is good only while its
  // storage lives.
  EXPECT_EQ(reinterpret_cast<const void*>(list.list()), reinterpret_cast<const void*>(&list));
}

}  // namespace
}  // namespace chromel
