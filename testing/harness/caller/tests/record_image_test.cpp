/*
 * Checks that a record image has the length of its version and still holds that version's fields.
 * The size tables are written out as literal numbers, so a changed field or alignment in the
 * record structs shows up as a failed row. The second test reads fields back through the typed
 * view of the shortest job record.
 */
#include "testing/harness/caller/record_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A record of version v is as long as its last field's end, rounded up to
// the record's alignment (8 with pointers, 4 for JobOptDesc).
struct SizeRow {
  // Shown by SCOPED_TRACE when a row fails, since the loops share their expectations.
  std::string name;
  uint16_t version;
  size_t bytes;
};

TEST(RecordImage, EachVersionOccupiesItsOwnBytes) {
  const chromel::JobDesc job = caller::DefaultJobDesc();
  // Versions 12 and 0 both take the 224 bytes of version 11, yet the loop expects their own
  // numbers back in the version word.
  const SizeRow jobRows[] = {
      {"v1 ends with passOption", 1, 96},  {"v2 rawCommands", 2, 104},   {"v3 adjustDesc", 3, 120},
      {"v4 keyDesc", 4, 152},              {"v5 areaDesc", 5, 160},      {"v6 option160", 6, 168},
      {"v7 reserved176", 7, 184},          {"v8 jobName", 8, 192},       {"v9 extDesc", 9, 200},
      {"v10 reserved200", 10, 208},        {"v11 reserved216", 11, 224}, {"v12 as the newest", 12, 224},
      {"v0 full size", 0, 224},
  };
  for (const SizeRow& row : jobRows) {
    SCOPED_TRACE(row.name);
    const caller::RecordImage image = caller::JobDescImage(job, row.version);
    EXPECT_EQ(image.size(), row.bytes);
    uint16_t version = 0;
    // Relies on the version word being the first two bytes of the record.
    std::memcpy(&version, image.data(), 2);
    EXPECT_EQ(version, row.version);
  }
  const SizeRow optRows[] = {{"opt v1", 1, 28}, {"opt v2", 2, 32}, {"opt v3", 3, 36}};
  for (const SizeRow& row : optRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(caller::JobOptDescImage(chromel::JobOptDesc{}, row.version).size(), row.bytes);
  }
  const SizeRow keyRows[] = {{"key v1", 1, 56}, {"key v2", 2, 80}, {"key v3", 3, 112}, {"key v4", 4, 128}};
  for (const SizeRow& row : keyRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(caller::JobKeyDescImage(chromel::JobKeyDesc{}, row.version).size(), row.bytes);
  }
  // DefaultPageDesc sets the newest version; PageDescImage overwrites it with the row's.
  const SizeRow pageRows[] = {{"page v1", 1, 64}, {"page v2", 2, 72}, {"page v3", 3, 96}, {"page v4", 4, 104}};
  for (const SizeRow& row : pageRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(caller::PageDescImage(caller::DefaultPageDesc(), row.version).size(), row.bytes);
  }
}

TEST(RecordImage, KeepsTheFieldsOfItsVersion) {
  chromel::JobDesc job = caller::DefaultJobDesc();
  // passOption is the last field of version 1, so a copy cut short would lose it; the default job
  // leaves it 0, which would hide that.
  job.passOption = 0x1234;
  const caller::RecordImage image = caller::JobDescImage(job, 1);
  EXPECT_EQ(image.as<chromel::JobDesc>()->passOption, 0x1234);
  EXPECT_EQ(image.as<chromel::JobDesc>()->imageResX, 720);
}

}  // namespace
