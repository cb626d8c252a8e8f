// The command table and its filter, byte for byte.
#include <gtest/gtest.h>

#include <vector>

#include "render/passes/commands/command_types.h"
#include "render/passes/commands/emit_command.h"
#include "render/passes/commands/format_raster_command.h"
#include "render/passes/state/fv_state.h"
#include "testing/harness/weftrun/output_recorder.h"

namespace {

using namespace weftrun;
using weftrun_test::Hex;
using weftrun_test::OutputRecorder;

// One row is one call of FormatRasterCommand. The params and expected texts are hex that Hex turns
// into bytes. The result and the output are judged apart: an absorbed type returns 1 and a refused
// one returns 0, and both have a null expected.
struct FormatRow {
  const char* name;
  int32_t type;
  bool extended;
  const char* params;    // plain byte array
  int32_t result;
  const char* expected;  // nullptr: the procedure is not called
  // Compared just for rows with expected bytes, since without a call there is no flush to look at.
  int32_t flush;
};

// Length fields are little-endian and count what follows them. Row 10 sends 04 00 for four bytes:
// the unit A0 05, which is 0x05A0 = 1440, then the parameter 78 00. Row 21 sends 03 00 because a
// zero byte goes ahead of its two parameter bytes. A type that is refused in one form needs a row
// for each form.
const FormatRow kFormatRows[] = {
    {"0 ESC r", 0, false, "07", 1, "1B 72 07", 0},
    {"0 refused in extended form", 0, true, "07", 0, nullptr, 0},
    {"1 ESC ( r", 1, false, "01 02", 1, "1B 28 72 02 00 01 02", 0},
    {"1 refused in extended form", 1, true, "01 02", 0, nullptr, 0},
    {"2 always refused", 2, false, "", 0, nullptr, 0},
    {"4 ESC .", 4, false, "01 02 03 04 05 06", 1, "1B 2E 01 02 03 04 05 06", 0},
    {"4 refused in extended form", 4, true, "01 02 03 04 05 06", 0, nullptr, 0},
    {"5 ESC ( i one byte", 5, true, "AB", 1, "1B 28 69 01 00 AB", 0},
    {"6 ESC ( V 16-bit", 6, false, "34 12", 1, "1B 28 56 02 00 34 12", 0},
    {"7 ESC ( v 16-bit", 7, true, "FF 3F", 1, "1B 28 76 02 00 FF 3F", 0},
    {"8 ESC $", 8, false, "01 02", 1, "1B 24 01 02", 0},
    {"9 ESC backslash", 9, false, "FF 3F", 1, "1B 5C FF 3F", 0},
    {"10 ESC ( backslash unit 1440", 10, false, "78 00", 1, "1B 28 5C 04 00 A0 05 78 00", 0},
    {"11 form feed absorbed", 11, false, "", 1, nullptr, 0},
    {"12 carriage return flushes", 12, false, "", 1, "0D", 1},
    {"13 pass mark", 13, true, "", 1, "1B 06", 0},
    {"14 ESC ( d unit 1440", 14, false, "FF FF", 1, "1B 28 64 04 00 A0 05 FF FF", 0},
    {"15 ESC ( e absorbed", 15, false, "01 02", 1, nullptr, 0},
    {"16 ESC ( D", 16, true, "40 38 50 14", 1, "1B 28 44 04 00 40 38 50 14", 0},
    {"16 refused in plain form", 16, false, "40 38 50 14", 0, nullptr, 0},
    {"18 ESC ( V 32-bit", 18, false, "01 02 03 04", 1, "1B 28 56 04 00 01 02 03 04", 0},
    {"19 ESC ( v 32-bit", 19, true, "FF FF FF 7F", 1, "1B 28 76 04 00 FF FF FF 7F", 0},
    {"20 ESC ( $ 32-bit", 20, true, "00 00 00 00", 1, "1B 28 24 04 00 00 00 00 00", 0},
    {"21 ESC ( K", 21, false, "03 05", 1, "1B 28 4B 03 00 00 03 05", 0},
    {"22 ESC U", 22, false, "31", 1, "1B 55 31", 0},
    {"24 unknown", 24, false, "01 02 03 04", 0, nullptr, 0},
    {"-1 unknown", -1, false, "01 02 03 04", 0, nullptr, 0},
};

// The state keeps a pointer to the recorder's environment, so out is declared before state:
// members are destroyed in reverse order, and the recorder outlives the state that points into it.
class FormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state = NewState();
    ASSERT_TRUE(state);
    state->env = &out.env;
  }
  OutputRecorder out;
  FvStatePtr state;
};

