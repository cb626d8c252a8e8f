// The builders of a page's and a pass's commands: their bytes from the state,
// the 16383-step splitting, and which failures mark the page.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "render/passes/commands/movement_builders.h"
#include "render/passes/commands/page_builders.h"
#include "render/passes/commands/raster_builders.h"
#include "render/passes/state/fv_state.h"
#include "testing/harness/weftrun/output_recorder.h"

namespace {

using namespace weftrun;
using weftrun_test::Hex;
using weftrun_test::OutputRecorder;

// Put into pageState before each build. If it is still there afterwards, the builder did not write
// the page state at all, which a starting value of 0 would not show as clearly.
constexpr int32_t kUntouched = -77;  // a page state no builder sets

// One case of the table test: a state to prepare, one builder call, and what the call must return,
// output and leave in pageState. A new case needs only a new row, since the test loop holds no
// knowledge of single builders.
struct BuilderRow {
  const char* name;
  // Runs after the output and the marker page state are in place. It must set up the whole state
  // itself, so the rows that need something special call Plain first and then change single
  // fields.
  std::function<void(FvState&)> setup;
  std::function<int32_t(FvState&)> build;
  // 1 also covers calls that had nothing to send; only the commands list tells those from a real
  // send.
  int32_t result;
  // Hex bytes in output order. An empty list means that the output procedure must not be called,
  // whether the builder failed, skipped the command or had it absorbed by the filter.
  std::vector<std::string> commands;  // one per output call
  int32_t pageState;                  // kUntouched: left as it was
};

// 720 x 720 dpi, one bit per dot, one pass per position in every group.
void Plain(FvState& s) {
  // At 720 dpi the start is added once, without the 1440 dpi scaling. It also gives round numbers:
  // a dot header step of 3600 / 720 = 5 and a resolution step of 14400 / 720 = 20.
  s.params.resX = 720;
  s.params.resY = 720;
  // Keeps the row pitch equal to resY; the resolution rows raise it to 4 for a real division and
  // to 721 for a pitch of 0.
  s.params.interleave = 1;
  s.params.bitsPerDot = 1;
  // Selects the four-plane colour codes without a shift; the three-plane rows set 2 instead.
  s.params.colourFormat = 1;
  for (FvGeometry& g : s.geometry) g.passesPerPosition = 1;
}

// Expected output of a split movement: n equal commands and then one with the rest, n + 1 in all.
// For 65535 that is four steps of 16383, together 65532, and a last step of 3.
std::vector<std::string> Steps(int n, const std::string& step, const std::string& last) {
  std::vector<std::string> out(static_cast<size_t>(n), step);
  out.push_back(last);
  return out;
}

// The cases, grouped by builder and built once on the first call. Limits are tested in pairs, the
// last value that works beside the first that does not: 255 and 256 dot rows, 65528 and 65536
// dots, positions of 2^27 - 1 and 2^27. For split movements the pair shows where a second command
// starts, as with 16383 and 16384. Failing rows also differ in pageState: a refused position or a
// 256-row dot header keeps the marker, while the other failures set kPageOutputRefused.
const std::vector<BuilderRow>& Rows() {
  // Numbers in the expected bytes have their low byte first. In the short advance 02 00 is the
  // parameter length and FF 3F is 16383. The long advance of 70000 is 0x11170, so 70 11 01 00. At
  // 1440 dpi over 720 lines, position 100 with start 10 is 100 + 10 * 2 = 120, or 78; the relative
  // form puts the unit 1440, A0 05, before it. A relative move of 20000 leaves 20000 - 16383 =
  // 3617 for its second step, 21 0E. In the resolution rows 14400 / 180 = 80 gives 50, and two
  // passes give 28800 / 720 = 40, or 28.
  static const std::vector<BuilderRow> rows = {
      // Paper advance, 16-bit.
      {"short advance 0 sends nothing", Plain, [](FvState& s) { return EmitShortAdvance(s, 0); }, 1, {}, kUntouched},
      {"short advance 16383 in one", Plain, [](FvState& s) { return EmitShortAdvance(s, 16383); }, 1,
       {"1B 28 76 02 00 FF 3F"}, kUntouched},
      {"short advance 16384 in two", Plain, [](FvState& s) { return EmitShortAdvance(s, 16384); }, 1,
       {"1B 28 76 02 00 FF 3F", "1B 28 76 02 00 01 00"}, kUntouched},
      {"short advance 65535", Plain, [](FvState& s) { return EmitShortAdvance(s, 65535); }, 1,
       Steps(4, "1B 28 76 02 00 FF 3F", "1B 28 76 02 00 03 00"), kUntouched},
      {"short advance 65536 is not cut to 16 bits", Plain, [](FvState& s) { return EmitShortAdvance(s, 65536); }, 1,
       Steps(4, "1B 28 76 02 00 FF 3F", "1B 28 76 02 00 04 00"), kUntouched},
      {"short advance negative", Plain, [](FvState& s) { return EmitShortAdvance(s, -1); }, 0, {},
       kPageOutputRefused},
      {"short advance past 32-bit paper line", [](FvState& s) { Plain(s); s.page.paperLine = 0x7FFFFFFF; },
       [](FvState& s) { return EmitShortAdvance(s, 1); }, 0, {}, kPageOutputRefused},
      // Paper advance, 32-bit.
      {"long advance 0 sends nothing", Plain, [](FvState& s) { return EmitLongAdvance(s, 0); }, 1, {}, kUntouched},
      {"long advance 70000", Plain, [](FvState& s) { return EmitLongAdvance(s, 70000); }, 1,
       {"1B 28 76 04 00 70 11 01 00"}, kUntouched},
      {"long advance 2^27-1 in one", Plain, [](FvState& s) { return EmitLongAdvance(s, 0x7FFFFFF); }, 1,
       {"1B 28 76 04 00 FF FF FF 07"}, kUntouched},
      {"long advance 2^27 in two", Plain, [](FvState& s) { return EmitLongAdvance(s, 0x8000000); }, 1,
       {"1B 28 76 04 00 FF FF FF 07", "1B 28 76 04 00 01 00 00 00"}, kUntouched},
      {"long advance negative", Plain, [](FvState& s) { return EmitLongAdvance(s, -5); }, 0, {},
       kPageOutputRefused},
      {"advance takes the long form when asked", [](FvState& s) { Plain(s); s.features.longAdvance = 1; },
       [](FvState& s) { return EmitAdvance(s, 20); }, 1, {"1B 28 76 04 00 14 00 00 00"}, kUntouched},
      {"advance takes the short form otherwise", Plain, [](FvState& s) { return EmitAdvance(s, 20); }, 1,
       {"1B 28 76 02 00 14 00"}, kUntouched},
      // Absolute position.
      {"absolute 0 at start 0 sends nothing", Plain, [](FvState& s) { return EmitAbsolutePosition(s, 0); }, 1, {},
       kUntouched},
      {"absolute at 1440 doubles the start", [](FvState& s) { Plain(s); s.params.resX = 1440; s.params.startX = 10; },
       [](FvState& s) { return EmitAbsolutePosition(s, 100); }, 1, {"1B 28 24 04 00 78 00 00 00"}, kUntouched},
      {"absolute at 1440 with full resolution",
       [](FvState& s) { Plain(s); s.params.resX = 1440; s.params.startX = 10; s.features.fullResolutionX = 1; },
       [](FvState& s) { return EmitAbsolutePosition(s, 100); }, 1, {"1B 28 24 04 00 6E 00 00 00"}, kUntouched},
      {"absolute at 720 adds the start", [](FvState& s) { Plain(s); s.params.startX = 10; },
       [](FvState& s) { return EmitAbsolutePosition(s, 100); }, 1, {"1B 28 24 04 00 6E 00 00 00"}, kUntouched},
      {"absolute just below 2^27", Plain, [](FvState& s) { return EmitAbsolutePosition(s, 0x7FFFFFF); }, 1,
       {"1B 28 24 04 00 FF FF FF 07"}, kUntouched},
      {"absolute 2^27 refused, page state kept", Plain,
       [](FvState& s) { return EmitAbsolutePosition(s, 0x8000000); }, 0, {}, kUntouched},
      {"absolute negative refused, page state kept", Plain, [](FvState& s) { return EmitAbsolutePosition(s, -1); },
       0, {}, kUntouched},
      // Relative position.
      {"relative 0 at start 0 sends nothing", Plain, [](FvState& s) { return EmitRelativePosition(s, 0); }, 1, {},
       kUntouched},
      {"relative at 1440", [](FvState& s) { Plain(s); s.params.resX = 1440; s.params.startX = 10; },
       [](FvState& s) { return EmitRelativePosition(s, 100); }, 1, {"1B 28 5C 04 00 A0 05 78 00"}, kUntouched},
      {"relative 16383 in one", [](FvState& s) { Plain(s); s.params.startX = 10; },
       [](FvState& s) { return EmitRelativePosition(s, 16373); }, 1, {"1B 5C FF 3F"}, kUntouched},
      {"relative 16384 in two", [](FvState& s) { Plain(s); s.params.startX = 10; },
       [](FvState& s) { return EmitRelativePosition(s, 16374); }, 1, {"1B 5C FF 3F", "1B 5C 01 00"}, kUntouched},
      {"relative at 1440 with full resolution adds the start once",
       [](FvState& s) { Plain(s); s.params.resX = 1440; s.params.startX = 10; s.features.fullResolutionX = 1; },
       [](FvState& s) { return EmitRelativePosition(s, 100); }, 1, {"1B 28 5C 04 00 A0 05 6E 00"}, kUntouched},
      {"relative at 1440 over 1440 lines adds the start once",
       [](FvState& s) { Plain(s); s.params.resX = 1440; s.params.resY = 1440; s.params.startX = 10; },
       [](FvState& s) { return EmitRelativePosition(s, 100); }, 1, {"1B 28 5C 04 00 A0 05 6E 00"}, kUntouched},
      {"relative at 1440 in steps", [](FvState& s) { Plain(s); s.params.resX = 1440; },
       [](FvState& s) { return EmitRelativePosition(s, 20000); }, 1,
       {"1B 28 5C 04 00 A0 05 FF 3F", "1B 28 5C 04 00 A0 05 21 0E"}, kUntouched},
      {"relative negative refused", Plain, [](FvState& s) { return EmitRelativePosition(s, -3); }, 0, {},
       kUntouched},
      {"position takes the absolute form when asked", [](FvState& s) { Plain(s); s.features.absolutePosition = 1; },
       [](FvState& s) { return EmitPosition(s, 5); }, 1, {"1B 28 24 04 00 05 00 00 00"}, kUntouched},
      {"position takes the relative form otherwise", Plain, [](FvState& s) { return EmitPosition(s, 5); }, 1,
       {"1B 5C 05 00"}, kUntouched},
      // Resolution.
      {"resolution 720/4 at 720", [](FvState& s) { Plain(s); s.features.extendedRaster = 1; s.params.interleave = 4; },
       [](FvState& s) { return EmitResolutionCommand(s); }, 1, {"1B 28 44 04 00 40 38 50 14"}, kUntouched},
      {"resolution takes group 2's passes",
       [](FvState& s) { Plain(s); s.features.extendedRaster = 1; s.geometry[2].passesPerPosition = 2; },
       [](FvState& s) { return EmitResolutionCommand(s); }, 1, {"1B 28 44 04 00 40 38 14 28"}, kUntouched},
      {"resolution in the plain form", Plain, [](FvState& s) { return EmitResolutionCommand(s); }, 0, {},
       kPageOutputRefused},
      {"resolution with interleave above resY",
       [](FvState& s) { Plain(s); s.features.extendedRaster = 1; s.params.interleave = 721; },
       [](FvState& s) { return EmitResolutionCommand(s); }, 0, {}, kPageOutputRefused},
      // Raster header, plain form.
      {"dot header 255 rows", Plain, [](FvState& s) { return EmitRasterHeaderDot(s, 100, 20, 255, 1); }, 1,
       {"1B 2E 01 14 05 FF 20 03"}, kUntouched},
      {"dot header 256 rows refused, page state kept", Plain,
       [](FvState& s) { return EmitRasterHeaderDot(s, 100, 20, 256, 1); }, 0, {}, kUntouched},
      {"dot header 65528 dots", Plain, [](FvState& s) { return EmitRasterHeaderDot(s, 8191, 5, 1, 0); }, 1,
       {"1B 2E 00 05 05 01 F8 FF"}, kUntouched},
      {"dot header 65536 dots", Plain, [](FvState& s) { return EmitRasterHeaderDot(s, 8192, 5, 1, 0); }, 0, {},
       kPageOutputRefused},
      {"dot header in the extended form", [](FvState& s) { Plain(s); s.features.extendedRaster = 1; },
       [](FvState& s) { return EmitRasterHeaderDot(s, 10, 5, 1, 0); }, 0, {}, kPageOutputRefused},
      // Raster header, extended form.
      {"header I from the state",
       [](FvState& s) {
         // Expected bytes: plane 3 has code 04 in set 0, then come compression 1 and two bits per
         // dot, the 320 bytes as 40 01 and the 180 rows as B4 00.
         Plain(s);
         s.features.extendedRaster = 1;
         // Differs from Plain's value, so the third parameter byte can only be right if it is read
         // from the state.
         s.params.bitsPerDot = 2;
         s.geometry[0].rows[0] = 180;
       },
       [](FvState& s) { return EmitRasterHeaderI(s, 320, 3, 1); }, 1, {"1B 69 04 01 02 40 01 B4 00"}, kUntouched},
      {"header I sums all five row counts",
       [](FvState& s) {
         Plain(s);
         s.features.extendedRaster = 1;
         // Makes group 4 current, so the header must read its passes and rows and not those of
         // group 0.
         s.page.currentGroup = 4;
         // Replaces the whole group, so its fields no longer hold what Plain put there.
         s.geometry[4] = FvGeometry{};
         // The row size 65535 * 2 + 1 is odd on purpose: halved it gives exactly 65535 with the
         // remainder dropped, the largest size the header accepts.
         s.geometry[4].passesPerPosition = 2;
         // Rows 1 to 5 add up to 15, sent as 0F 00. As the counts all differ, leaving out or
         // repeating one would change the sum.
         for (int r = 0; r < 5; ++r) s.geometry[4].rows[r] = r + 1;
       },
       [](FvState& s) { return EmitRasterHeaderI(s, 65535 * 2 + 1, 6, 0); }, 1, {"1B 69 24 00 01 FF FF 0F 00"},
       kUntouched},
      {"header I set 1 names plane 7",
       [](FvState& s) { Plain(s); s.features.extendedRaster = 1; s.features.colourCodeSet = 1; s.geometry[0].rows[0] = 1; },
       [](FvState& s) { return EmitRasterHeaderI(s, 1, 7, 0); }, 1, {"1B 69 30 00 01 01 00 01 00"}, kUntouched},
      {"header I set 0 has no plane 7",
       [](FvState& s) { Plain(s); s.features.extendedRaster = 1; s.geometry[0].rows[0] = 1; },
       [](FvState& s) { return EmitRasterHeaderI(s, 1, 7, 0); }, 0, {}, kPageOutputRefused},
      {"header I unknown code set",
       [](FvState& s) { Plain(s); s.features.extendedRaster = 1; s.features.colourCodeSet = 2; s.geometry[0].rows[0] = 1; },
       [](FvState& s) { return EmitRasterHeaderI(s, 1, 0, 0); }, 0, {}, kPageOutputRefused},
      {"header I without rows", [](FvState& s) { Plain(s); s.features.extendedRaster = 1; },
       [](FvState& s) { return EmitRasterHeaderI(s, 1, 0, 0); }, 0, {}, kPageOutputRefused},
      {"header I of no bytes", [](FvState& s) { Plain(s); s.features.extendedRaster = 1; s.geometry[0].rows[0] = 1; },
       [](FvState& s) { return EmitRasterHeaderI(s, 0, 0, 0); }, 0, {}, kPageOutputRefused},
      {"header I of 65536 bytes",
       [](FvState& s) { Plain(s); s.features.extendedRaster = 1; s.geometry[0].rows[0] = 1; },
       [](FvState& s) { return EmitRasterHeaderI(s, 65536, 0, 0); }, 0, {}, kPageOutputRefused},
      {"header I in the plain form", [](FvState& s) { Plain(s); s.geometry[0].rows[0] = 1; },
       [](FvState& s) { return EmitRasterHeaderI(s, 1, 0, 0); }, 0, {}, kPageOutputRefused},
      {"header picks the form", [](FvState& s) { Plain(s); s.features.extendedRaster = 1; s.geometry[0].rows[0] = 1; },
       [](FvState& s) { return EmitRasterHeader(s, 2, 9, 9, 1, 0); }, 1, {"1B 69 02 00 01 02 00 01 00"}, kUntouched},
      // Colour selection.
      {"colour pair of plane 4", [](FvState& s) { Plain(s); s.features.extendedColour = 1; },
       [](FvState& s) { return EmitColourSelect(s, 4); }, 1, {"1B 28 72 02 00 01 02"}, kUntouched},
      {"colour pair of plane 6", [](FvState& s) { Plain(s); s.features.extendedColour = 1; },
       [](FvState& s) { return EmitColourSelect(s, 6); }, 0, {}, kPageOutputRefused},
      {"colour code of plane 1", Plain, [](FvState& s) { return EmitColourSelect(s, 1); }, 1, {"1B 72 02"},
       kUntouched},
      {"colour code of plane 4", Plain, [](FvState& s) { return EmitColourSelect(s, 4); }, 0, {},
       kPageOutputRefused},
      {"three-plane format shifts the code", [](FvState& s) { Plain(s); s.params.colourFormat = 2; },
       [](FvState& s) { return EmitColourSelect(s, 0); }, 1, {"1B 72 02"}, kUntouched},
      {"three-plane format plane 2", [](FvState& s) { Plain(s); s.params.colourFormat = 2; },
       [](FvState& s) { return EmitColourSelect(s, 2); }, 1, {"1B 72 04"}, kUntouched},
      {"three-plane format plane 3", [](FvState& s) { Plain(s); s.params.colourFormat = 2; },
       [](FvState& s) { return EmitColourSelect(s, 3); }, 0, {}, kPageOutputRefused},
      {"colour select in the extended raster form", [](FvState& s) { Plain(s); s.features.extendedRaster = 1; },
       [](FvState& s) { return EmitColourSelect(s, 0); }, 0, {}, kPageOutputRefused},
      // Raster rows.
      {"raster data as it stands", Plain,
       [](FvState& s) {
         // Static because the builder lends the bytes to the output and makes no copy. They must
         // arrive unchanged and with no command bytes in front.
         static const uint8_t row[] = {0x80, 0x01, 0xFF};
         return EmitRasterData(s, row, 3);
       },
       1, {"80 01 FF"}, kUntouched},
      {"raster data above 65535", Plain,
       [](FvState& s) {
         // One byte is enough, because the length is refused before the row is read.
         static const uint8_t row[1] = {};
         return EmitRasterData(s, row, 65536);
       },
       0, {}, kPageOutputRefused},
      // Page and pass commands.
      {"plane mode", Plain, [](FvState& s) { return EmitPlaneModeCommand(s, 3, 5); }, 1, {"1B 28 4B 03 00 00 03 05"},
       kUntouched},
      {"id byte", [](FvState& s) { Plain(s); s.params.idBytes[0] = 0x2A; },
       [](FvState& s) { return EmitIdByteCommand(s); }, 1, {"1B 28 69 01 00 2A"}, kUntouched},
      {"id block absorbed", [](FvState& s) { Plain(s); s.params.idLength = 16; },
       [](FvState& s) { return EmitIdBlockCommand(s); }, 1, {}, kUntouched},
      {"offset absorbed", Plain, [](FvState& s) { return EmitOffsetCommand(s, 7); }, 1, {}, kUntouched},
      {"pass mark in weave mode 1", [](FvState& s) { Plain(s); s.params.weaveMode = 1; },
       [](FvState& s) { return EmitPassMark(s); }, 1, {"1B 06"}, kUntouched},
      {"no pass mark in weave mode 2", [](FvState& s) { Plain(s); s.params.weaveMode = 2; },
       [](FvState& s) { return EmitPassMark(s); }, 1, {}, kUntouched},
      {"carriage return when asked", [](FvState& s) { Plain(s); s.features.crAfterPlane = 1; },
       [](FvState& s) { return EmitCarriageReturn(s); }, 1, {"0D"}, kUntouched},
      {"no carriage return otherwise", Plain, [](FvState& s) { return EmitCarriageReturn(s); }, 1, {}, kUntouched},
      {"direction of an even pass",
       [](FvState& s) { Plain(s); s.features.directionCommand = 1; s.run.hasPlaneShifts = 1; },
       [](FvState& s) { return EmitDirectionCommand(s, s.page.passCounter % 2 == 0); }, 1, {"1B 55 31"},
       kUntouched},
      {"direction of an odd pass",
       [](FvState& s) { Plain(s); s.features.directionCommand = 1; s.run.hasPlaneShifts = 1; s.page.passCounter = 1; },
       [](FvState& s) { return EmitDirectionCommand(s, s.page.passCounter % 2 == 0); }, 1, {"1B 55 33"},
       kUntouched},
      {"no direction without plane shifts", [](FvState& s) { Plain(s); s.features.directionCommand = 1; },
       [](FvState& s) { return EmitDirectionCommand(s, true); }, 1, {}, kUntouched},
  };
  // The last group covers both ways to return 1 with no output. The identifier block and the
  // offset are formatted and then absorbed by the filter, while the pass mark, carriage return and
  // direction are never formatted when their condition is not met. The direction rows derive the
  // even flag from passCounter: 0 gives 31 and 1 gives 33.
  return rows;
}

// Runs each row with a recorder and a state of its own, so no row depends on what an earlier one
// left behind.
TEST(CommandBuilders, BytesResultsAndPageState) {
  for (const BuilderRow& row : Rows()) {
    // Adds the row's name to failure messages, which would otherwise all point at the same lines.
    SCOPED_TRACE(row.name);
    // Declared before the state, so it is destroyed after it and state->env stays valid for the
    // state's whole life.
    OutputRecorder out;
    FvStatePtr state = NewState();
    // An ASSERT leaves the whole test, not just this row, so the rows after it do not run.
    ASSERT_TRUE(state);
    state->env = &out.env;
    // Set before setup and build, so that any later write to the page state shows.
    state->page.pageState = kUntouched;
    row.setup(*state);
    EXPECT_EQ(row.build(*state), row.result);
    // Stops on a wrong number of calls, since the loop below indexes both lists by the same i. It
    // also catches extra commands, which comparing the expected ones alone would miss.
    ASSERT_EQ(out.calls.size(), row.commands.size());
    for (size_t i = 0; i < row.commands.size(); ++i) {
      EXPECT_EQ(out.calls[i].bytes, Hex(row.commands[i])) << "command " << i;
      // The carriage return, the single byte 0D, is the one command here that must be sent with
      // flush; the others must not ask for it.
      EXPECT_EQ(out.calls[i].flush, row.commands[i] == "0D" ? 1 : 0);
    }
    EXPECT_EQ(state->page.pageState, row.pageState);
  }
}

// Both advances use one state, so their amounts must add up. The first is above 16 bits and goes
// as several commands, which shows that the line grows by the whole amount and not by the last
// step.
TEST(CommandBuilders, AdvancesMovePaperLineByTheFullAmount) {
  OutputRecorder out;
  FvStatePtr state = NewState();
  ASSERT_TRUE(state);
  state->env = &out.env;
  Plain(*state);
  // Sent as four steps of 16383 and one of 4. An amount cut to 16 bits would be 0 and leave the
  // line where it was.
  ASSERT_EQ(EmitShortAdvance(*state, 65536), 1);
  // Called directly, so the longAdvance setting plays no part.
  ASSERT_EQ(EmitLongAdvance(*state, 100), 1);
  // 65536 + 100, counted from a new state whose line is 0.
  EXPECT_EQ(state->page.paperLine, 65636);
}

// Lets the first output call through and refuses the second, so the failure comes after part of
// the work has been sent. The builder must then return 0 and mark the page, and paperLine must not
// count the part that went out.
TEST(CommandBuilders, RefusedOutputFailsWithPageState7AndKeepsPaperLine) {
  struct Row {
    const char* name;
    std::function<int32_t(FvState&)> build;
  };
  // Each build needs at least two output calls to reach the refusal. The amounts are chosen to
  // split in two: 16384 into 16383 and 1, 2^27 into 2^27 - 1 and 1, 20000 into 16383 and 3617. A
  // carriage return is a single call, so that row makes two and joins the results with &, which
  // gives 0 when either fails.
  const Row rows[] = {
      {"second step of a short advance", [](FvState& s) { return EmitShortAdvance(s, 16384); }},
      {"long advance", [](FvState& s) { return EmitLongAdvance(s, 0x8000000); }},
      {"carriage return", [](FvState& s) { s.features.crAfterPlane = 1; return EmitCarriageReturn(s) & EmitCarriageReturn(s); }},
      {"relative position", [](FvState& s) { return EmitRelativePosition(s, 20000); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OutputRecorder out;
    // Counts from 1: the first command succeeds and the second is refused.
    out.refuseCall = 2;
    FvStatePtr state = NewState();
    ASSERT_TRUE(state);
    state->env = &out.env;
    // Runs before the build, so the carriage return row can switch on its own setting inside the
    // build function.
    Plain(*state);
    EXPECT_EQ(row.build(*state), 0);
    EXPECT_EQ(state->page.pageState, kPageOutputRefused);
    // For the advances this shows that the line is added only after the last step. The other two
    // builders do not touch it, so there it just stays at 0.
    EXPECT_EQ(state->page.paperLine, 0);
  }
}

}  // namespace
