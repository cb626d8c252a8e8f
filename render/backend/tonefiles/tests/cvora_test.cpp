/*
 * Runs CVORA against real registry keys and temporary files, while message boxes and global memory
 * are replaced by recording fakes. The first tests call the static reader directly and compare
 * block, size, reason and message; the later ones go through Load and Release and look at what is
 * kept. The allocation counters show how many files were really read and whether every block was
 * given back.
 */
#include "render/backend/tonefiles/cvora.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/platform/global_memory.h"
#include "render/backend/bindings/message_box.h"
#include "render/backend/bindings/service_table.h"
#include "render/backend/tonefiles/tests/registry_fixture.h"

namespace chromel {
namespace {

using Bytes = std::vector<uint8_t>;
using Shown = std::vector<std::pair<std::string, std::string>>;

// The fixture stores these under the two codes, so a recorded box shows which kind of file failed.
constexpr char kToneText[] = "The tone curve file cannot be read.";
constexpr char kCalibrationText[] = "The calibration file cannot be read.";

// Null gives an empty vector, so a comparison with expected bytes fails normally instead of
// reading through a null pointer.
Bytes BytesOf(const common::FileItemData* file) {
  if (!file) return {};
  return Bytes(file->bytes, file->bytes + file->size);
}

// Every test starts with both error texts in the registry and three files on disk. Members are
// destroyed in reverse order, so the overrides end before the fakes they refer to; keep the fakes
// declared first.
class CvoraTest : public ::testing::Test {
 protected:
  CvoraTest() {
    texts.Set("E0101", kToneText);
    texts.Set("E0001", kCalibrationText);
  }

