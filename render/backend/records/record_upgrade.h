// Up-conversion of the caller's versioned records. Each reader copies only
// the fields that the caller's version carries into a local copy of the
// newest version; the fields a version lacks are 0 unless noted. A version
// above the newest is read as the newest: a later caller keeps the fields it
// shares with us at their offsets. Version 0 and a null record are refused.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/backend/records/job_records.h"
#include "render/backend/records/page_records.h"

namespace chromel {

constexpr uint16_t kJobDescNewest = 11;
constexpr uint16_t kJobOptDescNewest = 3;
constexpr uint16_t kJobKeyDescNewest = 4;
constexpr uint16_t kPageDescNewest = 4;

// Bytes a caller's record of `version` occupies: its fields, padded to the
// record's alignment as the caller's compiler lays it out. 0 for version 0;
// versions above the newest count as the newest.
size_t JobDescBytes(uint16_t version);
size_t JobOptDescBytes(uint16_t version);
size_t JobKeyDescBytes(uint16_t version);
size_t PageDescBytes(uint16_t version);

// Each returns false (and leaves `out` zeroed) for a null record or version 0.
// Versions 1 and 2 of JobDesc get colourMode as key11; a JobKeyDesc older
// than version 2 gets -1 as the third text's first parameter; a JobOptDesc
// keeps only the presence bits its version defines (0-6, 0-9, all).
// The sub-record pointers of the JobDesc copy still point at the caller's
// records; UpgradedJob below replaces them with local copies.
bool UpgradeJobDesc(const void* record, JobDesc& out);
bool UpgradeJobOptDesc(const void* record, JobOptDesc& out);
bool UpgradeJobKeyDesc(const void* record, JobKeyDesc& out);
bool UpgradePageDesc(const void* record, PageDesc& out);

// The job description and its two versioned sub-records, up-converted
// together; desc.optDesc and desc.keyDesc point at the copies here (or stay
// null). Not copyable: the description points into the object itself.
class UpgradedJob {
 public:
  UpgradedJob() = default;
  UpgradedJob(const UpgradedJob&) = delete;
  UpgradedJob& operator=(const UpgradedJob&) = delete;

  // 0, or -1 when any of the three records is null where required or of
  // version 0.
  int32_t Read(const void* jobDesc);

  const JobDesc& desc() const { return desc_; }

 private:
  JobDesc desc_{};
  JobOptDesc opt_{};
  JobKeyDesc key_{};
};

}  // namespace chromel