TEST_F(FormatTest, EveryTypeGivesItsBytes) {
  for (const FormatRow& row : kFormatRows) {
    SCOPED_TRACE(row.name);
    // Recorder and state serve all rows, so the calls are emptied and the form is set again for
    // each row; otherwise a row would inherit them from the one before.
    out.calls.clear();
    state->features.extendedRaster = row.extended ? 1 : 0;
    std::vector<uint8_t> params = Hex(row.params);
    // Zero padding gives every type eight readable bytes and a usable pointer, even for an empty
    // params text. It also shows that a type takes no more than its own bytes: "07" becomes 07 and
    // seven zeros, yet type 0 sends just 1B 72 07.
    params.resize(8);
    EXPECT_EQ(FormatRasterCommand(*state, row.type, params.data()), row.result);
    if (!row.expected) {
      EXPECT_TRUE(out.calls.empty());
      continue;
    }
    // A fatal check, because the next lines index the first call.
    ASSERT_EQ(out.calls.size(), 1u);
    EXPECT_EQ(out.calls[0].bytes, Hex(row.expected));
    EXPECT_EQ(out.calls[0].flush, row.flush);
  }
}

TEST_F(FormatTest, RawBytesGoAsTheyStandWithTheirLength) {
  const uint8_t bytes[] = {0x1B, 0x40, 0x99};
  // The length is one less than the array, so 0x99 must stay out of the output; a formatter that
  // ran on past the given length would send it.
  RawCommandParams raw{bytes, 2};
  EXPECT_EQ(FormatRasterCommand(*state, kCmdRaw, &raw), 1);
  ASSERT_EQ(out.calls.size(), 1u);
  EXPECT_EQ(out.calls[0].bytes, Hex("1B 40"));
  EXPECT_EQ(FormatRasterCommand(*state, kCmdRaw, nullptr), 0);
}

// The two 16-bit fields go out low byte first: 320 is 0x0140 and gives 40 01, 180 is 0x00B4 and
// gives B4 00.
TEST_F(FormatTest, RasterHeaderRecordInOrder) {
  state->features.extendedRaster = 1;
  RasterHeaderParams header{0x04, 0x01, 0x02, 320, 180};
  EXPECT_EQ(FormatRasterCommand(*state, kCmdRasterI, &header), 1);
  ASSERT_EQ(out.calls.size(), 1u);
  EXPECT_EQ(out.calls[0].bytes, Hex("1B 69 04 01 02 40 01 B4 00"));
  state->features.extendedRaster = 0;
  EXPECT_EQ(FormatRasterCommand(*state, kCmdRasterI, &header), 0);
  // Still the one call from the extended form: the refusal in plain form sent nothing.
  EXPECT_EQ(out.calls.size(), 1u);
}

// The length is 9 whatever the values are: two command bytes, three single bytes and two 16-bit
// fields. Full and zero fields show that none is clamped or dropped.
TEST(CommandBytes, RasterHeaderFieldLimits) {
  uint8_t buffer[kCommandBufferBytes];
  RasterHeaderParams top{0xFF, 0xFF, 0xFF, 0xFFFF, 0xFFFF};
  ASSERT_EQ(FormatCommandBytes(kCmdRasterI, &top, buffer), 9);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 9), Hex("1B 69 FF FF FF FF FF FF FF"));
  RasterHeaderParams bottom{0, 0, 0, 0, 0};
  ASSERT_EQ(FormatCommandBytes(kCmdRasterI, &bottom, buffer), 9);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 9), Hex("1B 69 00 00 00 00 00 00 00"));
}