  RecordingMessageBoxes boxes;
  common::FailPointMemory memory;
  common::SeamSlot<MessageBoxes>::Override useBoxes{MessageBoxSeam(), boxes};
  common::SeamSlot<common::GlobalMemory>::Override useMemory{common::MemorySeam(), memory};
  testing::ScopedErrorTexts texts;
  const Bytes toneBytes = {0x10, 0x20, 0x30, 0x40, 0x50};
  // Differs from the tone curve in both length and content, so swapped files or sizes would show.
  const Bytes calibrationBytes = Bytes(1000, 0xC5);
  testing::ScopedFile toneFile{"tone", toneBytes};
  testing::ScopedFile calibrationFile{"calibration", calibrationBytes};
  testing::ScopedFile emptyFile{"empty", {}};
};

// One registry setup and the outcome of a single read. The reason is compared only when no block
// is expected.
struct Case {
  const char* name;
  std::function<void(const testing::ScopedMachineKey&)> fill;  // the key's values
  int32_t kind;
  Bytes expected;  // empty: no block
  std::string reason;
  Shown shown;
};

TEST_F(CvoraTest, ReadsOneKindOfFile) {
  const std::string tone = toneFile.path();
  const std::string missing = toneFile.path() + ".missing";
  const std::string empty = emptyFile.path();
  // Three rows sit at the size limits. An 8-byte Flag does not fit the 4-byte variable, so the
  // query fails silently. A 300-letter name needs 301 bytes, more than the 260 available, so the
  // query fails and the user is told. A binary name of 260 bytes fits exactly, so the query
  // succeeds and the check for a zero refuses it without a message.
  const Case rows[] = {
      {"tone curve", [&](auto& k) { k.SetDword("Flag", 0x1); k.SetText("TonFN", tone); }, 1, toneBytes, "", {}},
      {"calibration", [&](auto& k) { k.SetDword("Flag", 0x3); k.SetText("CalFN", calibrationFile.path()); }, 2,
       calibrationBytes, "", {}},
      {"kind 0", [&](auto& k) { k.SetDword("Flag", 0x3); k.SetText("TonFN", tone); }, 0, {}, "unknown kind", {}},
      {"kind 3", [&](auto& k) { k.SetDword("Flag", 0x3); k.SetText("TonFN", tone); }, 3, {}, "unknown kind", {}},
      {"no Flag", [&](auto& k) { k.SetText("TonFN", tone); }, 1, {},
       "failed to query value flag or invalid registry", {}},
      {"Flag wider than 4 bytes", [&](auto& k) { k.SetBinary("Flag", Bytes(8, 1)); k.SetText("TonFN", tone); }, 1,
       {}, "failed to query value flag or invalid registry", {}},
      {"bit clear", [&](auto& k) { k.SetDword("Flag", 0x2); k.SetText("TonFN", tone); }, 1, {},
       "target bit is not used", {}},
      {"name missing", [&](auto& k) { k.SetDword("Flag", 0x1); }, 1, {}, "failed to query value flag subkey",
       {{"", kToneText}}},
      {"calibration name missing", [&](auto& k) { k.SetDword("Flag", 0x2); }, 2, {},
       "failed to query value flag subkey", {{"", kCalibrationText}}},
      {"name longer than 260 bytes", [&](auto& k) { k.SetDword("Flag", 0x1); k.SetText("TonFN", std::string(300, 'a')); },
       1, {}, "failed to query value flag subkey", {{"", kToneText}}},
      {"name of 260 bytes without a zero",
       [&](auto& k) { k.SetDword("Flag", 0x1); k.SetBinary("TonFN", Bytes(260, 'a')); }, 1, {},
       "szFlagSubKeyValue is not NULL terminated.", {}},
      {"file missing", [&](auto& k) { k.SetDword("Flag", 0x1); k.SetText("TonFN", missing); }, 1, {},
       "failed to open file", {{"", kToneText}}},
      {"empty file", [&](auto& k) { k.SetDword("Flag", 0x2); k.SetText("CalFN", empty); }, 2, {},
       "failed to allocate memory", {{"", kCalibrationText}}},
  };
  for (const Case& row : rows) {
    SCOPED_TRACE(row.name);
    boxes.shown.clear();
    // A fresh key for each row, removed at the end of the pass, so no value from one row reaches
    // the next.
    testing::ScopedMachineKey key("cvora");
    row.fill(key);
    // Starts away from 0 so that the check after a failure proves the reader cleared it.
    uint32_t size = 12345;
    const char* reason = "";
    void* block = CVORA::GetToneCurvePointer(key.path().c_str(), row.kind, &size, &reason);
    if (row.expected.empty()) {
      EXPECT_EQ(block, nullptr);
      EXPECT_EQ(size, 0u);
      EXPECT_EQ(std::string(reason), row.reason);
    } else {
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(Bytes(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + size), row.expected);
      // The block belongs to the caller; without this the live count after the loop would not be
      // 0.
      SvcFree(block);
    }
    EXPECT_EQ(boxes.shown, row.shown);
  }
  // Covers the failing rows too: none of them may leave a block behind.
  EXPECT_EQ(memory.live, 0);
}

TEST_F(CvoraTest, MissingKeyOrNoKeyIsSilent) {
  uint32_t size = 1;
  const char* reason = "";
  EXPECT_EQ(CVORA::GetToneCurvePointer("SOFTWARE\\ChromelTests\\never-created", 1, &size, &reason), nullptr);
  EXPECT_STREQ(reason, "failed to open or invalid registry");
  // Also shows that a null reason pointer is accepted on failure.
  EXPECT_EQ(CVORA::GetToneCurvePointer(nullptr, 2, &size, nullptr), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(CvoraTest, LoadKeepsBothFilesWithTheirSizes) {
  testing::ScopedMachineKey key("cvora");
  key.SetDword("Flag", 0x3);
  key.SetText("TonFN", toneFile.path());
  key.SetText("CalFN", calibrationFile.path());
  CVORA cvora;
  EXPECT_EQ(cvora.Load(key.path().c_str()), 1);
  EXPECT_TRUE(cvora.loaded());
  ASSERT_NE(cvora.toneCurve(), nullptr);
  ASSERT_NE(cvora.calibration(), nullptr);
  EXPECT_EQ(cvora.toneCurve()->size, toneBytes.size());
  EXPECT_EQ(BytesOf(cvora.toneCurve()), toneBytes);
  EXPECT_EQ(cvora.calibration()->size, calibrationBytes.size());
  EXPECT_EQ(BytesOf(cvora.calibration()), calibrationBytes);
  EXPECT_TRUE(boxes.shown.empty());
  // Release has to bring back the state before Load: not loaded, both accessors null and no block
  // alive.
  cvora.Release();
  EXPECT_FALSE(cvora.loaded());
  EXPECT_EQ(cvora.toneCurve(), nullptr);
  EXPECT_EQ(cvora.calibration(), nullptr);
  EXPECT_EQ(memory.live, 0);
}

// Both names point to readable files, but Flag 0x2 has only the calibration's bit, so the tone
// curve is skipped silently.
TEST_F(CvoraTest, OnlyTheFlaggedFileIsRead) {
  testing::ScopedMachineKey key("cvora");
  key.SetDword("Flag", 0x2);
  key.SetText("TonFN", toneFile.path());
  key.SetText("CalFN", calibrationFile.path());
  CVORA cvora;
  EXPECT_EQ(cvora.Load(key.path().c_str()), 1);
  EXPECT_EQ(cvora.toneCurve(), nullptr);
  EXPECT_EQ(BytesOf(cvora.calibration()), calibrationBytes);
  EXPECT_TRUE(boxes.shown.empty());
  // A single allocation proves that the tone-curve file was not read and then dropped.
  EXPECT_EQ(memory.allocations, 1);
}

TEST_F(CvoraTest, SecondLoadReadsNothing) {
  testing::ScopedMachineKey key("cvora");
  key.SetDword("Flag", 0x3);
  key.SetText("TonFN", toneFile.path());
  key.SetText("CalFN", calibrationFile.path());
  CVORA cvora;
  EXPECT_EQ(cvora.Load(key.path().c_str()), 1);
  // With the files gone, a second read could not succeed; the bytes compared below can only be the
  // kept ones.
  toneFile.Remove();
  calibrationFile.Remove();
  EXPECT_EQ(cvora.Load(key.path().c_str()), 0);
  EXPECT_EQ(BytesOf(cvora.toneCurve()), toneBytes);
  EXPECT_EQ(BytesOf(cvora.calibration()), calibrationBytes);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(memory.allocations, 2);
  // After a release the files are read again: now they are gone.
  cvora.Release();
  // Returns 1 although both reads fail: the result says that loading was attempted, not that a
  // file is present. The messages come in reading order, tone curve first.
  EXPECT_EQ(cvora.Load(key.path().c_str()), 1);
  EXPECT_EQ(cvora.toneCurve(), nullptr);
  EXPECT_EQ(cvora.calibration(), nullptr);
  EXPECT_EQ(boxes.shown, (Shown{{"", kToneText}, {"", kCalibrationText}}));
}

TEST_F(CvoraTest, NullKeyLoadsNothingMissingKeyLoadsEmpty) {
  CVORA cvora;
  EXPECT_EQ(cvora.Load(nullptr), 0);
  EXPECT_FALSE(cvora.loaded());
  // Unlike a null path, a key that does not exist counts as a load, and the object stays loaded
  // with nothing kept.
  EXPECT_EQ(cvora.Load("SOFTWARE\\ChromelTests\\never-created"), 1);
  EXPECT_TRUE(cvora.loaded());
  EXPECT_EQ(cvora.toneCurve(), nullptr);
  EXPECT_EQ(cvora.calibration(), nullptr);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(CvoraTest, RefusedBlockCountsAsUnreadable) {
  testing::ScopedMachineKey key("cvora");
  key.SetDword("Flag", 0x3);
  key.SetText("TonFN", toneFile.path());
  key.SetText("CalFN", calibrationFile.path());
  // Refuses the first allocation. Load reads the tone curve first, so that file is lost and the
  // calibration still gets its block.
  memory.failAllocation = 1;
  {
    CVORA cvora;
    EXPECT_EQ(cvora.Load(key.path().c_str()), 1);
    EXPECT_EQ(cvora.toneCurve(), nullptr);
    EXPECT_EQ(BytesOf(cvora.calibration()), calibrationBytes);
    EXPECT_EQ(boxes.shown, (Shown{{"", kToneText}}));
  }
  EXPECT_EQ(memory.live, 0);  // the destructor released the calibration
}

// Without the code's text the user sees nothing, though the name is missing.
TEST(CvoraWithoutTexts, NameMissingShowsNothing) {
  RecordingMessageBoxes boxes;
  common::SeamSlot<MessageBoxes>::Override useBoxes(MessageBoxSeam(), boxes);
  testing::ScopedErrorTexts texts;
  // Only the calibration's text is written, while the missing tone-curve name asks for E0101. The
  // test relies on the registry holding no text for that code already.
  texts.Set("E0001", kCalibrationText);
  testing::ScopedMachineKey key("cvora");
  key.SetDword("Flag", 0x1);
  uint32_t size = 0;
  EXPECT_EQ(CVORA::GetToneCurvePointer(key.path().c_str(), 1, &size), nullptr);
  EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
}  // namespace chromel
