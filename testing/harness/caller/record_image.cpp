/*
 * Builds heap copies of job and page records cut to the length of one version, and supplies
 * ready-filled records to start from. The image functions each hand their record's size function
 * and newest version to one template, which stamps the version and copies the leading bytes. The
 * default records are plain structs until a caller passes them through an image function.
 */
#include "testing/harness/caller/record_image.h"

#include <algorithm>
#include <cstring>

#include "render/backend/records/record_upgrade.h"

namespace caller {
namespace {

// `fields` is taken by value, so stamping the version leaves the caller's record unchanged.
template <typename T>
RecordImage Lay(T fields, uint16_t version, size_t (*bytesOf)(uint16_t), uint16_t newest) {
  fields.version = version;
  // Version 0 is sized as the newest but keeps 0 in its version word.
  const size_t bytes = bytesOf(version == 0 ? newest : version);
  // The cap keeps the copy from reading past `fields` if the size function returns more than the
  // struct holds.
  return RecordImage(&fields, std::min(bytes, sizeof(T)));
}

}  // namespace

// A zero length still allocates one byte, so data() is not null while size() reports 0.
RecordImage::RecordImage(const void* fields, size_t bytes) : bytes_(new uint8_t[bytes ? bytes : 1]), size_(bytes) {
  if (bytes) std::memcpy(bytes_.get(), fields, bytes);
}

RecordImage JobDescImage(const chromel::JobDesc& fields, uint16_t version) {
  return Lay(fields, version, chromel::JobDescBytes, chromel::kJobDescNewest);
}

RecordImage JobOptDescImage(const chromel::JobOptDesc& fields, uint16_t version) {
  return Lay(fields, version, chromel::JobOptDescBytes, chromel::kJobOptDescNewest);
}

RecordImage JobKeyDescImage(const chromel::JobKeyDesc& fields, uint16_t version) {
  return Lay(fields, version, chromel::JobKeyDescBytes, chromel::kJobKeyDescNewest);
}

RecordImage PageDescImage(const chromel::PageDesc& fields, uint16_t version) {
  return Lay(fields, version, chromel::PageDescBytes, chromel::kPageDescNewest);
}

chromel::JobDesc DefaultJobDesc() {
  chromel::JobDesc desc{};
  desc.version = chromel::kJobDescNewest;
  desc.colourType = 1;
  desc.colourMode = 0;
  desc.imageResX = 720;
  desc.imageResY = 720;
  desc.outputResX = 720;
  desc.outputResY = 720;
  desc.paperWidth = 5953;
  desc.paperLength = 8419;
  desc.imageWidth = 5760;
  desc.imageLength = 8280;
  desc.wideImageWidth = 5760;
  desc.wideImageLength = 8280;
  // The origin is half of what the paper exceeds the image by, rounded down: (5953 - 5760) / 2 =
  // 96 and (8419 - 8280) / 2 = 69.
  desc.originX = 96;
  desc.originY = 69;
  desc.bitsPerDot = 2;
  desc.copies = 1;
  desc.flags2 = 1u << 31;
  desc.paperSize = 9;
  // Copied once: changing colourMode on the returned record does not update key11.
  desc.key11 = desc.colourMode;
  return desc;
}

chromel::JobDesc HalfResolutionJobDesc(int32_t width, int32_t length) {
  chromel::JobDesc d{};
  d.version = 11;
  d.colourMode = 1;
  d.imageResX = 360;
  d.imageResY = 360;
  d.outputResX = 720;
  d.outputResY = 720;
  d.paperWidth = 800;
  d.paperLength = 1000;
  d.imageWidth = width;
  d.imageLength = length;
  d.bitsPerDot = 2;
  d.copies = 1;
  d.flags2 = 1u << 31;
  return d;
}

chromel::PageDesc DefaultPageDesc() {
  chromel::PageDesc page{};
  page.version = chromel::kPageDescNewest;
  page.halftoneMode = 1;
  return page;
}

}  // namespace caller
