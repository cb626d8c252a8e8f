/*
 * Checks the byte templates that TaggedCommandSet builds from a TaggedSetup and the setters that
 * change fields in place. A command starts with eight bytes: ESC, a class letter, a two-byte count
 * and a four-letter name. Its fields follow, each a letter, a colon and a big-endian value. The
 * tests compare whole templates, read single fields back by letter, and make each allocation of
 * the constructor fail in turn.
 */
#include "render/backend/tagged/tagged_command_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/platform/global_memory.h"
#include "render/backend/tagged/tagged_error.h"
#include "testing/harness/chromel/tagged_test_support.h"

namespace chromel {
namespace {

using tagged_test::Hex;
using tagged_test::ToHex;

// Length belongs to the command and not to the set, so it is the same whatever setup the set was
// built from.
std::vector<uint8_t> BytesOf(const TaggedCommandSet& set, TaggedCommandId id) {
  const uint8_t* b = set.Bytes(id);
  return std::vector<uint8_t>(b, b + TaggedCommandSet::Length(id));
}

// The paper values have different digits in each byte, so a swapped byte order would show in the
// templates.
TaggedSetup Setup360And720() {
  TaggedSetup s;
  s.imageResX = 360;
  s.imageResY = 720;
  s.outputResX = 1440;
  s.outputResY = 720;
  s.paperWidth = 0x1234;
  s.paperLength = 0x56789A;
  s.wideImageWidth = 4000;
  s.wideImageLength = 5000;
  s.originX = 30;
  s.originY = 40;
  return s;
}

TEST(TaggedCommandSet, EveryCommandCountsItsFieldsOnly) {
  const TaggedCommandSet set(Setup360And720());
  struct Row {
    TaggedCommandId id;
    const char* name;
    char commandClass;
    uint16_t total;
  } rows[] = {
      {TaggedCommandId::kQlty, "qlty", 'm', 42}, {TaggedCommandId::kSlut, "slut", 'm', 18},
      {TaggedCommandId::kMake, "make", 'p', 51}, {TaggedCommandId::kProc, "proc", 'p', 8},
      {TaggedCommandId::kEndp, "endp", 'p', 11}, {TaggedCommandId::kTerm, "term", 'p', 11},
      {TaggedCommandId::kMkim, "mkim", 'o', 46}, {TaggedCommandId::kDsnd, "dsnd", 'd', 22},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<uint8_t> bytes = BytesOf(set, row.id);
    ASSERT_EQ(bytes.size(), row.total);
    EXPECT_EQ(bytes[0], 0x1B);
    EXPECT_EQ(bytes[1], row.commandClass);
    // The count leaves out the eight leading bytes: qlty is 42 bytes long and states 34, which is
    // 0x22.
    EXPECT_EQ(bytes[2] * 256 + bytes[3], row.total - 8);
    EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 8), row.name);
  }
}

TEST(TaggedCommandSet, TemplatesAndBuildValuesByteForByte) {
  const TaggedCommandSet set(Setup360And720());
  struct Row {
    TaggedCommandId id;
    const char* expected;
  } rows[] = {
      // Resolutions: image 360/720 gives 720 (02 D0); output 1440 x 720.
      {TaggedCommandId::kQlty,
       "1B 6D 00 22 71 6C 74 79  42 3A 00  57 3A 00  44 3A 00  5A 3A 00  48 3A 05 A0  56 3A 02 D0"
       "  46 3A 01  53 3A 00  4C 3A 00 00  58 3A 02 D0"},
      {TaggedCommandId::kSlut, "1B 6D 00 0A 73 6C 75 74  49 3A 00 00  2B 3A 00 00 00 00"},
      // D, then M, N the paper, T, L the origin (vertical first), W, H the wide image.
      {TaggedCommandId::kMake,
       "1B 70 00 2B 6D 61 6B 65  44 3A 02 D0  4D 3A 00 00 12 34  4E 3A 00 56 78 9A  54 3A 00 00 00 28"
       "  4C 3A 00 00 00 1E  57 3A 00 00 0F A0  48 3A 00 00 13 88  41 3A 02"},
      {TaggedCommandId::kProc, "1B 70 00 00 70 72 6F 63"},
      {TaggedCommandId::kEndp, "1B 70 00 03 65 6E 64 70  45 3A 01"},
      {TaggedCommandId::kTerm, "1B 70 00 03 74 65 72 6D  45 3A 01"},
      {TaggedCommandId::kMkim,
       "1B 6F 00 26 6D 6B 69 6D  23 3A 00 00  44 3A 00 01  58 3A 00 00 00 00  59 3A 00 00 00 00"
       "  57 3A 00 00 00 00  48 3A 00 00 00 00  4A 3A 00 00 00 00"},
      {TaggedCommandId::kDsnd, "1B 64 00 0E 64 73 6E 64  23 3A 00 00  53 3A 00 01  2B 3A 00 00 00 00"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expected);
    // Passing the expected text through Hex and back evens out its spacing, so the double spaces
    // between fields in the table do not matter.
    EXPECT_EQ(ToHex(BytesOf(set, row.id)), ToHex(Hex(row.expected)));
  }
}

