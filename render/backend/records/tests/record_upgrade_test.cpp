// Up-conversion of every version of every versioned record. The field
// tables here are the oracle: offset, size and first version of each field,
// written down from the record layouts independently of the reader's.
#include "render/backend/records/record_upgrade.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "testing/harness/caller/record_image.h"

namespace {

// A run of bytes that first appears in version `since`. Neighbouring fields of the same version
// may share one entry, so an entry can span several members.
struct Field {
  size_t offset;
  size_t size;
  uint16_t since;
};

// key11 (104, since 3) has its own rule, checked apart.
const std::vector<Field> kJobDescFields = {
    {4, 90, 1},  {96, 8, 2},  {112, 8, 3}, {120, 4, 4},  {128, 8, 4},  {136, 8, 4},  {144, 8, 4},
    {152, 8, 5}, {160, 4, 6}, {168, 8, 7}, {176, 4, 7}, {184, 8, 8}, {192, 8, 9}, {200, 8, 10}, {208, 16, 11},
};
// The presence word at 4 is left out because its expected value depends on a mask; the row loop
// checks it separately.
const std::vector<Field> kJobOptDescFields = {{8, 18, 1}, {26, 2, 2}, {28, 2, 2}, {30, 2, 2}, {32, 2, 3}};
// Bytes 68 to 71, text3Param1, are missing on purpose: below version 2 they become -1, not 0. Each
// 12-byte entry is a pointer followed by its 4-byte count or length.
const std::vector<Field> kJobKeyDescFields = {
    {8, 12, 1},  {24, 12, 1}, {40, 12, 1}, {56, 12, 2}, {72, 4, 2},  {80, 12, 3},
    {96, 12, 3}, {112, 12, 4},
};
// No field of this record has a rule of its own, so the table alone covers everything but the
// version word and the tail padding.
const std::vector<Field> kPageDescFields = {{4, 60, 1}, {64, 8, 2}, {72, 24, 3}, {96, 4, 4}};

enum class Kind { kJob, kOpt, kKey, kPage };

struct Row {
  std::string name;
  Kind kind;
  uint16_t version;
  bool accepted;
};

// Never-zero bytes, so a field that came across differs from one set to 0.
template <typename T>
T Patterned() {
  T record;
  auto* bytes = reinterpret_cast<uint8_t*>(&record);
  // The largest record is 224 bytes, below the modulus of 251, so each byte within a record gets a
  // different value. A field copied from a wrong offset therefore shows up as well as a missing
  // one.
  for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(i % 251 + 1);
  return record;
}

// Compares byte by byte, so one table form serves all record kinds. A field newer than `version`
// must be 0 in `out`, even though `in` holds the non-zero pattern there.
template <typename T>
void ExpectFields(const T& out, const T& in, const std::vector<Field>& fields, uint16_t version) {
  const auto* got = reinterpret_cast<const uint8_t*>(&out);
  const auto* given = reinterpret_cast<const uint8_t*>(&in);
  for (const Field& field : fields) {
    SCOPED_TRACE("field at " + std::to_string(field.offset));
    // A version above the newest satisfies every `since`, so the rows for 12 and 65535 expect the
    // complete record.
    const bool present = version >= field.since;
    for (size_t i = field.offset; i < field.offset + field.size; ++i) {
      EXPECT_EQ(got[i], present ? given[i] : 0) << "byte " << i;
    }
  }
}

// Runs one table row: builds the caller's image, upgrades it and checks the fields common to the
// scheme. `in` and `out` belong to the caller, which can then check the members that the field
// table omits. The result is false for a refused record, so those extra checks are skipped.
template <typename T, typename Image, typename Upgrade>
bool RunRow(const Row& row, const std::vector<Field>& fields, uint16_t newest, Image image, Upgrade upgrade, T& in,
            T& out) {
  in = Patterned<T>();
  const caller::RecordImage record = image(in, row.version);
  in.version = row.version;
  const bool accepted = upgrade(record.data(), out);
  EXPECT_EQ(accepted, row.accepted);
  if (!accepted) return false;
  // `newest` arrives as a literal from the row loop rather than from the reader's constants, so
  // changing a constant alone makes this fail.
  EXPECT_EQ(out.version, newest);
  ExpectFields(out, in, fields, row.version);
  return true;
}

TEST(RecordUpgrade, EveryVersionOfEveryRecord) {
  const Row rows[] = {
      {"JobDesc v0 refused", Kind::kJob, 0, false},
      {"JobDesc v1", Kind::kJob, 1, true},
      {"JobDesc v2", Kind::kJob, 2, true},
      {"JobDesc v3", Kind::kJob, 3, true},
      {"JobDesc v4", Kind::kJob, 4, true},
      {"JobDesc v5", Kind::kJob, 5, true},
      {"JobDesc v6", Kind::kJob, 6, true},
      {"JobDesc v7", Kind::kJob, 7, true},
      {"JobDesc v8", Kind::kJob, 8, true},
      {"JobDesc v9", Kind::kJob, 9, true},
      {"JobDesc v10", Kind::kJob, 10, true},
      {"JobDesc v11", Kind::kJob, 11, true},
      {"JobDesc v12 read as v11", Kind::kJob, 12, true},
      {"JobDesc v65535 read as v11", Kind::kJob, 65535, true},
      {"JobOptDesc v0 refused", Kind::kOpt, 0, false},
      {"JobOptDesc v1", Kind::kOpt, 1, true},
      {"JobOptDesc v2", Kind::kOpt, 2, true},
      {"JobOptDesc v3", Kind::kOpt, 3, true},
      {"JobOptDesc v4 read as v3", Kind::kOpt, 4, true},
      {"JobKeyDesc v0 refused", Kind::kKey, 0, false},
      {"JobKeyDesc v1", Kind::kKey, 1, true},
      {"JobKeyDesc v2", Kind::kKey, 2, true},
      {"JobKeyDesc v3", Kind::kKey, 3, true},
      {"JobKeyDesc v4", Kind::kKey, 4, true},
      {"JobKeyDesc v5 read as v4", Kind::kKey, 5, true},
      {"PageDesc v0 refused", Kind::kPage, 0, false},
      {"PageDesc v1", Kind::kPage, 1, true},
      {"PageDesc v2", Kind::kPage, 2, true},
      {"PageDesc v3", Kind::kPage, 3, true},
      {"PageDesc v4", Kind::kPage, 4, true},
      {"PageDesc v5 read as v4", Kind::kPage, 5, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    switch (row.kind) {
      case Kind::kJob: {
        // Left uninitialised on purpose to the test's advantage: zeros found in `out` must have
        // been written by the reader.
        chromel::JobDesc in, out;
        if (RunRow(row, kJobDescFields, 11, caller::JobDescImage, chromel::UpgradeJobDesc, in, out)) {
          // Versions 1 and 2 carry no key11: it takes colourMode.
          EXPECT_EQ(out.key11, row.version < 3 ? in.colourMode : in.key11);
        }
        break;
      }
      case Kind::kOpt: {
        chromel::JobOptDesc in, out;
        if (RunRow(row, kJobOptDescFields, 3, caller::JobOptDescImage, chromel::UpgradeJobOptDesc, in, out)) {
          // The pattern makes presence 0x08070605, so version 1 must give 0x05, version 2 must
          // give 0x205 and version 3 the whole word.
          const uint32_t mask = row.version == 1 ? 0x7Fu : row.version == 2 ? 0x3FFu : 0xFFFFFFFFu;
          EXPECT_EQ(out.presence, in.presence & mask);
        }
        break;
      }
      case Kind::kKey: {
        chromel::JobKeyDesc in, out;
        if (RunRow(row, kJobKeyDescFields, 4, caller::JobKeyDescImage, chromel::UpgradeJobKeyDesc, in, out)) {
          EXPECT_EQ(out.text3Param1, row.version < 2 ? -1 : in.text3Param1);
        }
        break;
      }
      case Kind::kPage: {
        chromel::PageDesc in, out;
        RunRow(row, kPageDescFields, 4, caller::PageDescImage, chromel::UpgradePageDesc, in, out);
        break;
      }
    }
  }
}

// Uses all ones because the patterned word of the table test has only bits 0 and 2 set among the
// low seven; a mask that dropped another of them would pass there.
TEST(RecordUpgrade, PresenceOfAVersionOneOptionRecordKeepsBitsZeroToSix) {
  chromel::JobOptDesc opt{};
  opt.presence = 0xFFFFFFFFu;
  const caller::RecordImage image = caller::JobOptDescImage(opt, 1);
  chromel::JobOptDesc out;
  ASSERT_TRUE(chromel::UpgradeJobOptDesc(image.data(), out));
  EXPECT_EQ(out.presence, 0x7Fu);
}

TEST(RecordUpgrade, NullRecordsAreRefused) {
  chromel::JobDesc job;
  chromel::JobOptDesc opt;
  chromel::JobKeyDesc key;
  chromel::PageDesc page;
  EXPECT_FALSE(chromel::UpgradeJobDesc(nullptr, job));
  EXPECT_FALSE(chromel::UpgradeJobOptDesc(nullptr, opt));
  EXPECT_FALSE(chromel::UpgradeJobKeyDesc(nullptr, key));
  EXPECT_FALSE(chromel::UpgradePageDesc(nullptr, page));
}

// Version 4 is the first description that carries both sub-record pointers. The two sub-records
// use older versions of their own, which shows that each is upgraded by its own version and not by
// that of the description.
TEST(UpgradedJob, SubRecordsAreCopiedAndRepointed) {
  chromel::JobOptDesc opt{};
  opt.presence = 0xFFFF;
  opt.value7 = 53;
  chromel::JobKeyDesc key{};
  key.keyCount = 3;
  const caller::RecordImage optImage = caller::JobOptDescImage(opt, 2);
  const caller::RecordImage keyImage = caller::JobKeyDescImage(key, 1);
  chromel::JobDesc desc = caller::DefaultJobDesc();
  desc.optDesc = optImage.as<chromel::JobOptDesc>();
  desc.keyDesc = keyImage.as<chromel::JobKeyDesc>();
  const caller::RecordImage descImage = caller::JobDescImage(desc, 4);

  chromel::UpgradedJob job;
  ASSERT_EQ(job.Read(descImage.data()), 0);
  ASSERT_NE(job.desc().optDesc, nullptr);
  // The address must differ from the caller's image, otherwise the description would still depend
  // on the caller's memory.
  EXPECT_NE(static_cast<const void*>(job.desc().optDesc), optImage.data());
  EXPECT_EQ(job.desc().optDesc->version, 3);
  // The given 0xFFFF loses bits 10 to 15, because the option record is version 2.
  EXPECT_EQ(job.desc().optDesc->presence, 0x3FFu);
  EXPECT_EQ(job.desc().optDesc->value7, 53);
  ASSERT_NE(job.desc().keyDesc, nullptr);
  EXPECT_EQ(job.desc().keyDesc->keyCount, 3);
  // The key record went in as version 1, so the value set for a missing third text must be visible
  // through the description's pointer.
  EXPECT_EQ(job.desc().keyDesc->text3Param1, -1);
}

TEST(UpgradedJob, SubRecordsOfAnOlderDescriptionAreNotRead) {
  chromel::JobDesc desc = caller::DefaultJobDesc();
  // A version-3 record ends before optDesc: whatever lies there is not a pointer.
  const caller::RecordImage descImage = caller::JobDescImage(desc, 3);
  chromel::UpgradedJob job;
  ASSERT_EQ(job.Read(descImage.data()), 0);
  EXPECT_EQ(job.desc().optDesc, nullptr);
  EXPECT_EQ(job.desc().keyDesc, nullptr);
  EXPECT_EQ(job.desc().key11, desc.colourMode);
}

// Sets one version to 0 at a time, so each refusal is traced to a single record. The first row
// shows that the same setup succeeds when all three versions are valid.
TEST(UpgradedJob, VersionZeroAnywhereGivesMinusOne) {
  struct Row {
    std::string name;
    uint16_t descVersion, optVersion, keyVersion;
    int32_t expected;
  };
  const Row rows[] = {
      {"all valid", 11, 3, 4, 0},
      {"description version 0", 0, 3, 4, -1},
      {"option record version 0", 11, 0, 4, -1},
      {"key record version 0", 11, 3, 0, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Both images stay in scope until Read has run, since the description built below holds
    // pointers to their bytes.
    const caller::RecordImage opt = caller::JobOptDescImage(chromel::JobOptDesc{}, row.optVersion);
    const caller::RecordImage key = caller::JobKeyDescImage(chromel::JobKeyDesc{}, row.keyVersion);
    chromel::JobDesc desc = caller::DefaultJobDesc();
    desc.optDesc = opt.as<chromel::JobOptDesc>();
    desc.keyDesc = key.as<chromel::JobKeyDesc>();
    const caller::RecordImage image = caller::JobDescImage(desc, row.descVersion);
    chromel::UpgradedJob job;
    EXPECT_EQ(job.Read(image.data()), row.expected);
  }
  chromel::UpgradedJob job;
  // A null description ends in the same -1 as version 0, before any sub-record is looked at.
  EXPECT_EQ(job.Read(nullptr), -1);
}

}  // namespace
