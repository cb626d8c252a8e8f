// A raster job without bands through chromel.dll itself under wine: the
// caller's view. The DLL, bound by ordinal, loads the stand-in halftone and
// pass libraries and a fixture resource library; the stream it writes must be
// exactly the job-start block, the pass library's page end with its carriage
// return, the page-end commands and the job end, framed with balanced
// markers when framing is on; and the pass library must have been opened
// with the values worked out here by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/harness/chromel/stand_in_support.h"
#include "testing/harness/chromel/empty_job.h"
#include "testing/harness/caller/env_libraries.h"
#include "testing/harness/caller/record_image.h"
#include "testing/harness/caller/write_recorder.h"
#include "testing/harness/chromel/chromel_module.h"
#include "testing/harness/chromel/standard_profile_library.h"
#include "testing/harness/stream/packet_stream.h"

namespace chromel {
namespace {

using testing_support::CallLog;
using testing_support::StandInPath;

TEST(ChromelEmptyJobTest, StreamAndPassLibraryArguments) {
  const caller::ChromelModule chromel(caller::ChromelBesideProgram());
  ASSERT_TRUE(chromel.ok()) << chromel.error();

  for (bool framing : {true, false}) {
    SCOPED_TRACE(framing ? "framing on" : "framing off");
    const caller::StandardProfileLibrary library;
    ASSERT_TRUE(library.ok()) << library.error();
    CallLog log;
    caller::WriteRecorder recorder;
    caller::EnvLibraries libraries(StandInPath("standin_halftone.dll"), StandInPath("standin_pass.dll"),
                                   library.path());
    const JobEnv env = libraries.Env(recorder);

    JobDesc desc = testing::EmptyJob(framing);
    PageDesc page = caller::DefaultPageDesc();
    void* job = nullptr;
    ASSERT_EQ(chromel.initJob(&job, &desc, &env), 0);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(chromel.initPage(job, &page), 0);
    EXPECT_EQ(chromel.terminatePage(job), 0);
    EXPECT_EQ(chromel.destroyJob(job), 0);

    std::vector<uint8_t> framed = testing::FramedEmptyJob();
    std::vector<uint8_t> expected = framed;
    if (!framing) {
      stream::PacketStream packets;
      ASSERT_TRUE(stream::ReadPacketStream(framed.data(), framed.size(), packets));
      expected = packets.Payload();
      // Balanced pairs in the framed form: job start, page end, job end.
      EXPECT_EQ(packets.Markers(), (std::vector<uint16_t>{9, 10, 3, 4, 1, 2}));
    }
    testing::ExpectStream(recorder.Accepted(), expected, framing);
    testing::ExpectPassLibraryCalls(log);
  }
}

}  // namespace
}  // namespace chromel
