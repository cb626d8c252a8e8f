// BeginJob and FinishJob of the raster writer over print-mode settings
// resolved from the fixture profiles, against the hand-derived streams of
// profile_goldens.h. A mismatch prints both streams split into commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/backend/raster/raster_command_writer.h"
#include "testing/harness/stream/hex.h"
#include "testing/harness/chromel/profile_goldens.h"
#include "render/backend/raster/tests/writer_harness.h"
#include "render/backend/settings/print_mode_settings.h"
#include "testing/harness/chromel/profile_resources.h"
#include "testing/fixtures/selection_tables/profiles.h"
#include "testing/harness/caller/every_step_job.h"
#include "testing/harness/stream/expect_stream.h"

namespace chromel {
namespace {

using testing::ExpectStream;
using testing::Hex;
using testing_support::ProfileResources;

// The framing argument only sets flags2 bit 1; BeginAndFinish reads the same bit back to set up
// its output buffer, so the job and the buffer cannot disagree.
JobDesc ProfileJob(bool framing) {
  JobDesc d = testing::PlainDesc();
  d.mediaCode = 1;
  d.bitsPerDot = 2;
  d.colourMode = 1;
  if (framing) d.flags2 |= 1u << 1;
  return d;
}

// Holds the bytes that reached the write callback during each of the two calls. Bytes that
// BeginJob leaves queued therefore show up in finishJob.
struct JobEnds {
  std::vector<uint8_t> beginJob;
  std::vector<uint8_t> finishJob;
};

// Runs both ends of a job on one writer with no page between them. It never flushes the buffer
// itself, so the split between the two streams shows what the writer pushes out on its own.
JobEnds BeginAndFinish(const PrintModeSettings& settings, const JobDesc& desc) {
  testing::Recording recording;
  bool framing = (desc.flags2 & (1u << 1)) != 0;
  OutputBuffer output(framing, &testing::RecordBytes, &recording);
  RasterCommandWriter writer(desc, settings.values(), settings.options(), output);
  // These stand for the top and bottom margins of the pass library. They go into the page format
  // command, so they must be set before BeginJob.
  writer.SetPassValues(11, 22);
  JobEnds run;
  writer.BeginJob();
  run.beginJob = recording.stream;
  // Without the clear, finishJob would repeat the job start.
  recording.stream.clear();
  writer.FinishJob();
  run.finishJob = recording.stream;
  return run;
}

TEST(ProfileGoldensTest, StandardProfileWithMarkers) {
  ProfileResources profile(fixtures::AddStandardProfile);
  JobDesc desc = ProfileJob(true);
  PrintModeSettings settings(desc, profile.finder());
  // Checks first that the profile resolved as expected, so that a wrong table lookup is not
  // mistaken for a wrong command stream.
  ASSERT_EQ(settings.values().modeWord1, 0x1002);
  JobEnds run = BeginAndFinish(settings, desc);
  ExpectStream(run.beginJob, Hex(goldens::kStandardBeginJob), true);
  ExpectStream(run.finishJob, Hex(goldens::kStandardFinishJob), true);
}

TEST(ProfileGoldensTest, LongFormProfileWithoutFraming) {
  ProfileResources profile(fixtures::AddLongFormProfile);
  JobDesc desc = ProfileJob(false);
  PrintModeSettings settings(desc, profile.finder());
  ASSERT_EQ(settings.values().modeWord3, 0x1808);
  JobEnds run = BeginAndFinish(settings, desc);
  ExpectStream(run.beginJob, Hex(goldens::kLongFormBeginJob), false);
  ExpectStream(run.finishJob, Hex(goldens::kLongFormFinishJob), false);
}

TEST(ProfileGoldensTest, StandardProfileWithoutJobStartMarkers) {
  ProfileResources profile([](fixtures::ResourceLibraryBuilder& library) {
    // The standard rows go in first and the chain below then gives the mode row anew. The bytes
    // 0x10 and 0x82 of values 11002 and 11003 make up 0x1082, which is the standard word 0x1002
    // with bit 7 added.
    fixtures::AddStandardProfile(library);
    // Medium 1's mode row again, with mode word 1 = 0x1082.
    fixtures::SelectionResources r(library);
    r.Chain(20500, {{11000, 0}, {11001, 1}, {11002, 0x10}, {11003, 0x82}, {11004, 0}, {11005, 0}, {11006, 0},
                    {11007, 0}, {11008, 0}, {11009, 0}, {11010, 5}, {11011, 6}, {11023, 1000}, {11024, 2},
                    {11022, 0}});
  });
  JobDesc desc = ProfileJob(true);
  PrintModeSettings settings(desc, profile.finder());
  ASSERT_EQ(settings.values().modeWord1, 0x1082);
  JobEnds run = BeginAndFinish(settings, desc);
  EXPECT_TRUE(run.beginJob.empty()) << "the job start stays queued";
  // Since the job start was only queued, it comes out in its own packet ahead of the job-end
  // group, all during FinishJob.
  std::string expected = std::string(goldens::kNoMarkerBeginJobWord) + goldens::kNoMarkerBeginJobPayload +
                         goldens::kStandardFinishJob;
  ExpectStream(run.finishJob, Hex(expected), true);
}

// Framed as the output buffer frames one group: the payload in one last
// packet between two markers.
std::vector<uint8_t> FramedGroup(uint16_t marker, const std::vector<uint8_t>& payload) {
  // A marker is two zero bytes, its number and another zero. The closing marker has the next
  // number, so 9 opens a job start and 10 closes it.
  std::vector<uint8_t> out = {0, 0, static_cast<uint8_t>(marker), 0};
  // Bit 15 flags the last packet, which leaves 15 bits for the length: a payload here must stay
  // below 32768 bytes. The word goes out low byte first.
  const uint16_t word = static_cast<uint16_t>(0x8000 | payload.size());
  out.push_back(static_cast<uint8_t>(word));
  out.push_back(static_cast<uint8_t>(word >> 8));
  out.insert(out.end(), payload.begin(), payload.end());
  out.insert(out.end(), {0, 0, static_cast<uint8_t>(marker + 1), 0});
  return out;
}

// Every step of the job start at once, so that their order is pinned: each
// command stands in its place between its neighbours.
TEST(ProfileGoldensTest, EveryStepJobStartInOrder) {
  common::FixedClock clock = caller::EveryStepJob::Clock();
  // Pins the time seen through the clock seam, so that nothing in the stream can vary with the
  // moment of the run. The clock is declared first and so outlives the override that refers to it.
  common::SeamSlot<common::Clock>::Override useClock(common::ClockSeam(), clock);
  ProfileResources profile([](fixtures::ResourceLibraryBuilder& library) {
    fixtures::AddEveryStepProfile(library, fixtures::kEveryStepWords);
  });
  caller::EveryStepJob job;
  PrintModeSettings settings(job.desc, profile.finder());
  // The three checks make sure the fixture's words survive the table lookup; otherwise steps could
  // drop out of the job start unnoticed.
  ASSERT_EQ(settings.values().modeWord1, fixtures::kEveryStepWords.word1);
  ASSERT_EQ(settings.values().modeWord2, fixtures::kEveryStepWords.word2);
  ASSERT_EQ(static_cast<uint32_t>(settings.values().modeWord3), fixtures::kEveryStepWords.word3);

  testing::Recording recording;
  OutputBuffer output(true, &testing::RecordBytes, &recording);
  RasterCommandWriter writer(job.desc, settings.values(), settings.options(), output);
  writer.SetPassValues(11, 22);
  writer.BeginJob();
  // The job start opens with a run of 16384 bytes of 0x11, built here instead of being spelled out
  // in the golden text. With the rest added, the payload must still fit the 15-bit length of
  // FramedGroup.
  std::vector<uint8_t> payload(16384, 0x11);
  const std::vector<uint8_t> rest = Hex(std::string(caller::kEveryStepOpening) + caller::kEveryStepRemoteBlock +
                                        goldens::kEveryStepRasterTail);
  payload.insert(payload.end(), rest.begin(), rest.end());
  ExpectStream(recording.stream, FramedGroup(9, payload), true);
}

// The other half of the steps: a printer without mode word 1 bit 15, a
// continuous job with an adjustment record.
TEST(ProfileGoldensTest, EveryStepWithoutBit15JobStartInOrder) {
  common::FixedClock clock = caller::EveryStepJob::Clock();
  common::SeamSlot<common::Clock>::Override useClock(common::ClockSeam(), clock);
  ProfileResources profile([](fixtures::ResourceLibraryBuilder& library) {
    fixtures::AddEveryStepProfile(library, fixtures::kEveryStepWordsWithoutBit15);
  });
  caller::EveryStepJob job;
  // The job description keeps only a pointer to this record, so it has to live as long as the
  // settings and the writer that use the description.
  const JobAdjustDesc adjust{1, 3, 5, 7};
  job.desc.adjustDesc = &adjust;
  job.desc.flags2 |= 1u << 0;
  PrintModeSettings settings(job.desc, profile.finder());
  ASSERT_EQ(settings.values().modeWord1, fixtures::kEveryStepWordsWithoutBit15.word1);

  testing::Recording recording;
  OutputBuffer output(true, &testing::RecordBytes, &recording);
  RasterCommandWriter writer(job.desc, settings.values(), settings.options(), output);
  writer.SetPassValues(11, 22);
  writer.BeginJob();
  ExpectStream(recording.stream, FramedGroup(9, Hex(goldens::kEveryStepWithoutBit15BeginJob)), true);
}

TEST(ProfileGoldensTest, EveryStepPageStartInOrder) {
  ProfileResources profile([](fixtures::ResourceLibraryBuilder& library) {
    fixtures::ModeWords words = fixtures::kEveryStepWords;
    // Adds the per-page colour command to the steps, so that its place in the page start is pinned
    // as well.
    words.word3 |= fixtures::kColourPerPage;
    fixtures::AddEveryStepProfile(library, words);
  });
  caller::EveryStepJob job;
  PrintModeSettings settings(job.desc, profile.finder());
  testing::Recording recording;
  OutputBuffer output(true, &testing::RecordBytes, &recording);
  RasterCommandWriter writer(job.desc, settings.values(), settings.options(), output);
  writer.BeginPage(0);
  // No job start comes before the page here. The flush pushes out whatever the page start left in
  // the queue, so the recording holds the whole of it.
  output.Flush();
  ExpectStream(recording.stream, Hex(caller::kEveryStepBeginPage), true);
}

}  // namespace
}  // namespace chromel
