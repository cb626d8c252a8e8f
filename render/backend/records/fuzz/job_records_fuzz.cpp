// Any bytes as the caller's versioned records: a job description, then its
// option and key records and a page description, each as long as its own
// version word says the caller's record is. Each reader stays inside the
// caller's record, and its copy holds nothing the caller's version lacks.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "render/backend/records/record_upgrade.h"

namespace {

// The next record of the input in a heap block of exactly the caller's
// size, so that any read past it is caught; null when the input ends first.
std::unique_ptr<uint8_t[]> NextRecord(const uint8_t*& data, size_t& size, size_t (*bytesOf)(uint16_t),
                                      size_t& bytes) {
  if (size < 2) return nullptr;
  const uint16_t version = static_cast<uint16_t>(data[0] | data[1] << 8);
  bytes = version == 0 ? 2 : bytesOf(version);  // version 0 is refused after its word
  if (size < bytes) return nullptr;
  std::unique_ptr<uint8_t[]> record(new uint8_t[bytes]);
  std::memcpy(record.get(), data, bytes);
  data += bytes;
  size -= bytes;
  return record;
}

// Past the caller's record only zeros, but for the one field each reader
// fills in for older versions (at `filled`, 4 bytes; sizeof(T) for none).
template <typename T>
void CheckCopy(const T& out, bool read, uint16_t newest, size_t callerBytes, size_t filled) {
  if (!read) {
    const T zero{};
    if (std::memcmp(&out, &zero, sizeof(T)) != 0) __builtin_trap();
    return;
  }
  if (out.version != newest) __builtin_trap();
  const auto* bytes = reinterpret_cast<const uint8_t*>(&out);
  for (size_t at = callerBytes; at < sizeof(T); ++at) {
    if (bytes[at] != 0 && (at < filled || at >= filled + 4)) __builtin_trap();
  }
}

template <typename T>
void Put(uint8_t* record, size_t bytes, size_t offset, const T& value) {
  if (offset + sizeof(T) <= bytes) std::memcpy(record + offset, &value, sizeof(T));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t jobBytes = 0, optBytes = 0, keyBytes = 0, pageBytes = 0;
  std::unique_ptr<uint8_t[]> job = NextRecord(data, size, chromel::JobDescBytes, jobBytes);
  if (!job) return 0;
  std::unique_ptr<uint8_t[]> opt = NextRecord(data, size, chromel::JobOptDescBytes, optBytes);
  std::unique_ptr<uint8_t[]> key = NextRecord(data, size, chromel::JobKeyDescBytes, keyBytes);
  std::unique_ptr<uint8_t[]> page = NextRecord(data, size, chromel::PageDescBytes, pageBytes);

  // The job's sub-record pointers name the records above (or nothing).
  Put<const void*>(job.get(), jobBytes, offsetof(chromel::JobDesc, optDesc), opt.get());
  Put<const void*>(job.get(), jobBytes, offsetof(chromel::JobDesc, keyDesc), key.get());

  chromel::JobDesc desc;
  CheckCopy(desc, chromel::UpgradeJobDesc(job.get(), desc), chromel::kJobDescNewest, jobBytes,
            offsetof(chromel::JobDesc, key11));
  chromel::JobOptDesc optCopy;
  if (opt) CheckCopy(optCopy, chromel::UpgradeJobOptDesc(opt.get(), optCopy), chromel::kJobOptDescNewest, optBytes,
                      sizeof(optCopy));
  chromel::JobKeyDesc keyCopy;
  if (key) {
    CheckCopy(keyCopy, chromel::UpgradeJobKeyDesc(key.get(), keyCopy), chromel::kJobKeyDescNewest, keyBytes,
              offsetof(chromel::JobKeyDesc, text3Param1));
  }
  chromel::PageDesc pageCopy;
  if (page) CheckCopy(pageCopy, chromel::UpgradePageDesc(page.get(), pageCopy), chromel::kPageDescNewest, pageBytes,
                       sizeof(pageCopy));

  chromel::UpgradedJob upgraded;
  if (upgraded.Read(job.get()) == 0) {
    const chromel::JobDesc& d = upgraded.desc();
    if (d.optDesc && d.optDesc->version != chromel::kJobOptDescNewest) __builtin_trap();
    if (d.keyDesc && d.keyDesc->version != chromel::kJobKeyDescNewest) __builtin_trap();
  }
  return 0;
}