// 70000 is 0x11170 and so becomes 00 01 11 70. The counts stay at 0A and 0E because they cover the
// command's own fields and not the data announced by the size.
TEST(TaggedCommandSet, SettersWriteBigEndianAndKeepTheLengthField) {
  TaggedCommandSet set(Setup360And720());
  set.SetSlutSize(0x01020304);
  set.SetDsndSize(70000);
  set.SetDsndS(0);
  set.SetMkimX(0x11223344);
  set.SetMkimJ(0xFFFFFFFF);
  set.SetQltyF(5);
  set.SetEndpE(0);
  EXPECT_EQ(ToHex(BytesOf(set, TaggedCommandId::kSlut)), ToHex(Hex("1B 6D 00 0A 73 6C 75 74 49 3A 00 00 2B 3A 01 02 03 04")));
  EXPECT_EQ(ToHex(BytesOf(set, TaggedCommandId::kDsnd)),
            ToHex(Hex("1B 64 00 0E 64 73 6E 64 23 3A 00 00 53 3A 00 00 2B 3A 00 01 11 70")));
  EXPECT_EQ(set.Field(TaggedCommandId::kMkim, 'X'), 0x11223344u);
  EXPECT_EQ(set.Field(TaggedCommandId::kMkim, 'J'), 0xFFFFFFFFu);
  EXPECT_EQ(set.Field(TaggedCommandId::kQlty, 'F'), 5u);
  EXPECT_EQ(set.Field(TaggedCommandId::kEndp, 'E'), 0u);
  // Values stay until the next setter call.
  set.SetMkimX(7);
  EXPECT_EQ(set.Field(TaggedCommandId::kMkim, 'J'), 0xFFFFFFFFu);
}

// The image resolution is 65636 by 720. The larger one is picked from the full values and only
// then cut to 16 bits, giving 65636 - 65536 = 100; cutting first would have made 720 the larger.
TEST(TaggedCommandSet, OutputResolutionsKeepTheirLow16Bits) {
  TaggedSetup s = Setup360And720();
  s.outputResX = 0x12345;
  s.imageResX = 0x10000 + 100;
  const TaggedCommandSet set(s);
  EXPECT_EQ(set.Field(TaggedCommandId::kQlty, 'H'), 0x2345u);
  EXPECT_EQ(set.Field(TaggedCommandId::kQlty, 'X'), 100u);
  EXPECT_EQ(set.Field(TaggedCommandId::kMake, 'D'), 100u);
}

TEST(TaggedCommandSet, AFailedBlockRaisesItsOwnKindAndLeaksNothing) {
  // There is one allocation for each of the eight commands, so the loop fails each of them once.
  for (int failAt = 1; failAt <= 8; ++failAt) {
    SCOPED_TRACE(failAt);
    common::FailPointMemory memory;
    // Declared after memory, so the override ends before the object it points to is destroyed.
    common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
    memory.failAllocation = failAt;
    bool raised = false;
    try {
      TaggedCommandSet set(Setup360And720());
    } catch (KOLT3_ERR_CODE code) {
      raised = code == KOLT3_ERR_ALLOCATION;
    }
    EXPECT_TRUE(raised);
    // An object whose constructor throws never has its own destructor run, so the blocks allocated
    // before the failing one must already be released at this point.
    EXPECT_EQ(memory.live, 0);
  }
}

}  // namespace
}  // namespace chromel