// The result is five header bytes plus the data, so 122 gives 127 and 123 is refused. A negative
// length is written as it stands, -2 as FE FF, but adds no data bytes.
TEST(CommandBytes, IdBlockLengths) {
  struct Row {
    const char* name;
    int16_t length;
    int32_t expectedLength;  // -1: refused
    const char* head;
  };
  const Row rows[] = {
      {"empty", 0, 5, "1B 28 69 00 00"},
      {"negative carries no data", -2, 5, "1B 28 69 FE FF"},
      {"one", 1, 6, "1B 28 69 01 00"},
      {"the buffer's limit", 122, 127, "1B 28 69 7A 00"},
      {"above the buffer", 123, -1, ""},
      {"far above", 0x7FFF, -1, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    IdBlockParams block{};
    block.length = row.length;
    // Each data byte is its index plus one. Data starts at buffer index 5, so buffer[5] must be 1,
    // which is the i - 4 checked below; a shifted copy would show.
    for (int i = 0; i < kIdBlockMaxData; ++i) block.data[i] = static_cast<uint8_t>(i + 1);
    uint8_t buffer[kCommandBufferBytes];
    int32_t length = FormatCommandBytes(kCmdIdBlock, &block, buffer);
    ASSERT_EQ(length, row.expectedLength);
    if (length < 0) continue;
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 5), Hex(row.head));
    for (int i = 5; i < length; ++i) EXPECT_EQ(buffer[i], i - 4);
  }
}

// Here -1 means that no bytes were formed. Raw is refused at this level although
// FormatRasterCommand accepts it. Null parameters fail a type that reads them, while the pass mark
// reads none and still gives its two bytes.
TEST(CommandBytes, TypesWithoutBytesOfTheirOwnAreRefused) {
  uint8_t buffer[kCommandBufferBytes];
  const uint8_t params[8] = {};
  EXPECT_EQ(FormatCommandBytes(kCmdRefused, params, buffer), -1);
  EXPECT_EQ(FormatCommandBytes(kCmdRaw, params, buffer), -1);
  EXPECT_EQ(FormatCommandBytes(kCommandTypes, params, buffer), -1);
  EXPECT_EQ(FormatCommandBytes(kCmdAdvance16, nullptr, buffer), -1);
  EXPECT_EQ(FormatCommandBytes(kCmdPassMark, nullptr, buffer), 2);
}

// The bytes are no real command, which shows that the filter decides by type alone and passes the
// content on unchanged. A fresh recorder for each type starts the call count at zero.
TEST(EmitFilter, EachTypeRefusedAbsorbedOrPassedWithItsFlush) {
  for (int32_t type = 0; type < kCommandTypes; ++type) {
    SCOPED_TRACE(type);
    OutputRecorder out;
    const uint8_t bytes[] = {0xAA, 0xBB};
    int32_t result = FvEmitCommand(&out.env, type, bytes, 2);
    if (type == 2) {
      EXPECT_EQ(result, 0);
      EXPECT_TRUE(out.calls.empty());
    } else if (type == 11 || type == 15 || type == 23) {
      EXPECT_EQ(result, 1);
      EXPECT_TRUE(out.calls.empty());
    } else {
      EXPECT_EQ(result, 1);
      ASSERT_EQ(out.calls.size(), 1u);
      EXPECT_EQ(out.calls[0].bytes, Hex("AA BB"));
      EXPECT_EQ(out.calls[0].flush, type == 12 ? 1 : 0);
    }
  }
}

// The refused call is still recorded, so a result of 0 with one call tells a refusal by the
// procedure from a type the filter stopped.
TEST(EmitFilter, ProcedureResultIsTheResult) {
  OutputRecorder out;
  out.refuseCall = 1;
  const uint8_t bytes[] = {0x0D};
  EXPECT_EQ(FvEmitCommand(&out.env, 12, bytes, 1), 0);
  EXPECT_EQ(out.calls.size(), 1u);
}

TEST(EmitFilter, NoEnvironmentOrProcedureSendsNothing) {
  const uint8_t bytes[] = {0x0D};
  EXPECT_EQ(FvEmitCommand(nullptr, 12, bytes, 1), 0);
  FvEnv env{};
  EXPECT_EQ(FvEmitCommand(&env, 12, bytes, 1), 0);
  // The absorbed types need no procedure.
  EXPECT_EQ(FvEmitCommand(&env, 11, bytes, 1), 1);
}

}  // namespace
