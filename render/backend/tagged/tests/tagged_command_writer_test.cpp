/*
 * Runs a TaggedCommandWriter over a recorded output and compares the bytes it sends at the start
 * of a job, the start and end of a page, and the end of the job. Mode words from the print mode
 * values and flag bits from the job description decide which commands appear, and most tests vary
 * these in a table. With framing on, markers enclose the groups: 9 and 10 for the job start, 3 and
 * 4 for the page end, 1 and 2 for the job end. The writer shares one command set and one band
 * writer with the test, so held lines and changed fields can be checked directly.
 */
#include "render/backend/tagged/tagged_command_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render/backend/core/job_error.h"
#include "render/backend/settings/print_mode_settings.h"
#include "render/backend/tagged/tagged_parts.h"
#include "testing/harness/chromel/profile_resources.h"
#include "testing/harness/chromel/remote_mode_hex.h"
#include "testing/harness/chromel/tagged_test_support.h"
#include "testing/fixtures/selection_tables/profiles.h"
#include "testing/harness/caller/every_step_job.h"

namespace chromel {
namespace {

using tagged_test::Hex;
using tagged_test::ToHex;

using testing::kEnterRemote;
using testing::kExitRemote;

// A writer with its set and band writer over a recorded output.
class WriterRig {
 public:
  explicit WriterRig(bool framing, JobDesc d = tagged_test::TaggedDesc(),
                     PrintModeValues v = tagged_test::QuietValues())
      : out(framing), set(TaggedSetupOf(d, d.originX, d.originY)), bands(out.output, set, d.wideImageLength), writer(d, v, JobOptions(), out.output, set, bands) {}

  // The order of these members matters: they are built in the order of declaration, and each one
  // after the first uses earlier ones.
  tagged_test::RecordedOutput out;
  TaggedCommandSet set;
  JpegBandWriter bands;
  TaggedCommandWriter writer;

