// The job's build and release order, its two paths, the page flow and the
// page-end flushes, with fake parts.
#include <gtest/gtest.h>

#include <cstring>

#include "render/backend/job/tests/job_fixture.h"
#include "testing/harness/stream/packet_stream.h"

namespace {

using jobtest::JobFixture;
using jobtest::Log;

class JobLifecycle : public JobFixture {};

TEST_F(JobLifecycle, RasterJobBuildsAndReleasesInFixedOrder) {
  ASSERT_EQ(Start(), 0);
  // The holder is opened before its two values are read, and both are read before SetPassValues.
  // BeginJob comes last, once the parts are built and the writer has its pass values.
  EXPECT_EQ(parts.log, (Log{"BindHalftone", "OpenResourceModules", "BuildSettings", "BuildBandGeometry(buffer)",
                            "BindPass", "BuildRasterCommandWriter", "BuildWeaveStageHolder", "WeaveStageHolder.Open",
                            "WeaveStageHolder.GetValue(1)", "WeaveStageHolder.GetValue(0)",
                            "CommandWriter.SetPassValues(70,71)", "CommandWriter.BeginJob"}));
  EXPECT_TRUE(Job().started());
  // The page is left open on purpose, so that a page stage exists when the job is destroyed.
  ASSERT_EQ(OpenPage(), 0);
  ClearLog();
  EXPECT_EQ(Destroy(), 0);
  // Destroying a job that is not continuous ends the job without finishing the open page: no
  // FinishPage appears. The page stage goes before the holder is closed, and the rest is not a
  // plain reversal of the build: the settings, built third, are released last.
  EXPECT_EQ(parts.log, (Log{"CommandWriter.FinishJob", "~PageStage", "WeaveStageHolder.Close", "~WeaveStageHolder",
                            "~BandGeometry", "~CommandWriter", "~ResourceModules", "~PassBinding", "~HalftoneBinding",
                            "~PrintModeSettings"}));
}

TEST_F(JobLifecycle, ExtensionIsBoundStartedEndedAndReleasedFirst) {
  const chromel::JobExtDesc ext{{}, "ext.dll", "ext.dat"};
  desc.flags1 |= jobtest::kExtension;
  // The description keeps a pointer to this local record, so the record must live at least as long
  // as the calls that read it.
  desc.extDesc = &ext;
  ASSERT_EQ(Start(), 0);
  // The extension is bound after the command writer but before the weave stage holder. Its stage
  // is built and started once the pass values are set, still ahead of BeginJob.
  EXPECT_EQ(parts.log, (Log{"BindHalftone", "OpenResourceModules", "BuildSettings", "BuildBandGeometry(buffer)",
                            "BindPass", "BuildRasterCommandWriter", "BindExtension(ext.dll)", "BuildWeaveStageHolder",
                            "WeaveStageHolder.Open", "WeaveStageHolder.GetValue(1)", "WeaveStageHolder.GetValue(0)",
                            "CommandWriter.SetPassValues(70,71)", "BuildExtModuleStage", "ExtModuleStage.Start",
                            "CommandWriter.BeginJob"}));
  // The work block handed to the pass stage and the extension: 28 bytes, zeroed.
  const auto* block = static_cast<const uint8_t*>(parts.lastContext.extWorkBlock);
  // An assertion rather than an expectation, because memcmp below would read through a null
  // pointer.
  ASSERT_NE(block, nullptr);
  const uint8_t zeros[28] = {};
  EXPECT_EQ(std::memcmp(block, zeros, sizeof(zeros)), 0);
  ClearLog();
  EXPECT_EQ(Destroy(), 0);
  // The extension is told of the end after the writer has finished the job and while the holder is
  // still open. Its stage is released first, but its binding stays until the parts that may use it
  // are gone.
  EXPECT_EQ(parts.log, (Log{"CommandWriter.FinishJob", "ExtModuleStage.End", "WeaveStageHolder.Close",
                            "~ExtModuleStage", "~WeaveStageHolder", "~BandGeometry", "~CommandWriter",
                            "~ResourceModules", "~PassBinding", "~ExtModuleBinding", "~HalftoneBinding",
                            "~PrintModeSettings"}));
}

// An incomplete extension request is no error: the job starts normally with no extension bound, no
// stage started and a null work block.
TEST_F(JobLifecycle, ExtensionNeedsItsFlagAndBothNames) {
  struct Row {
    std::string name;
    bool flag;
    const char* module;
    const char* data;
    bool hasRecord;
    bool bound;
  };
  const Row rows[] = {
      {"flag and both names", true, "e.dll", "e.dat", true, true},
      {"no flag", false, "e.dll", "e.dat", true, false},
      {"no record", true, nullptr, nullptr, false, false},
      {"no module name", true, nullptr, "e.dat", true, false},
      {"no data file name", true, "e.dll", nullptr, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const chromel::JobExtDesc ext{{}, row.module, row.data};
    // Assigned rather than combined, so the flag of the previous row does not carry over.
    desc.flags1 = row.flag ? jobtest::kExtension : 0;
    desc.extDesc = row.hasRecord ? &ext : nullptr;
    ClearLog();
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(parts.Entries("BindExtension").size(), row.bound ? 1u : 0u);
    EXPECT_EQ(parts.Entries("ExtModuleStage.Start").size(), row.bound ? 1u : 0u);
    EXPECT_EQ(parts.lastContext.extWorkBlock != nullptr, row.bound);
    EXPECT_EQ(Destroy(), 0);
  }
}

TEST_F(JobLifecycle, TaggedJobBuildsAndReleasesInFixedOrder) {
  desc.flags1 |= jobtest::kTagged;
  ASSERT_EQ(Start(), 0);
  // The tagged path has no pass binding and no weave stage holder, and its band geometry comes
  // without a buffer. The command set and JPEG band writer are built before the command writer.
  // The pair 96,69 is the writer's origin when no area shifts it.
  EXPECT_EQ(parts.log, (Log{"BindHalftone", "OpenResourceModules", "BuildSettings", "BuildBandGeometry(no buffer)",
                            "BuildTaggedCommandSet", "BuildJpegBandWriter", "BuildTaggedCommandWriter(96,69)",
                            "CommandWriter.BeginJob"}));
  EXPECT_TRUE(Job().tagged());
  ClearLog();
  EXPECT_EQ(Destroy(), 0);
  // With no weave stage holder there is nothing to close between the job end and the first
  // release.
  EXPECT_EQ(parts.log, (Log{"CommandWriter.FinishJob", "~BandGeometry", "~TaggedCommandSet", "~JpegBandWriter",
                            "~CommandWriter", "~ResourceModules", "~HalftoneBinding", "~PrintModeSettings"}));
}

// On the tagged path the area's origin counts when an area is given and bit 10 or bit 16 is set:
// 96 + 5 = 101 and 69 + 7 = 76. Without either bit the writer stays at 96,69 and the job reports
// 0,0. The raster path needs no bit: an area alone makes the job report 5,7.
TEST_F(JobLifecycle, AreaOriginOnBothPaths) {
  constexpr uint32_t kBit10 = chromel::kFlags2AreaOrigin10, kBit16 = chromel::kFlags2AreaOrigin16;
  struct Row {
    std::string name;
    bool tagged;
    uint32_t flags2;
    bool area;
    std::string writer;  // the tagged writer's origin, "" on the raster path
    int32_t originX, originY;  // the job's tagged origin
  };
  const Row rows[] = {
      {"tagged, area, bit 10", true, kBit10, true, "BuildTaggedCommandWriter(101,76)", 5, 7},
      {"tagged, area, bit 16", true, kBit16, true, "BuildTaggedCommandWriter(101,76)", 5, 7},
      {"tagged, area, neither bit", true, 0, true, "BuildTaggedCommandWriter(96,69)", 0, 0},
      {"tagged, bit 10, no area", true, kBit10, false, "BuildTaggedCommandWriter(96,69)", 0, 0},
      {"raster, area", false, 0, true, "", 5, 7},
      {"raster, no area", false, kBit10, false, "", 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The last two values are the origin the rows expect back, 5 and 7.
    const chromel::JobAreaDesc area{0, 100, 200, 300, 400, 5, 7};
    desc.flags1 = row.tagged ? jobtest::kTagged : 0;
    // Bit 31 is set in every row; plain assignment drops the origin bits of the row before.
    desc.flags2 = (1u << 31) | row.flags2;
    desc.areaDesc = row.area ? &area : nullptr;
    ClearLog();
    ASSERT_EQ(Start(), 0);
    // Raster rows build no tagged writer, so for them just the origin stored in the job is
    // checked.
    if (row.tagged) {
      EXPECT_EQ(parts.Entries("BuildTaggedCommandWriter"), Log{row.writer});
      // The tagged writer is built with the origin in place.
      EXPECT_EQ(parts.lastContext.taggedOriginX, row.originX);
    }
    EXPECT_EQ(Job().taggedOriginX(), row.originX);
    EXPECT_EQ(Job().taggedOriginY(), row.originY);
    EXPECT_EQ(Destroy(), 0);
  }
}

TEST_F(JobLifecycle, PageFlowOfTheRasterPath) {
  ASSERT_EQ(Start(), 0);
  // The log below shows BeginPage(1), so the writer receives a reduced value rather than these
  // flags as given; the intent reaches the stage parameters unchanged.
  page.pageStartFlags = 3;
  page.intent = 2;
  ClearLog();
  ASSERT_EQ(OpenPage(), 0);
  // The writer begins the page before the stage exists. The holder is then reset for the page, and
  // the stage begins last.
  EXPECT_EQ(parts.log, (Log{"CommandWriter.BeginPage(1)", "BuildPageStageParams(intent 2)",
                            "CreatePageStage(BandHalftone)", "WeaveStageHolder.ResetPage", "PageStage.BeginPage"}));
  EXPECT_TRUE(Job().pageOpen());
  // The counter moves when a page opens, so the first page is already number 1 here.
  EXPECT_EQ(Job().pageCounter(), 1);
  ClearLog();
  ASSERT_EQ(Band(0, 100), 0);
  EXPECT_EQ(parts.log, (Log{"PageStage.WriteBand(0,100,b0)"}));
  ClearLog();
  ASSERT_EQ(ClosePage(), 0);
  // The holder finishes before the stage, and the line count is asked for after both. That count,
  // 123, goes to the writer together with page number 1; a tagged job has no holder and passes 0
  // instead.
  EXPECT_EQ(parts.log, (Log{"WeaveStageHolder.FinishPage", "PageStage.FinishPage", "WeaveStageHolder.LinesWritten",
                            "CommandWriter.FinishPage(123,1,0,0)"}));
  EXPECT_FALSE(Job().pageOpen());
}

TEST_F(JobLifecycle, JobDescriptionSeenByTheParts) {
  desc.colourMode = 6;
  desc.key11 = 99;
  desc.key12 = 5;
  desc.jobName = "report";
  // An old description reads as version 11 with the later fields 0;
  // versions 1 and 2 carry no key11 and take colourMode.
  ASSERT_EQ(Start(2), 0);
  // Traced for version 2: key11 takes colourMode, 6, instead of 99, while key12 and jobName fall
  // back to 0 and null although desc sets them.
  EXPECT_EQ(parts.lastDesc.version, 11);
  EXPECT_EQ(parts.lastDesc.key11, 6);
  EXPECT_EQ(parts.lastDesc.key12, 0);
  EXPECT_EQ(parts.lastDesc.jobName, nullptr);
  EXPECT_EQ(Job().jobName(), nullptr);
  ASSERT_EQ(Destroy(), 0);

  // Version 3 does carry key11, so 99 now arrives, but key12 still reads as 0.
  ASSERT_EQ(Start(3), 0);
  EXPECT_EQ(parts.lastDesc.key11, 99);
  EXPECT_EQ(parts.lastDesc.key12, 0);
  ASSERT_EQ(Destroy(), 0);

  ASSERT_EQ(Start(), 0);
  // Checked first because the next line dereferences it.
  ASSERT_NE(Job().jobName(), nullptr);
  EXPECT_EQ(*Job().jobName(), "report");
  // At page time the parts see the job's kept copy: values, no caller pointers.
  ASSERT_EQ(OpenPage(), 0);
  // The caller's pointers may be gone by the time a page opens, so env and the description's
  // jobName are null in the copy. The name travels in the context instead, from the text the job
  // stored.
  EXPECT_EQ(parts.lastContext.env, nullptr);
  EXPECT_EQ(parts.lastDesc.flags2, desc.flags2);
  EXPECT_EQ(parts.lastDesc.key12, 5);
  EXPECT_EQ(parts.lastDesc.jobName, nullptr);
  EXPECT_STREQ(parts.lastContext.jobName, "report");
}

// Rotation changes the stage kind on the raster path alone; a tagged page gets the compressed
// image stage either way.
TEST_F(JobLifecycle, StageKindByPathAndRotation) {
  struct Row {
    std::string name;
    bool tagged;
    int32_t rotate;
    std::string created;
  };
  const Row rows[] = {
      {"raster", false, 0, "CreatePageStage(BandHalftone)"},
      {"raster, rotated", false, 1, "CreatePageStage(DoubleBufferHalftone)"},
      {"tagged", true, 0, "CreatePageStage(CompressedImage)"},
      {"tagged, rotated", true, 1, "CreatePageStage(CompressedImage)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    desc.flags1 = row.tagged ? jobtest::kTagged : 0;
    page.rotate = row.rotate;
    ASSERT_EQ(Start(), 0);
    ClearLog();
    ASSERT_EQ(OpenPage(), 0);
    // Comparing against a one-entry log also checks that exactly one stage was created for the
    // page.
    EXPECT_EQ(parts.Entries("CreatePageStage"), Log{row.created});
    EXPECT_EQ(Destroy(), 0);
  }
}

TEST_F(JobLifecycle, StageIsKeptForAPageItAccepts) {
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(OpenPage(), 0);
  ASSERT_EQ(ClosePage(), 0);
  ClearLog();
  // The stage outlives its page, so the next OpenPage asks it first. If it accepts, it serves
  // again and nothing new is created.
  parts.acceptPage = true;
  ASSERT_EQ(OpenPage(), 0);
  EXPECT_EQ(parts.Entries("PageStage.AcceptPage").size(), 1u);
  EXPECT_TRUE(parts.Entries("CreatePageStage").empty());
  ASSERT_EQ(ClosePage(), 0);
  ClearLog();
  parts.acceptPage = false;
  ASSERT_EQ(OpenPage(), 0);
  // The parameters for the new page are built before the old stage is asked. On a refusal that
  // stage is released before its replacement is created, so the two never exist together.
  EXPECT_EQ(parts.log, (Log{"CommandWriter.BeginPage(0)", "BuildPageStageParams(intent 0)", "PageStage.AcceptPage",
                            "~PageStage", "CreatePageStage(BandHalftone)", "WeaveStageHolder.ResetPage",
                            "PageStage.BeginPage"}));
  // Pages are counted as they open, whether the stage was kept or replaced: one at first, one
  // accepted, one refused.
  EXPECT_EQ(Job().pageCounter(), 3);
}

// How a page ends: which blank-line flushes the stage is asked for.
TEST_F(JobLifecycle, PageEndFlushes) {
  constexpr uint32_t kBit9 = chromel::kFlags2WholeBlankPage, kBit11 = chromel::kFlags2NoFinalLines;
  // The last kind marks the end of the document at a page end and then destroys the job, to see
  // whether the mark still holds at the final close.
  enum class End { kTerminatePage, kTerminatePageEx, kDestroy, kEndOfDocumentThenDestroy };
  struct Row {
    std::string name;
    bool continuous;
    uint32_t flags2;
    bool gapFill;
    End end;
    Log flushes;
    // Read for the two page-end kinds; after a Destroy there is no job left to ask.
    bool pageOpenAfter;
  };
  // On an ordinary page, flushing needs gap fill and no end-of-document mark, and bit 9 turns
  // FlushBand(0) into FlushBand(1). A continuous page end asks for FlushBand(1) even without gap
  // fill and leaves the page open. Its blank lines wait for the final close, which needs gap fill:
  // FlushLines(1) normally, FlushLines(0) with bit 9, nothing with bit 11. The end-of-document
  // mark suppresses the flushes in both modes.
  const Row rows[] = {
      {"no gap fill", false, 0, false, End::kTerminatePage, {}, false},
      {"gap fill", false, 0, true, End::kTerminatePage, {"PageStage.FlushBand(0)", "PageStage.FlushLines(0)"}, false},
      {"gap fill, bit 9", false, kBit9, true, End::kTerminatePage,
       {"PageStage.FlushBand(1)", "PageStage.FlushLines(0)"}, false},
      {"gap fill, end of document", false, 0, true, End::kTerminatePageEx, {}, false},
      {"continuous page end", true, 0, false, End::kTerminatePage, {"PageStage.FlushBand(1)"}, true},
      {"continuous page end, end of document", true, 0, true, End::kTerminatePageEx, {}, true},
      {"continuous final close, gap fill", true, 0, true, End::kDestroy, {"PageStage.FlushLines(1)"}, false},
      {"continuous final close, gap fill, bit 9", true, kBit9, true, End::kDestroy, {"PageStage.FlushLines(0)"},
       false},
      {"continuous final close, gap fill, bit 11", true, kBit11, true, End::kDestroy, {}, false},
      {"continuous final close, no gap fill", true, 0, false, End::kDestroy, {}, false},
      {"continuous final close after end of document", true, 0, true, End::kEndOfDocumentThenDestroy, {}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    desc.flags2 = (1u << 31) | row.flags2 | (row.continuous ? jobtest::kContinuous : 0);
    // The fakes outlive the jobs of the loop, so this must be set again for each row.
    parts.gapFill = row.gapFill;
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(OpenPage(), 0);
    ClearLog();
    switch (row.end) {
      case End::kTerminatePage:
        EXPECT_EQ(ClosePage(), 0);
        EXPECT_EQ(Job().pageOpen(), row.pageOpenAfter);
        break;
      case End::kTerminatePageEx:
        EXPECT_EQ(ClosePageEx(1), 0);
        EXPECT_EQ(Job().pageOpen(), row.pageOpenAfter);
        break;
      case End::kDestroy:
        EXPECT_EQ(Destroy(), 0);
        break;
      case End::kEndOfDocumentThenDestroy:
        // The end-of-document flag of the last page end stays with the job
        // until the final close.
        EXPECT_EQ(ClosePageEx(1), 0);
        // Drops whatever the page end logged, so the comparison below sees the final close alone.
        ClearLog();
        EXPECT_EQ(Destroy(), 0);
        break;
    }
    // The shared beginning of the names picks up FlushBand and FlushLines together, in call order.
    EXPECT_EQ(parts.Entries("PageStage.Flush"), row.flushes);
    // Destroy() nulls job, so this runs for rows that stopped at a page end. It must come after
    // the comparison, since a continuous job may flush again when it closes, and before the next
    // Start overwrites the pointer.
    if (job) {
      EXPECT_EQ(Destroy(), 0);
    }
  }
}

// Both conditions are needed for the extra flush: a continuous job without gap fill, or gap fill
// on separate pages, writes the band directly.
TEST_F(JobLifecycle, ContinuousBandsEmitPendingBlankLinesFirst) {
  struct Row {
    std::string name;
    bool continuous;
    bool gapFill;
    Log calls;
  };
  const Row rows[] = {
      {"continuous, gap fill", true, true, {"PageStage.FlushLines(0)", "PageStage.WriteBand(0,100,b0)"}},
      {"continuous", true, false, {"PageStage.WriteBand(0,100,b0)"}},
      {"gap fill", false, true, {"PageStage.WriteBand(0,100,b0)"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    desc.flags2 = (1u << 31) | (row.continuous ? jobtest::kContinuous : 0);
    parts.gapFill = row.gapFill;
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(OpenPage(), 0);
    ClearLog();
    EXPECT_EQ(Band(), 0);
    // The whole log is compared, so the order counts too: blank lines still owed must go out
    // before the band that follows them.
    EXPECT_EQ(parts.log, row.calls);
    EXPECT_EQ(Destroy(), 0);
  }
}

TEST_F(JobLifecycle, ContinuousTaggedPagesMoveTheBandWriter) {
  desc.flags1 |= jobtest::kTagged;
  desc.flags2 |= jobtest::kContinuous;
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(OpenPage(), 0);
  ClearLog();
  EXPECT_EQ(ClosePage(), 0);
  // Neither the stage nor the command writer finishes a page here; the band writer just moves on,
  // ready for bands of the next page.
  EXPECT_EQ(parts.log, (Log{"PageStage.FlushBand(1)", "JpegBandWriter.AdvancePage"}));
  EXPECT_EQ(OpenPage(), 0);  // the page is still open: pages flow into one another
  EXPECT_EQ(Job().pageCounter(), 2);
  ClearLog();
  EXPECT_EQ(Destroy(), 0);
  // The last page end had already advanced the band writer, so the final close steps it back
  // before finishing the page left open. FinishPage carries 0 lines and page number 2, the second
  // OpenPage having raised the counter.
  EXPECT_EQ(parts.log, (Log{"JpegBandWriter.RetreatPage", "PageStage.FinishPage", "CommandWriter.FinishPage(0,2,0,0)",
                            "CommandWriter.FinishJob", "~PageStage", "~BandGeometry", "~TaggedCommandSet",
                            "~JpegBandWriter", "~CommandWriter", "~ResourceModules", "~HalftoneBinding",
                            "~PrintModeSettings"}));
}

TEST_F(JobLifecycle, ResetOfATaggedJobStaysTagged) {
  desc.flags1 |= jobtest::kTagged;
  ASSERT_EQ(Start(), 0);
  // The reset description no longer asks for the tagged path, yet the restart must keep the path
  // chosen at the first start.
  desc.flags1 = 0;
  ClearLog();
  ASSERT_EQ(Reset(), 0);
  // The log was cleared after that first start, so this one entry belongs to the restart. BindPass
  // would betray a switch to the raster path.
  EXPECT_EQ(parts.Entries("BuildTaggedCommandSet").size(), 1u);
  EXPECT_TRUE(parts.Entries("BindPass").empty());
  EXPECT_TRUE(Job().tagged());
}

TEST_F(JobLifecycle, OutputFramingFollowsTheDescription) {
  desc.flags2 |= jobtest::kFraming;
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(OpenPage(), 0);
  ASSERT_EQ(ClosePage(), 0);
  ASSERT_EQ(Destroy(), 0);
  const std::vector<uint8_t> bytes = recorder.Accepted();
  stream::PacketStream parsed;
  std::string error;
  ASSERT_TRUE(stream::ReadPacketStream(bytes.data(), bytes.size(), parsed, &error)) << error;
  // Four writes give four pairs of markers: 9 and 10 around the job start, 13 and 14 then 3 and 4
  // for the page, 1 and 2 around the job end.
  EXPECT_EQ(parsed.Markers(), (std::vector<uint16_t>{9, 10, 13, 14, 3, 4, 1, 2}));
  const auto text = [](const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); };
  // The count is asserted before the first group is indexed.
  ASSERT_EQ(parsed.GroupsInside(9).size(), 1u);
  EXPECT_EQ(text(parsed.GroupsInside(9)[0]), "job start");
  EXPECT_EQ(text(parsed.GroupsInside(1)[0]), "job end");

  desc.flags2 &= ~jobtest::kFraming;
  // Without this the framed bytes of the first job would stand in front of the text compared
  // below.
  recorder.Clear();
  ASSERT_EQ(Start(), 0);
  ASSERT_EQ(OpenPage(), 0);
  ASSERT_EQ(ClosePage(), 0);
  ASSERT_EQ(Destroy(), 0);
  // With framing off the same four texts follow one another with no separator or marker, hence the
  // words run together.
  EXPECT_EQ(Text(), "job startpage startpage endjob end");
}

}  // namespace
