// The raster writer's job, page and job-end commands against byte strings
// worked out by hand from the command tables.
#include "render/backend/raster/raster_command_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/harness/chromel/remote_mode_hex.h"
#include "testing/harness/stream/hex.h"
#include "render/backend/raster/tests/writer_harness.h"
#include "render/backend/core/job_error.h"
#include "testing/harness/stream/command_splitter.h"

namespace chromel {
namespace {

using testing::Hex;
using testing::kEnterRemote;
using testing::kExitRemote;
using testing::Repeat;
using testing::ToHex;
using testing::WriterHarness;

// Turns the parts into bytes and back into text, so spacing differences between the parts vanish
// and an empty part adds nothing.
std::string Join(std::initializer_list<std::string> parts) {
  std::string s;
  for (const std::string& p : parts) s += " " + p;
  return ToHex(Hex(s));
}

// The unit equals the vertical output resolution, except that 540 gives 5760. Both scales are ten
// times the unit divided by the image resolution, rounded up: 5760 x 10 / 700 = 82.3 gives 83. The
// horizontal scale uses the same unit, so 1440 from 180 gives 80.
TEST(CommandWriterTest, DerivedNumbers) {
  struct Row {
    const char* name;
    int32_t imageResX, imageResY, outputResY;
    int32_t unit, scaleX10, scaleY10;
  } rows[] = {
      {"360 to 720", 360, 360, 720, 720, 20, 20},
      {"720 to 720", 720, 720, 720, 720, 10, 10},
      {"540 output from 360 images", 360, 360, 540, 5760, 160, 160},
      {"540 output rounds up", 720, 700, 540, 5760, 80, 83},
      {"1440 from 180 across, 360 down", 180, 360, 1440, 1440, 80, 40},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    WriterHarness h;
    h.desc.imageResX = r.imageResX;
    h.desc.imageResY = r.imageResY;
    h.desc.outputResY = r.outputResY;
    RasterCommandWriter& w = h.Writer();
    EXPECT_EQ(w.unit(), r.unit);
    EXPECT_EQ(w.scaleX10(), r.scaleX10);
    EXPECT_EQ(w.scaleY10(), r.scaleY10);
  }
}

TEST(CommandWriterTest, RefusesResolutionsItWouldDivideBy) {
  struct Row {
    const char* name;
    // A pointer to member lets each row spoil a single field of an otherwise valid job.
    int32_t JobDesc::*field;
    int32_t value;
  } rows[] = {
      {"image x 0", &JobDesc::imageResX, 0},  {"image y 0", &JobDesc::imageResY, 0},
      {"output x 0", &JobDesc::outputResX, 0}, {"output y 0", &JobDesc::outputResY, 0},
      {"image y negative", &JobDesc::imageResY, -360},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    WriterHarness h;
    h.desc.*r.field = r.value;
    try {
      // The check runs while the writer is being built, so a bad job fails before there is a
      // writer to send commands with. An exception of another type would not be caught below and
      // would fail the test.
      h.Writer();
      ADD_FAILURE() << "accepted";
    } catch (const TextException& e) {
      EXPECT_STREQ(e.text(), kIllegalParameterException);
    }
  }
}

TEST(RasterCommandWriterTest, BeginJobWithMarkers) {
  WriterHarness h;
  h.desc.flags2 |= 1u << 1;
  RasterCommandWriter& w = h.Writer(true);
  // Must come before BeginJob, which puts both margins into the ESC ( c command.
  w.SetPassValues(11, 22);
  w.BeginJob();
  // Margins from the pass library: top 11, bottom 22; originY 10 is 20 lines.
  EXPECT_EQ(ToHex(h.recording.stream), Join({
                                            "00 00 09 00",  // job-start marker
                                            "43 80",        // 67 bytes, last packet
                                            "1B 40 1B 40",
                                            kEnterRemote,
                                            "50 4D 02 00 00 00",  // PM
                                            kExitRemote,
                                            "1B 28 47 01 00 01",           // ESC ( G
                                            "1B 28 55 01 00 05",           // unit 3600 / 720
                                            "1B 55 01",                    // ESC U 1
                                            "1B 28 69 01 00 00",           // ESC ( i 0
                                            "1B 19 31",                    // ESC EM "1"
                                            "1B 28 43 02 00 D0 07",        // page length 2000
                                            "1B 28 63 04 00 09 00 32 07",  // 20 - 11, 22 + 1820
                                            "00 00 0A 00",                 // job-start end marker
                                        }));
}

TEST(RasterCommandWriterTest, BeginJobWithoutMarkersPadsWithZeros) {
  WriterHarness h;
  h.desc.flags2 |= 1u << 1;
  // Bit 7 of mode word 1 drops the job-start markers even though the job is framed.
  h.mode.modeWord1 = 1u << 7;
  RasterCommandWriter& w = h.Writer(true);
  w.SetPassValues(11, 22);
  w.BeginJob();
  // Has to be checked before h.Hex(), which also brings out the bytes that are still queued.
  EXPECT_TRUE(h.recording.stream.empty()) << "no marker, nothing flushed";
  // The 67 command bytes of the job start with markers grow by 24 zeros after the remote block and
  // by an ESC with 27 zeros at the end: 67 + 24 + 28 = 119, or 0x77.
  EXPECT_EQ(h.Hex(), Join({"77 80",  // 119 bytes
                           "1B 40 1B 40", kEnterRemote, "50 4D 02 00 00 00", kExitRemote, Repeat("00", 24),
                           "1B 28 47 01 00 01", "1B 28 55 01 00 05", "1B 55 01", "1B 28 69 01 00 00", "1B 19 31",
                           "1B 28 43 02 00 D0 07", "1B 28 63 04 00 09 00 32 07", "1B", Repeat("00", 27)}));
}

// Mode word 1 bit 11 selects the long forms. The unit command then carries three divisors and a
// base, low byte first: 02 02 01 A0 05 is base 1440 with units 720, 720 and 1440. Doubling the
// horizontal resolution to 2880 raises the base to 0x0B40 and the first two divisors to 4, so
// their units remain 720. Page length and page format use 32-bit fields.
TEST(RasterCommandWriterTest, BeginJobLongForms) {
  struct Row {
    const char* name;
    int32_t outputResX;
    bool value11022Set;
    int32_t horizontalBaseFactor;
    const char* unitCommand;
  } rows[] = {
      {"1440 across", 1440, false, -1, "1B 28 55 05 00 02 02 01 A0 05"},
      {"doubled by value 11022", 1440, true, -1, "1B 28 55 05 00 04 04 01 40 0B"},
      {"multiplied by value 11026", 1440, false, 2, "1B 28 55 05 00 04 04 01 40 0B"},
      {"value 11026 of 1 leaves it", 720, false, 1, "1B 28 55 05 00 02 02 02 A0 05"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    WriterHarness h;
    h.desc.outputResX = r.outputResX;
    h.mode.modeWord1 = 1u << 11;
    h.mode.value11022Set = r.value11022Set;
    // Values of -1 and 1 both leave the horizontal resolution as it is; 2 has the same effect as
    // value 11022.
    h.mode.horizontalBaseFactor = r.horizontalBaseFactor;
    RasterCommandWriter& w = h.Writer();
    w.SetPassValues(11, 22);
    w.BeginJob();
    EXPECT_EQ(h.Hex(), Join({"1B 40 1B 40", kEnterRemote, "50 4D 02 00 00 00", kExitRemote, "1B 28 47 01 00 01",
                             r.unitCommand, "1B 55 01", "1B 28 69 01 00 00", "1B 19 31",
                             "1B 28 43 04 00 D0 07 00 00", "1B 28 63 08 00 09 00 00 00 32 07 00 00"}));
  }
}

// The job's media command: "2" for media type 2, "F" for media type 8, "1"
// for every other.
TEST(RasterCommandWriterTest, BeginJobMediaCommand) {
  struct Row {
    int32_t mediaType;
    const char* command;
  } rows[] = {
      {2, "ESC EM \"2\""}, {8, "ESC EM \"F\""}, {0, "ESC EM \"1\""},  {1, "ESC EM \"1\""},
      {3, "ESC EM \"1\""}, {7, "ESC EM \"1\""}, {9, "ESC EM \"1\""}, {256, "ESC EM \"1\""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.mediaType);
    WriterHarness h;
    h.desc.mediaType = r.mediaType;
    h.Writer().BeginJob();
    // BeginJob runs unframed here, so the flush makes sure that the last bytes are in the
    // recording before it is split.
    h.output().Flush();
    std::vector<stream::Command> commands;
    ASSERT_TRUE(stream::SplitCommands(h.recording.stream.data(), h.recording.stream.size(), commands));
    std::vector<std::string> media;
    for (const stream::Command& c : commands) {
      // The prefix match collects every media command of the stream. Comparing the whole list
      // below also catches a command that is sent twice or not at all.
      if (c.text.rfind("ESC EM ", 0) == 0) media.push_back(c.text);
    }
    EXPECT_EQ(media, std::vector<std::string>{r.command});
  }
}

// The long unit command's bases are 16-bit words: a job whose bases do not
// fit is refused when its writer is built, before any byte is queued.
TEST(RasterCommandWriterTest, UnitBaseThatDoesNotFitSixteenBits) {
  // The horizontal base is the output resolution times value 11026, or times two with value 11022:
  // 720 x 100 = 72000 and 32768 x 2 = 65536 are too large, while 32767 x 2 = 65534 still fits. The
  // vertical resolution is held to the same limit. The last row has the same factor of 100 but no
  // bit 11, so the limit does not apply.
  struct Row {
    const char* name;
    uint16_t modeWord1;
    int32_t outputResX, outputResY;
    bool value11022Set;
    int32_t horizontalBaseFactor;
    bool refused;
  } rows[] = {
      {"720 x 100 across", 1u << 11, 720, 720, false, 100, true},
      {"doubled past 65535", 1u << 11, 32768, 720, true, -1, true},
      {"doubled to 65534", 1u << 11, 32767, 720, true, -1, false},
      {"65535 across", 1u << 11, 65535, 720, false, -1, false},
      {"a vertical unit above 65535", 1u << 11, 720, 65536, false, -1, true},
      {"short forms never send the bases", 0, 720, 720, false, 100, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    WriterHarness h;
    h.mode.modeWord1 = r.modeWord1;
    h.desc.outputResX = r.outputResX;
    h.desc.outputResY = r.outputResY;
    h.mode.value11022Set = r.value11022Set;
    h.mode.horizontalBaseFactor = r.horizontalBaseFactor;
    if (r.refused) {
      try {
        h.Writer();
        ADD_FAILURE() << "accepted";
      } catch (const TextException& e) {
        EXPECT_STREQ(e.text(), kIllegalParameterException);
      }
      EXPECT_TRUE(h.recording.stream.empty());
    } else {
      // Builds the writer and sends the job start, so an accepted job has to pass both steps.
      EXPECT_NO_THROW(h.Writer().BeginJob());
    }
  }
}

// A continuous job has no top and bottom margin in its page format: it starts at 0 and runs for
// the 1800 output lines of the page. The feed command then takes the lead in output lines less
// value 11010. That value is -1 here, so the subtraction adds a line: 283 x 2 + 1 = 567, sent as
// 37 02. Page length is sent again only when there is a feed command.
TEST(RasterCommandWriterTest, ContinuousPageFormat) {
  struct Row {
    const char* name;
    uint16_t modeWord1;
    int32_t modeWord3;
    const char* format;
  } rows[] = {
      // ESC ( c (0, 1800); ESC ( v with the long lead 283 at 360 dpi:
      // 566 - value 11010 (-1) = 567; ESC ( C 2000 again.
      {"long lead", 0, 0, "1B 28 63 04 00 00 00 08 07 1B 28 76 02 00 37 02 1B 28 43 02 00 D0 07"},
      // Mode word 1 bit 14 with bit 1 (flags1 bit 0 clear): the short lead 42 gives 85.
      {"short lead", (1u << 14) | (1u << 1), 0, "1B 28 63 04 00 00 00 08 07 1B 28 76 02 00 55 00 1B 28 43 02 00 D0 07"},
      {"bit 14 alone: no feed command", 1u << 14, 0, "1B 28 63 04 00 00 00 08 07"},
      {"mode word 3 bit 14: no feed command", 0, 1 << 14, "1B 28 63 04 00 00 00 08 07"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    WriterHarness h;
    // Flags2 bit 0 makes the job continuous.
    h.desc.flags2 |= 1u << 0;
    h.mode.modeWord1 = r.modeWord1;
    h.mode.modeWord3 = r.modeWord3;
    h.Writer().BeginJob();
    EXPECT_EQ(h.Hex(), Join({"1B 40 1B 40", kEnterRemote, "50 4D 02 00 00 00", kExitRemote, "1B 28 47 01 00 01",
                             "1B 28 55 01 00 05", "1B 55 01", "1B 28 69 01 00 00", "1B 19 31",
                             "1B 28 43 02 00 D0 07", r.format}));
  }
}

TEST(RasterCommandWriterTest, MarginsFromThePrintMode) {
  struct Row {
    const char* name;
    uint32_t flags2;
    const char* format;
  } rows[] = {
      // Values 11010..11013 = 1, 2, 3, 4; without flags2 bit 16 the margins
      // are 11010 and 11011: (20 - 1, 2 + 1820).
      {"values 11010, 11011", 0, "1B 28 63 04 00 13 00 1E 07"},
      // With bit 16 they are 11012 and 11013: (20 - 3, 4 + 1820).
      {"values 11012, 11013", 1u << 16, "1B 28 63 04 00 11 00 20 07"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    WriterHarness h;
    h.desc.flags2 |= r.flags2;
    h.desc.colourMode = 0;  // ESC r closes the block
    h.mode.topMargin = 1;
    h.mode.bottomMargin = 2;
    h.mode.areaTopMargin = 3;
    h.mode.areaBottomMargin = 4;
    // SetPassValues is not called, so the margins can only come from the four print-mode values
    // set above. They are all different, so a mixed-up pair shows in the bytes.
    h.Writer().BeginJob();
    EXPECT_EQ(h.Hex(), Join({"1B 40 1B 40", kEnterRemote, "50 4D 02 00 00 00", kExitRemote, "1B 28 47 01 00 01",
                             "1B 28 55 01 00 05", "1B 55 01", "1B 28 69 01 00 00", "1B 19 31",
                             "1B 28 43 02 00 D0 07", r.format, "1B 72 00"}));
  }
}

// Printers of mode word 1 bit 15 take a different job start; compared as
// command listings (one command per line) worked out from the tables.
TEST(RasterCommandWriterTest, BeginJobOfModeWord1Bit15) {
  // Both rows use the same printer and differ only in flags2. The area row takes margins 3 and 4
  // and a long page format, because its start is negative; the continuous row takes margins 1 and
  // 2 and the short form.
  struct Row {
    const char* name;
    uint32_t flags2;
    const char* listing;
  } rows[] = {
      {"page format of the area", 1u << 16,
       "RUN 11 x16384\n"  // mode word 3 bit 1
       "ZEROS 3\nEXIT PACKET MODE\n"  // mode word 2 bit 2
       "ESC @\nESC @\n"
       "REMOTE1\n"
       "FP 00 B0 FF\n"  // mode word 2 bit 12, no value 12210: the area pair
       "IK 00 00\n"     // no value 12102: mode word 2 bit 9
       "PH 00 01\n"     // no Value3 and no value 10003
       "PP 00 02 01\n"  // media 0
       "REMOTE END\n"
       "ESC ( G\n"
       "ESC ( U 5\n"
       "ESC U 1\n"
       "ESC ( C short 2000\n"
       "ESC ( c long -23 1784\n"  // (-3 - 20, 1780 + 4): flags2 bit 16 takes values 11012/11013
       "ESC ( S 1600 2000\n"
       "ESC ( s 2\n"
       "ESC ( i 7 8 0\n"  // values 11027, 11028
       "ESC ( e 3\n"},
      {"continuous page format", 1u << 0,
       "RUN 11 x16384\nZEROS 3\nEXIT PACKET MODE\nESC @\nESC @\n"
       "REMOTE1\nFP 00 00 00\nIK 00 00\nPH 00 01\nPP 00 02 01\nREMOTE END\n"
       "ESC ( G\nESC ( U 5\nESC U 1\nESC ( C short 2000\n"
       "ESC ( c short 83 1802\n"  // (42 x 2 - 1, 1800 + 2): the short lead at 360 dpi
       "ESC ( S 1600 2000\nESC ( s 2\nESC ( i 7 8 0\nESC ( e 3\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    WriterHarness h;
    h.desc.flags2 |= r.flags2;
    // Together the three mode words switch on the optional steps named beside the listing above.
    // Bit 15 of mode word 1 selects this form of the job start.
    h.mode.modeWord1 = (1u << 15) | (1u << 12);
    h.mode.modeWord2 = (1u << 2) | (1u << 1) | (1u << 12);
    h.mode.modeWord3 = 1 << 1;
    h.mode.value11000 = 3;
    h.mode.topMargin = 1;
    h.mode.bottomMargin = 2;
    h.mode.areaTopMargin = 3;
    h.mode.areaBottomMargin = 4;
    h.mode.escParenIFirst = 7;
    h.mode.escParenISecond = 8;
    h.Writer().BeginJob();
    // The listing is made from the recording, so queued bytes have to be pushed out first.
    h.output().Flush();
    EXPECT_EQ(stream::ListCommands(h.recording.stream), r.listing);
  }
}

// Line feeds longer than 255 steps are split, because ESC + takes a single byte: 300 steps become
// 255 and 45, each with its own LF. For 510 steps the spacing of 255 is set once and used for two
// LFs. Both end with ESC + 60, which sets the spacing again. A negative step count sends six plain
// LFs and leaves the spacing alone.
TEST(RasterCommandWriterTest, FinishPage) {
  struct Row {
    const char* name;
    uint16_t modeWord1;
    int32_t modeWord3;
    uint32_t flags2;
    int32_t copies;
    int32_t lineFeedSteps;
    PageEndState state;  // passPageValue, pageCounter, gapFill, endOfDocument
    std::string commands;
  } rows[] = {
      {"plain", 0, 0, 0, 1, -1, {100, 1, 0, 0}, "0C"},
      {"nothing printed, bit 9", 0, 0, 1u << 9, 1, -1, {0, 1, 0, 0}, "0A 0C"},
      {"end of document, bit 15", 1u << 15, 0, 0, 1, -1, {0, 1, 0, 1}, "0C"},
      {"end of document, bits 15 and 5", (1u << 15) | (1u << 5), 0, 0, 1, -1, {0, 1, 0, 1},
       std::string("1B 40 ") + kEnterRemote + " 41 43 02 00 00 41 " + kExitRemote + " 0C"},
      {"end of a continuous document: line feeds", (1u << 5) | (1u << 14), 0, 1u << 0, 1, 300, {0, 1, 0, 1},
       "1B 2B FF 0A 1B 2B 2D 0A 1B 2B 3C"},
      {"line feeds of 20 steps", (1u << 5) | (1u << 14), 0, (1u << 0) | (1u << 11), 1, 20, {0, 1, 0, 0},
       "1B 2B 14 0A 1B 2B 3C"},
      {"line feeds of 510 steps", (1u << 5) | (1u << 14), 0, (1u << 0) | (1u << 11), 1, 510, {0, 1, 0, 0},
       "1B 2B FF 0A 0A 1B 2B 3C"},
      {"negative line feeds", (1u << 5) | (1u << 14), 0, (1u << 0) | (1u << 11), 1, -1, {0, 1, 0, 0},
       "0A 0A 0A 0A 0A 0A"},
      {"continuous, FF and ESC EM C", (1u << 5) | (1u << 14), 0, (1u << 0) | (1u << 5) | (1u << 19), 1, -1,
       {0, 1, 0, 0}, "0C 1B 19 43"},
      {"continuous, nothing", 0, 0, 1u << 0, 1, -1, {0, 1, 0, 0}, ""},
      {"continuous, mode word 3 bit 14", 0, 1 << 14, 1u << 0, 1, -1, {0, 1, 0, 0}, "0C"},
      {"bit 15, media other than 7: no LF", 1u << 15, 0, 1u << 9, 1, -1, {0, 1, 1, 0}, "0C"},
      {"copies", 0, 0, 1u << 2, 3, -1, {10, 1, 0, 0},
       std::string("0C 1B 40 ") + kEnterRemote + " 43 45 01 00 00 " + kExitRemote + Repeat("00", 45) + " " +
           kEnterRemote + " 43 47 03 00 00 02 00 " + kExitRemote + Repeat("00", 24)},
      {"copies with bit 15: none", 1u << 15, 0, 1u << 2, 3, -1, {10, 1, 0, 0}, "0C"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    WriterHarness h;
    // Bit 1 is added to every row, so the page end always stands between markers 3 and 4.
    h.desc.flags2 |= r.flags2 | (1u << 1);
    h.desc.copies = r.copies;
    h.mode.modeWord1 = r.modeWord1;
    h.mode.modeWord3 = r.modeWord3;
    h.mode.lineFeedSteps = r.lineFeedSteps;
    h.Writer(true).FinishPage(r.state);
    size_t n = Hex(r.commands).size();
    // Low byte of the length, then the high byte with the last-packet bit. A row without commands
    // has no packet at all, and the two markers follow each other directly.
    std::string packet = n ? ToHex({static_cast<uint8_t>(n), static_cast<uint8_t>(0x80 | (n >> 8))}) + " " + r.commands
                           : std::string();
    EXPECT_EQ(ToHex(h.recording.stream), Join({"00 00 03 00", packet, "00 00 04 00"}));
  }
}

// The page end feeds one LF and FF for each page the printer is behind, which is the page counter
// less the pages already printed. With counter 3 and 1800 lines printed, 3 - 1 = 2 pairs follow.
// When nothing is printed yet, the first pair is left out, so counter 2 gives one. A negative
// difference gives none (9000 lines are 5 pages against counter 2), nor does a page of length 0,
// which could not serve as a divisor.
TEST(RasterCommandWriterTest, CatchUpFeeds) {
  // A page is 900 x 20 / 10 = 1800 output lines.
  struct Row {
    const char* name;
    int32_t imageLength;
    PageEndState state;
    const char* feeds;
  } rows[] = {
      {"two pages behind", 900, {1800, 3, 0, 0}, "0A 0C 0A 0C"},
      {"nothing printed yet: the first feed is skipped", 900, {0, 2, 0, 0}, "0A 0C"},
      {"up to date", 900, {3600, 2, 0, 0}, ""},
      {"the pass library is ahead", 900, {9000, 2, 0, 0}, ""},
      {"a page of no length", 0, {0, 2, 0, 0}, ""},
      {"gap fill on", 900, {0, 3, 1, 0}, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    WriterHarness h;
    h.desc.flags2 |= (1u << 0) | (1u << 9);
    h.desc.imageLength = r.imageLength;
    // The catch-up is tested on a continuous job with flags2 bit 9 and a printer of mode word 1
    // bit 15. The leading FF in the expected text is the ordinary page end.
    h.mode.modeWord1 = 1u << 15;
    h.Writer().FinishPage(r.state);
    EXPECT_EQ(h.Hex(), Join({"0C", r.feeds}));
  }
}

// Most rows switch one remote command of the job end on or off. The DP rows also show that a job
// with flags2 bit 12 sends neither DP nor LD until the document has ended, which either flags2 bit
// 15 or the last page's state can tell. The remote block is then still sent, but empty.
TEST(RasterCommandWriterTest, FinishJob) {
  struct Row {
    const char* name;
    uint16_t modeWord2;
    uint32_t flags2;
    int32_t endOfDocument;
    std::string commands;
  } rows[] = {
      {"plain", 0, 0, 0, "4C 44 00 00"},
      {"IR, JE and padding", (1u << 3) | (1u << 5) | (1u << 13), 0, 0, "49 52 02 00 00 02 4C 44 00 00 4A 45 01 00 00"},
      {"IR in continuous mode", 1u << 3, 1u << 0, 0, "49 52 02 00 00 00 4C 44 00 00"},
      {"JE refused by flags2 bit 23", 1u << 5, 1u << 23, 0, "4C 44 00 00"},
      {"DP on bit 12, not ended", 1u << 10, 1u << 12, 0, ""},
      {"DP on bit 22, ended by flags2 bit 15", 1u << 10, (1u << 22) | (1u << 15), 0, "44 50 02 00 00 00 4C 44 00 00"},
      {"DP on bit 12, end of document", 1u << 10, 1u << 12, 1, "44 50 02 00 00 00 4C 44 00 00"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    WriterHarness h;
    h.desc.flags2 |= r.flags2 | (1u << 1);
    h.mode.modeWord2 = r.modeWord2;
    RasterCommandWriter& w = h.Writer(true);
    // The writer learns about the end of the document only from the page state, so a page has to
    // finish before the job does.
    w.FinishPage({0, 1, 0, r.endOfDocument});
    // Drops the bytes of the page end, leaving the job end alone in the recording.
    h.recording.stream.clear();
    w.FinishJob();
    std::string body = std::string("1B 40 ") + kEnterRemote + " " + r.commands + " " + kExitRemote;
    // Mode word 2 bit 13 adds three zeros after the remote block; they count towards the packet
    // length.
    if (r.modeWord2 & (1u << 13)) body += " 00 00 00";
    // Only the low length byte is filled in below, which is enough while the body stays under 256
    // bytes.
    size_t n = Hex(body).size();
    EXPECT_EQ(ToHex(h.recording.stream),
              Join({"00 00 01 00", ToHex({static_cast<uint8_t>(n), 0x80}), body, "00 00 02 00"}));
  }
}

// The page-start mark is 6 bytes long and stands between its own markers, 0D and 0E. The per-page
// colour command is 7 bytes, ends with the colour selection and has no markers around it. The
// third row has the same flags2 as the second but a zero page bit, which is enough to drop the
// mark.
TEST(RasterCommandWriterTest, BeginPageMark) {
  struct Row {
    const char* name;
    uint32_t flags2;
    int32_t bit;
    int32_t modeWord3;
    int32_t colourSelect;
    const char* expected;
  } rows[] = {
      {"nothing", 0, 1, 0, -1, ""},
      {"page-start mark", (1u << 27) | (1u << 9), 1, 0, -1, "00 00 0D 00 06 80 1B 28 6A 01 00 01 00 00 0E 00"},
      {"mark needs the bit or framing", (1u << 27) | (1u << 9), 0, 0, -1, ""},
      {"colour per page", 0, 0, 1 << 17, 2, "07 80 1B 28 4B 02 00 00 02"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    WriterHarness h;
    h.desc.flags2 |= r.flags2;
    h.mode.modeWord3 = r.modeWord3;
    h.mode.colourSelect = r.colourSelect;
    // Framing on (marker packets visible) without flags2 bit 1, so only the
    // page-start bit asks for the mark.
    RasterCommandWriter& w = h.Writer(true);
    w.BeginPage(r.bit);
    // The colour command is followed by no end marker, so it needs the explicit flush to reach the
    // recording.
    h.output().Flush();
    EXPECT_EQ(ToHex(h.recording.stream), ToHex(Hex(r.expected)));
  }
}

}  // namespace
}  // namespace chromel