  // The bytes of the groups between the markers opened by `code`.
  std::string Inside(uint16_t code) {
    std::string all;
    for (const auto& group : out.Unframed().GroupsInside(code)) all += (all.empty() ? "" : " ") + ToHex(group);
    return all;
  }
};

// The page counter is always 1 here; the tests vary the end of the document and the gap fill
// alone.
PageEndState PageEnd(int32_t endOfDocument, int32_t gapFill = 0) {
  PageEndState s;
  s.pageCounter = 1;
  s.gapFill = gapFill;
  s.endOfDocument = endOfDocument;
  return s;
}

// What remains are 14 bytes: two resets, a third reset and the eight-byte P3 command. The lead-in
// test below counts on this length.
TEST(TaggedCommandWriter, BeginJobWithoutTheRemoteBlock) {
  PrintModeValues v = tagged_test::QuietValues();
  v.modeWord1 = 0x0400;  // bit 10: no job-start commands
  WriterRig rig(false, tagged_test::TaggedDesc(), v);
  rig.writer.BeginJob();
  EXPECT_EQ(ToHex(rig.out.Sent()), ToHex(Hex("1B 40 1B 40  1B 40 1B 28 52 03 00 00 50 33")));
}

TEST(TaggedCommandWriter, BeginJobBracketsTheJobStartWithMarkers9And10) {
  WriterRig rig(true);
  rig.writer.BeginJob();
  const stream::PacketStream packets = rig.out.Unframed();
  ASSERT_EQ(rig.out.lastError, "");
  EXPECT_EQ(packets.Markers(), (std::vector<uint16_t>{9, 10}));
  // Searching backwards from position 0 can match only at the start, so this checks a prefix
  // without scanning the whole text.
  const std::string inside = rig.Inside(9);
  // Two resets, the remote-mode block, then the reset and the P3 command.
  EXPECT_EQ(inside.rfind(ToHex(Hex(std::string("1B 40 1B 40 ") + kEnterRemote)), 0), 0u) << inside;
  const std::string tail = ToHex(Hex("1B 40 1B 28 52 03 00 00 50 33"));
  EXPECT_EQ(inside.substr(inside.size() - tail.size()), tail);
}

// Every step of the job start at once, from the every-step profile: the
// tagged path sends the raster path's remote-mode block in the same order.
TEST(TaggedCommandWriter, EveryStepJobStartInOrder) {
  // The clock is replaced before the job and the writer exist, so any time they read is the fixed
  // one and the expected bytes stay the same from run to run.
  common::FixedClock clock = caller::EveryStepJob::Clock();
  common::SeamSlot<common::Clock>::Override useClock(common::ClockSeam(), clock);
  testing_support::ProfileResources profile([](fixtures::ResourceLibraryBuilder& library) {
    fixtures::AddEveryStepProfile(library, fixtures::kEveryStepWords);
  });
  caller::EveryStepJob job(kFlags1Tagged);
  PrintModeSettings settings(job.desc, profile.finder());
  // Makes sure that the settings really came from the profile. Otherwise the long byte comparison
  // below would fail without showing why.
  ASSERT_EQ(settings.values().modeWord1, fixtures::kEveryStepWords.word1);
  WriterRig rig(true, job.desc, settings.values());
  rig.writer.BeginJob();
  const stream::PacketStream packets = rig.out.Unframed();
  ASSERT_EQ(rig.out.lastError, "");
  EXPECT_EQ(packets.Markers(), (std::vector<uint16_t>{9, 10}));
  // With this profile the lead-in of 16384 bytes goes out as well, inside the markers and ahead of
  // everything else.
  const std::string leadIn = ToHex(std::vector<uint8_t>(16384, 0x11));
  EXPECT_EQ(rig.Inside(9), leadIn + " " +
                               ToHex(Hex(std::string(caller::kEveryStepOpening) + caller::kEveryStepRemoteBlock +
                                         "1B 40 1B 28 52 03 00 00 50 33")));  // ESC @, P3
}

TEST(TaggedCommandWriter, EveryStepPageStartInOrder) {
  testing_support::ProfileResources profile([](fixtures::ResourceLibraryBuilder& library) {
    fixtures::ModeWords words = fixtures::kEveryStepWords;
    words.word3 |= fixtures::kColourPerPage;
    fixtures::AddEveryStepProfile(library, words);
  });
  caller::EveryStepJob job(kFlags1Tagged);
  PrintModeSettings settings(job.desc, profile.finder());
  WriterRig rig(true, job.desc, settings.values());
  rig.writer.BeginPage(0);
  // Compares the bytes as they were sent, not the unframed groups, although the rig was built with
  // framing on.
  EXPECT_EQ(ToHex(rig.out.Sent()), ToHex(Hex(caller::kEveryStepBeginPage)));
}

TEST(TaggedCommandWriter, ModeWord1Bit7WritesNoJobStartMarkers) {
  PrintModeValues v = tagged_test::QuietValues();
  v.modeWord1 = 0x0080 | 0x0400;
  WriterRig rig(true, tagged_test::TaggedDesc(), v);
  rig.writer.BeginJob();
  EXPECT_TRUE(rig.out.Unframed().Markers().empty());
}

// The lead-in needs bit 15 of mode word 1 and bit 1 of mode word 3 together, and bit 23 of flags2
// suppresses it even then.
TEST(TaggedCommandWriter, LeadInBytesOnlyWhenBothModeBitsAndNotFlags2Bit23) {
  struct Row {
    const char* name;
    uint16_t mode1;
    int32_t mode3;
    uint32_t flags2;
    size_t leadIn;
  } rows[] = {
      {"both bits", 0x8000, 0x2, 0, 16384},
      {"mode word 1 only", 0x8000, 0, 0, 0},
      {"mode word 3 only", 0, 0x2, 0, 0},
      {"flags2 bit 23", 0x8000, 0x2, 1u << 23, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PrintModeValues v = tagged_test::QuietValues();
    // The two added bits drop the job-start commands and the markers, which leaves a known
    // remainder of 14 bytes after the lead-in.
    v.modeWord1 = static_cast<uint16_t>(row.mode1 | 0x0400 | 0x0080);
    v.modeWord3 = row.mode3;
    JobDesc d = tagged_test::TaggedDesc();
    d.flags2 |= row.flags2;
    WriterRig rig(false, d, v);
    rig.writer.BeginJob();
    const std::vector<uint8_t> sent = rig.out.Sent();
    // Counts the 0x11 bytes at the front. The count stops by itself at the first reset, which
    // begins with 0x1B.
    size_t run = 0;
    while (run < sent.size() && sent[run] == 0x11) ++run;
    EXPECT_EQ(run, row.leadIn);
    EXPECT_EQ(sent.size(), row.leadIn + 14);
  }
}

TEST(TaggedCommandWriter, BeginJobSetsTheQualityFieldsAndTheRollLength) {
  // B is 1 for colour mode 0 whatever the flags, 2 for colour with flags1 bit 7, and otherwise 0.
  // D drops to 0 with flags1 bit 2. A continuous job has no known length, so N and H of make are
  // set to all ones in place of the paper's 1000 and the image's 900.
  struct Row {
    const char* name;
    int32_t colourMode;
    uint32_t flags1;
    uint32_t flags2;
    uint32_t b, d;
    bool roll;
  } rows[] = {
      {"grey", 0, 0, 0, 1, 1, false},
      {"grey wins over bit 7", 0, 1u << 7, 0, 1, 1, false},
      {"colour, flags1 bit 7", 3, 1u << 7, 0, 2, 1, false},
      {"colour", 3, 0, 0, 0, 1, false},
      {"flags1 bit 2", 3, 1u << 2, 0, 0, 0, false},
      {"continuous", 3, 0, 1u << 0, 0, 1, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    JobDesc d = tagged_test::TaggedDesc();
    d.colourMode = row.colourMode;
    d.flags1 |= row.flags1;
    d.flags2 |= row.flags2;
    PrintModeValues v = tagged_test::QuietValues();
    v.modeWord1 = 0x0400;
    v.value11000 = 0x1234;
    v.escParenISecond = 0x0156;  // value 11028
    WriterRig rig(false, d, v);
    rig.writer.BeginJob();
    EXPECT_EQ(rig.set.Field(TaggedCommandId::kQlty, 'B'), row.b);
    EXPECT_EQ(rig.set.Field(TaggedCommandId::kQlty, 'D'), row.d);
    // W and Z are one-byte fields, so only the low byte of each value arrives: 0x0156 gives 0x56
    // and 0x1234 gives 0x34.
    EXPECT_EQ(rig.set.Field(TaggedCommandId::kQlty, 'W'), 0x56u);
    EXPECT_EQ(rig.set.Field(TaggedCommandId::kQlty, 'Z'), 0x34u);
    EXPECT_EQ(rig.set.Field(TaggedCommandId::kMake, 'N'), row.roll ? 0xFFFFFFFFu : 1000u);
    EXPECT_EQ(rig.set.Field(TaggedCommandId::kMake, 'H'), row.roll ? 0xFFFFFFFFu : 900u);
  }
}

// The end of the document sends term, with its E changed from the template's 1 to 0, where a
// normal page end sends endp. A reset, a remote-mode block and a form feed (0C) follow.
TEST(TaggedCommandWriter, EndOfDocumentGolden) {
  WriterRig rig(true);
  rig.writer.FinishPage(PageEnd(1));
  EXPECT_EQ(rig.out.Unframed().Markers(), (std::vector<uint16_t>{3, 4}));
  EXPECT_EQ(rig.Inside(3), ToHex(Hex(std::string("1B 70 00 03 74 65 72 6D 45 3A 00  1B 40 ") + kEnterRemote +
                                     " 41 43 02 00 00 41 " + kExitRemote + " 0C")));
}

// Five lines are less than a row, so they are held. This kind of page end neither sends nor drops
// them: no image command appears and the count stays at 5.
TEST(TaggedCommandWriter, EndOfDocumentLeavesHeldRowsUnsent) {
  WriterRig rig(false);
  ASSERT_TRUE(rig.bands.SetMode(360, 0, 1));
  std::vector<uint8_t> pixels(16 * 5, 0x80);
  ASSERT_TRUE(rig.bands.WriteLines(JpegBand{pixels.data(), 80, 0, 0, 16, 5}, 16, ImagePlace{0, 0, 16, 5, 0, 5}, true));
  ASSERT_EQ(rig.bands.pendingCount(), 5);
  rig.writer.FinishPage(PageEnd(1));
  EXPECT_EQ(ToHex(rig.out.Sent()).find("6D 6B 69 6D"), std::string::npos);  // no "mkim"
  EXPECT_EQ(rig.bands.pendingCount(), 5);
}

// E of endp is 1 on a plain page and 0 when flags2 has bit 11 or the continuous bit 0. Only the
// groups after marker 3 are compared, so anything sent ahead of the marker does not count here.
TEST(TaggedCommandWriter, NormalPageEndWritesHeldRowsThenEndp) {
  struct Row {
    const char* name;
    uint32_t flags2;
    uint32_t endpE;
  } rows[] = {
      {"plain", 0, 1},
      {"flags2 bit 11", 1u << 11, 0},
      {"continuous", 1u << 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    JobDesc d = tagged_test::TaggedDesc();
    d.flags2 |= row.flags2;
    WriterRig rig(true, d);
    rig.writer.FinishPage(PageEnd(0));
    const std::string endp = ToHex(Hex("1B 70 00 03 65 6E 64 70 45 3A")) + (row.endpE ? " 01" : " 00");
    EXPECT_EQ(rig.Inside(3), endp);
  }
}

TEST(TaggedCommandWriter, HeldRowsGoOutBeforeThePageEndMarker) {
  WriterRig rig(true);
  ASSERT_TRUE(rig.bands.SetMode(360, 0, 1));
  std::vector<uint8_t> pixels(16 * 5, 0x80);
  ASSERT_TRUE(rig.bands.WriteLines(JpegBand{pixels.data(), 80, 0, 0, 16, 5}, 16, ImagePlace{0, 0, 16, 5, 0, 5}, true));
  rig.writer.FinishPage(PageEnd(0));
  const stream::PacketStream packets = rig.out.Unframed();
  ASSERT_GE(packets.items.size(), 3u);
  // The image is a group of its own before marker 3.
  EXPECT_EQ(packets.items[0].kind, stream::StreamItem::Kind::kGroup);
  // The name sits in bytes 4 to 7 of a command, after ESC, the class letter and the two-byte
  // count.
  EXPECT_EQ(ToHex(std::vector<uint8_t>(packets.items[0].payload.begin() + 4, packets.items[0].payload.begin() + 8)),
            ToHex(Hex("6D 6B 69 6D")));
  EXPECT_EQ(rig.bands.pendingCount(), 0);
}

// The job clears its own continuous flag before the page end that closes the
// last continuous page; the writer still ends that page as a continuous one.
TEST(TaggedCommandWriter, ContinuousPageEndPadsTheRollFromItsOwnFlag) {
  JobDesc d = tagged_test::TaggedDesc();
  d.flags2 |= 1u << 0;
  d.wideImageLength = 1000;
  WriterRig rig(false, d);
  ASSERT_TRUE(rig.bands.SetMode(360, 0, 1));
  std::vector<uint8_t> pixels(16 * 8, 0x80);
  rig.bands.setPageOffset(2000);
  // An image of 8 lines ending at roll line 2990.
  ASSERT_TRUE(rig.bands.WriteLines(JpegBand{pixels.data(), 128, 0, 0, 16, 8}, 16, ImagePlace{0, 982, 16, 8, 982, 8}, false));
  ASSERT_EQ(rig.bands.runEnd(), 2990u);
  // Drops the image just written, so what is sent from here on is the pad and the page end.
  rig.out.recorder.Clear();
  rig.writer.FinishPage(PageEnd(0));
  const std::string sent = ToHex(rig.out.Sent());
  // mkim of the white pad: X 0, Y 2992, W 8, H 8, J 2992; then endp with E 0.
  const std::string mkim = ToHex(Hex("1B 6F 00 26 6D 6B 69 6D 23 3A 00 00 44 3A 01 68 58 3A 00 00 00 00"
                                     " 59 3A 00 00 0B B0 57 3A 00 00 00 08 48 3A 00 00 00 08 4A 3A 00 00 0B B0"));
  EXPECT_EQ(sent.rfind(mkim, 0), 0u) << sent.substr(0, 200);
  const std::string endp = ToHex(Hex("1B 70 00 03 65 6E 64 70 45 3A 00"));
  EXPECT_EQ(sent.substr(sent.size() - endp.size()), endp);
}

TEST(TaggedCommandWriter, ContinuousPageEndWithGapFillOrBit11DoesNotPad) {
  for (uint32_t extra : {0u, 1u << 11}) {
    JobDesc d = tagged_test::TaggedDesc();
    d.flags2 |= (1u << 0) | extra;
    d.wideImageLength = 1000;
    WriterRig rig(false, d);
    ASSERT_TRUE(rig.bands.SetMode(360, 0, 1));
    std::vector<uint8_t> pixels(16 * 8, 0x80);
    ASSERT_TRUE(rig.bands.WriteLines(JpegBand{pixels.data(), 128, 0, 0, 16, 8}, 16, ImagePlace{0, 0, 16, 8, 0, 8}, false));
    rig.out.recorder.Clear();
    rig.writer.FinishPage(PageEnd(0, extra ? 0 : 1));
    EXPECT_EQ(ToHex(rig.out.Sent()), ToHex(Hex("1B 70 00 03 65 6E 64 70 45 3A 00")));
  }
}

TEST(TaggedCommandWriter, FinishJobGoldenWithModeWord2Zero) {
  WriterRig rig(true);
  rig.writer.FinishJob();
  EXPECT_EQ(rig.out.Unframed().Markers(), (std::vector<uint16_t>{1, 2}));
  EXPECT_EQ(rig.Inside(1), ToHex(Hex(std::string("1B 40 ") + kEnterRemote + " 4C 44 00 00 " + kExitRemote)));
  EXPECT_EQ(rig.out.output.count(), 0u);
}

TEST(TaggedCommandWriter, FinishJobChoosesItsRemoteCommands) {
  const std::string ld = "4C 44 00 00";
  // LD is sent in most cases. Mode word 2 bit 10 with flags2 bit 12 or 22 removes it, unless bit
  // 15 is set or the document has ended; then DP goes out in front of it. IR carries 2 for single
  // pages and 0 for a continuous job, JE follows LD, and the three zeros come after remote mode
  // has been left.
  struct Row {
    const char* name;
    uint16_t mode2;
    uint32_t flags2;
    int32_t endOfDocument;
    std::string between;  // after REMOTE1, before the exit of remote mode
    std::string after;
  } rows[] = {
      {"IR, single pages", 0x0008, 0, 0, "49 52 02 00 00 02 " + ld, ""},
      {"IR, continuous", 0x0008, 1u << 0, 0, "49 52 02 00 00 00 " + ld, ""},
      {"bit 10 without flags2 12 or 22", 0x0400, 0, 0, ld, ""},
      {"bit 10, flags2 12", 0x0400, 1u << 12, 0, "", ""},
      {"bit 10, flags2 22 and 15", 0x0400, (1u << 22) | (1u << 15), 0, "44 50 02 00 00 00 " + ld, ""},
      {"bit 10, flags2 12, end of document", 0x0400, 1u << 12, 1, "44 50 02 00 00 00 " + ld, ""},
      {"JE", 0x0020, 0, 0, ld + " 4A 45 01 00 00", ""},
      {"JE refused by flags2 bit 23", 0x0020, 1u << 23, 0, ld, ""},
      {"three zeros", 0x2000, 0, 0, ld, " 00 00 00"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    JobDesc d = tagged_test::TaggedDesc();
    d.flags2 |= row.flags2;
    PrintModeValues v = tagged_test::QuietValues();
    v.modeWord2 = row.mode2;
    WriterRig rig(false, d, v);
    // FinishJob takes no argument, so it learns about the end of the document from the page end
    // that came before it.
    if (row.endOfDocument) rig.writer.FinishPage(PageEnd(1));
    // Removes the bytes of that page end, leaving only those of FinishJob to compare.
    rig.out.recorder.Clear();
    rig.writer.FinishJob();
    std::string expected = std::string("1B 40 ") + kEnterRemote + " " + row.between + " " + kExitRemote + row.after;
    EXPECT_EQ(ToHex(rig.out.Sent()), ToHex(Hex(expected)));
  }
}

// The output fails from its first call onwards, and the same writer is used throughout. An
// operation that has thrown must therefore not make a later one return quietly; each has to report
// its own failure to the caller.
TEST(TaggedCommandWriter, AFailedWriteLeavesEveryOperationAsAnException) {
  WriterRig rig(true);
  rig.out.recorder.failOnCall = 1;
  rig.out.recorder.failFromThenOn = true;
  EXPECT_THROW(rig.writer.BeginJob(), TextException);
  EXPECT_THROW(rig.writer.FinishPage(PageEnd(0)), TextException);
  EXPECT_THROW(rig.writer.FinishPage(PageEnd(1)), TextException);
  EXPECT_THROW(rig.writer.FinishJob(), TextException);
}

}  // namespace
}  // namespace chromel
