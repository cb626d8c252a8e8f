/*
 * Turns a caller's versioned record into a zero-filled local copy of the newest layout. The four
 * readers each hand a layout table to one shared Upgrade, which copies the common head and then
 * the later fields that the version reaches; the three job readers then adjust what an older
 * version leaves undefined. UpgradedJob::Read upgrades the description first, because the
 * sub-record pointers come out of that copy, and then swaps each non-null pointer for its own
 * upgraded member.
 */
#include "render/backend/records/record_upgrade.h"

#include <cstring>
#include <iterator>

namespace chromel {
namespace {

// One field that a version after the first added: where it lies, how long it
// is and the first version that carries it.
struct LaterField {
  size_t offset;
  size_t size;
  uint16_t since;
};

// The fields of a record kind: the part every version carries, then the
// later fields in order, and the caller's record size per version.
struct RecordLayout {
  // Copied for each accepted version. It can stop short of the first record size: 26 of 28 bytes
  // for JobOptDesc, because value7 now lies where version 1 has only padding.
  size_t head;
  const LaterField* later;
  size_t laterCount;
  const size_t* bytesByVersion;  // index version - 1
  uint16_t newest;
};

constexpr LaterField kJobDescLater[] = {
    {96, 8, 2},  {104, 4, 3}, {112, 8, 3}, {120, 4, 4}, {128, 8, 4}, {136, 8, 4},
    {144, 8, 4}, {152, 8, 5}, {160, 4, 6}, {168, 8, 7}, {176, 4, 7}, {184, 8, 8},
    {192, 8, 9}, {200, 8, 10}, {208, 8, 11}, {216, 8, 11},
};
// Sizes include tail padding: version 6 ends with option160 at 164, and the 8-byte alignment of
// the pointers rounds that to 168.
constexpr size_t kJobDescBytes[] = {96, 104, 120, 152, 160, 168, 184, 192, 200, 208, 224};

// The first version's fields end at 26; its record is padded to 28.
constexpr LaterField kJobOptDescLater[] = {{26, 2, 2}, {28, 2, 2}, {30, 2, 2}, {32, 2, 3}};
constexpr size_t kJobOptDescBytes[] = {28, 32, 36};

constexpr LaterField kJobKeyDescLater[] = {
    {56, 8, 2}, {64, 4, 2}, {68, 4, 2},  {72, 4, 2},  {80, 8, 3},
    {88, 4, 3}, {96, 8, 3}, {104, 4, 3}, {112, 8, 4}, {120, 4, 4},
};
constexpr size_t kJobKeyDescBytes[] = {56, 80, 112, 128};

constexpr LaterField kPageDescLater[] = {{64, 8, 2}, {72, 8, 3}, {80, 8, 3}, {88, 8, 3}, {96, 4, 4}};
constexpr size_t kPageDescBytes[] = {64, 72, 96, 104};

constexpr RecordLayout kJobDescLayout{96, kJobDescLater, std::size(kJobDescLater), kJobDescBytes, kJobDescNewest};
constexpr RecordLayout kJobOptDescLayout{26, kJobOptDescLater, std::size(kJobOptDescLater), kJobOptDescBytes,
                                         kJobOptDescNewest};
constexpr RecordLayout kJobKeyDescLayout{52, kJobKeyDescLater, std::size(kJobKeyDescLater), kJobKeyDescBytes,
                                         kJobKeyDescNewest};
constexpr RecordLayout kPageDescLayout{64, kPageDescLater, std::size(kPageDescLater), kPageDescBytes,
                                       kPageDescNewest};

// Ties each size table to its struct and newest version. Raising a newest constant without adding
// a size indexes past the table, which does not compile.
static_assert(sizeof(JobDesc) == kJobDescBytes[kJobDescNewest - 1]);
static_assert(sizeof(JobOptDesc) == kJobOptDescBytes[kJobOptDescNewest - 1]);
static_assert(sizeof(JobKeyDesc) == kJobKeyDescBytes[kJobKeyDescNewest - 1]);
static_assert(sizeof(PageDesc) == kPageDescBytes[kPageDescNewest - 1]);

uint16_t ReadVersion(const void* record) {
  uint16_t version = 0;
  std::memcpy(&version, record, sizeof(version));
  return version;
}

size_t BytesOf(const RecordLayout& layout, uint16_t version) {
  // Version 0 has to leave here, since the index below is version - 1. A JobDesc version 12 is
  // clamped to 11 and gives 224.
  if (version == 0) return 0;
  if (version > layout.newest) version = layout.newest;
  return layout.bytesByVersion[version - 1];
}

// Copies the caller's fields into `out` (sizeof the newest version); returns
// the caller's version, 0 when refused. The version word of `out` is set to
// the newest.
uint16_t Upgrade(const RecordLayout& layout, const void* record, void* out, size_t outSize) {
  // Clearing comes before the checks, so a refused record also leaves zeros; `record` and `out`
  // must therefore not overlap.
  std::memset(out, 0, outSize);
  if (!record) return 0;
  const uint16_t version = ReadVersion(record);
  if (version == 0) return 0;
  const auto* from = static_cast<const uint8_t*>(record);
  auto* to = static_cast<uint8_t*>(out);
  std::memcpy(to, from, layout.head);
  for (size_t i = 0; i < layout.laterCount; ++i) {
    const LaterField& field = layout.later[i];
    // The version test also keeps the read inside an older, shorter record. No clamp is needed:
    // version 12 passes every `since` up to 11.
    if (version >= field.since) std::memcpy(to + field.offset, from + field.offset, field.size);
  }
  const uint16_t newest = layout.newest;
  std::memcpy(to, &newest, sizeof(newest));
  return version;
}

}  // namespace

size_t JobDescBytes(uint16_t version) { return BytesOf(kJobDescLayout, version); }
size_t JobOptDescBytes(uint16_t version) { return BytesOf(kJobOptDescLayout, version); }
size_t JobKeyDescBytes(uint16_t version) { return BytesOf(kJobKeyDescLayout, version); }
size_t PageDescBytes(uint16_t version) { return BytesOf(kPageDescLayout, version); }

bool UpgradeJobDesc(const void* record, JobDesc& out) {
  const uint16_t version = Upgrade(kJobDescLayout, record, &out, sizeof(out));
  if (version == 0) return false;
  if (version < 3) out.key11 = out.colourMode;
  return true;
}

bool UpgradeJobOptDesc(const void* record, JobOptDesc& out) {
  const uint16_t version = Upgrade(kJobOptDescLayout, record, &out, sizeof(out));
  if (version == 0) return false;
  // Higher bits would declare value7 and later fields present, although version 1 does not carry
  // them and they were left 0.
  if (version == 1) out.presence &= 0x7Fu;
  if (version == 2) out.presence &= 0x3FFu;
  return true;
}

bool UpgradeJobKeyDesc(const void* record, JobKeyDesc& out) {
  const uint16_t version = Upgrade(kJobKeyDescLayout, record, &out, sizeof(out));
  if (version == 0) return false;
  if (version < 2) out.text3Param1 = -1;
  return true;
}

bool UpgradePageDesc(const void* record, PageDesc& out) {
  return Upgrade(kPageDescLayout, record, &out, sizeof(out)) != 0;
}

int32_t UpgradedJob::Read(const void* jobDesc) {
  opt_ = JobOptDesc{};
  key_ = JobKeyDesc{};
  if (!UpgradeJobDesc(jobDesc, desc_)) return -1;
  // Null here means either that the caller gave no options or that the description is older than
  // version 4, whose pointer was never copied.
  if (desc_.optDesc) {
    if (!UpgradeJobOptDesc(desc_.optDesc, opt_)) return -1;
    // Repointed only after success; after a result of -1 the description may still hold the
    // caller's pointers.
    desc_.optDesc = &opt_;
  }
  if (desc_.keyDesc) {
    if (!UpgradeJobKeyDesc(desc_.keyDesc, key_)) return -1;
    desc_.keyDesc = &key_;
  }
  return 0;
}

}  // namespace chromel
