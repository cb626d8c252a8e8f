// Drives one job through the export bodies with fake parts and a recording
// write callback; checks at the end that no part outlived its job.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/backend/job/job_entry.h"
#include "render/backend/job/print_job.h"
#include "testing/doubles/job_parts/fake_job_parts.h"
#include "testing/harness/caller/record_image.h"
#include "testing/harness/caller/write_recorder.h"

namespace jobtest {

using Log = std::vector<std::string>;

// The first two belong in flags1 and the last two in flags2; a test must combine them with the
// matching field.
constexpr uint32_t kTagged = chromel::kFlags1Tagged;
constexpr uint32_t kExtension = chromel::kFlags1Extension;
constexpr uint32_t kContinuous = chromel::kFlags2Continuous;
constexpr uint32_t kFraming = chromel::kFlags2Framing;

class JobFixture : public ::testing::Test {
 public:
  fakes::FakeJobParts parts;
  caller::WriteRecorder recorder;
  // Built from recorder, so recorder must stay declared above it.
  chromel::JobEnv env = recorder.Env();
  // Tests edit desc and page in place. The helpers below take a fresh image at each call, so a
  // change takes effect at the next Start, Reset or OpenPage.
  chromel::JobDesc desc = caller::DefaultJobDesc();
  chromel::PageDesc page = caller::DefaultPageDesc();
  void* job = nullptr;

  void TearDown() override {
    // Cleans up for tests that leave a job behind. It relies on Destroy() having nulled the
    // pointer, or the job would be destroyed twice.
    if (job) chromel::entry::DestroyJob(job);
    EXPECT_EQ(parts.live, 0) << "a part outlived its job";
  }

  // The version selects the record layout of the image; fields an older version lacks do not reach
  // the job.
  int32_t Start(uint16_t version = 11) {
    const caller::RecordImage image = caller::JobDescImage(desc, version);
    return chromel::entry::InitJob(parts, &job, image.data(), &env);
  }
  int32_t Reset(uint16_t version = 11) {
    const caller::RecordImage image = caller::JobDescImage(desc, version);
    return chromel::entry::ResetJob(&job, image.data(), &env);
  }
  int32_t OpenPage(uint16_t version = 4) {
    const caller::RecordImage image = caller::PageDescImage(page, version);
    return chromel::entry::InitPage(job, image.data());
  }
  int32_t Band(int32_t left = 0, int32_t right = 100, int32_t bottom = 16) {
    const chromel::BandRect clip{left, 0, right, bottom};
    const chromel::BandBitmap pixels{400, 0, nullptr};
    const chromel::BandOffset offset{0, 0, 0};
    // The same rectangle serves as both the fourth-from-last clip argument and the later one, and
    // the bitmap carries no pixels, which suffices for fake stages.
    return chromel::entry::BandOut(job, &clip, &pixels, nullptr, &clip, &offset);
  }
  int32_t ClosePage() { return chromel::entry::TerminatePage(job); }
  int32_t ClosePageEx(int32_t endOfDocument) {
    const chromel::PageEndDesc end{1, 0, endOfDocument};
    return chromel::entry::TerminatePageEx(job, &end);
  }
  int32_t Destroy() {
    const int32_t result = chromel::entry::DestroyJob(job);
    // Cleared even when the call reports an error, because the handle must not be used after
    // destruction.
    job = nullptr;
    return result;
  }
  // Valid between a successful Start() and Destroy(); job is null outside that span.
  chromel::JobHandle& Job() { return *static_cast<chromel::JobHandle*>(job); }
  // The log from here on.
  void ClearLog() { parts.log.clear(); }
  std::string Text() const {
    const std::vector<uint8_t> bytes = recorder.Accepted();
    return std::string(bytes.begin(), bytes.end());
  }
};

}  // namespace jobtest
