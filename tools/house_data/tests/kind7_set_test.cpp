// The kind-7 house set read by the kind-7 separation: every print mode's
// job finds its row, the parameter block and the ink-configuration text
// are accepted, and the stated grey model comes out of the tone build
// within its total-ink limit.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "common/platform/global_memory.h"
#include "render/halftone/mode7/mode7_stage.h"
#include "render/halftone/mode7/tagged_param_block.h"
#include "render/halftone/support/result_codes.h"
#include "tools/house_data/kind7_set.h"

namespace house_data {
namespace {

using dithra::kOk;

// Stands in for the later stage workers: the caller's list asks for the
// ink-configuration text.
class TextRouteWorkers final : public dithra::Mode7Workers {
 public:
  // Answers with the text's code, after which the second stage call must ask for kKind7IcDataId.
  uint32_t ReadParamItems(dithra::Mode7Separation&, int32_t* next) override {
    *next = dithra::kIcDataCodeId;
    return kOk;
  }
  // The dot-table and ABWP reads answer kBadData, so a job that strays into one of them gets an
  // error code from the worker instead of a quiet kOk.
  uint32_t ReadDotTablesV3(dithra::Mode7Separation&, const uint8_t*, size_t) override { return dithra::kBadData; }
  uint32_t ReadDotTablesV4(dithra::Mode7Separation&, const uint8_t*, size_t) override { return dithra::kBadData; }
  uint32_t LoadAbwpBlock(dithra::Mode7Separation&, int32_t, const uint8_t*, const uint8_t*, size_t) override {
    return dithra::kBadData;
  }
};

struct Job {
  uint32_t mode, hRes, vRes, outBits;
  int32_t media;
};

TEST(Kind7HouseSet, EveryPrintModeRunsTheFirstThreeStages) {
  // Counts live blocks over the whole test. It is declared before the override, so it is still
  // there when the override is undone.
  common::FailPointMemory memory;
  common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
  const std::vector<uint8_t> table = Kind7SelectionTable();
  const std::vector<uint8_t> block = Kind7ParamBlock();
  const std::vector<uint8_t> text = Kind7IcData();
  // Kept outside the loops because sep.toneParams refers to this array rather than holding its
  // values.
  const int32_t tone[9] = {0, 0, 10, 0, 0, 0, 0, 0, 0};
  const uint32_t res[4][2] = {{720, 720}, {1440, 720}, {2880, 720}, {720, 1440}};
  // Two modes, four resolutions and two bit depths make 16 jobs for each media code.
  for (uint32_t mode : {1u, 3u}) {
    for (int32_t media = 0; media < kKind7MediaCount; ++media) {
      for (const auto& r : res) {
        for (uint32_t bits : {1u, 2u}) {
          SCOPED_TRACE("mode " + std::to_string(mode) + " media " + std::to_string(media) + " " +
                       std::to_string(r[0]) + "x" + std::to_string(r[1]) + " bits " + std::to_string(bits));
          dithra::SepParams sep{};
          sep.kind = kKind7DocType;
          sep.mediaCode = media;
          sep.toneParams = tone;
          dithra::HtConfig config{};
          config.mode = mode;
          config.colourType = 1;
          config.inkSet = 9;
          config.resX = r[0];
          config.resY = r[1];
          config.outBits = bits;
          dithra::Mode7Separation* s = nullptr;
          // Starts at a value other than the -1 that ends a run, so a leftover can't be taken for
          // a finished chain.
          int32_t next = -5;
          // An assertion, not an expectation, because everything below dereferences s.
          ASSERT_EQ(dithra::CreateMode7Separation(sep, config, &next, &s), kOk);
          TextRouteWorkers workers;
          // Each call takes one resource and leaves the id of the next one wanted in next: the
          // table leads to the parameter block, the block to the text. The separation keeps its
          // stage between calls, so their order is fixed.
          EXPECT_EQ(dithra::Mode7Stage(*s, workers, table.data(), table.size(), &next), kOk);
          EXPECT_EQ(next, kKind7ParamBlockId);
          EXPECT_EQ(dithra::Mode7Stage(*s, workers, block.data(), block.size(), &next), kOk);
          EXPECT_EQ(next, kKind7IcDataId);
          EXPECT_EQ(dithra::Mode7Stage(*s, workers, text.data(), text.size(), &next), kOk);
          EXPECT_EQ(next, -1);  // no dot tables named yet: the separation finishes here
          EXPECT_EQ(s->stage, dithra::kStageDone);
          // The name comes from the data just read, so this shows that the text was parsed and not
          // merely accepted.
          EXPECT_STREQ(s->inkSetText, "HOUSE8");
          EXPECT_EQ(dithra::DestroyMode7Separation(s), kOk);
        }
      }
    }
  }
  // Checked after every separation has been destroyed, so a block left behind by any one job shows
  // up here.
  EXPECT_EQ(memory.live, 0);
}

TEST(Kind7HouseSet, TheGreyModelStaysWithinItsLimit) {
  const std::vector<uint8_t> block = Kind7ParamBlock();
  auto record = std::make_unique<dithra::InkParamRecord>();
  *record = dithra::InkParamRecord{};
  ASSERT_EQ(dithra::ReadTaggedParamBlock(block.data(), block.size(), *record), kOk);
  EXPECT_EQ(record->inkCount, 8);
  EXPECT_EQ(record->levelCount, 256);
  // 65280 is 255 * 256, the value of a full ink on the curve scale.
  EXPECT_EQ(record->fullScale, 65280);
  EXPECT_EQ(record->totalInkLimit(), kKind7TotalInkLimit);
  // Ink codes in plane order: plane 0 carries code 1, plane 7 code 11.
  const uint32_t planeOrder[8] = {1, 4, 2, 5, 3, 0, 7, 11};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(record->inkCodes[i], planeOrder[i]);
  EXPECT_EQ(record->toning.unitCode, 1);

  // Before the build the darkest level asks for more than the limit.
  const auto rowSum = [&](int j) {
    int64_t sum = 0;
    // The curves are stored level by level with eight inks to a level, so level 255 occupies
    // entries 2040 to 2047.
    for (int k = 0; k < 8; ++k) sum += record->inkCurves[j * 8 + k];
    return sum;
  };
  // The stated limit counts a full ink as 255 while the curves count it as 65280, so each unit of
  // the limit becomes 256 here.
  const int64_t limit = static_cast<int64_t>(kKind7TotalInkLimit / 255.0 * 65280);
  // Without this the check after the build would prove nothing, since the rows might have been
  // within the limit all along.
  EXPECT_GT(rowSum(255), limit);
  const dithra::ToneParams toned{45, 60, 10, 0, 0, 0, 0, 0, 0};
  double ramp[dithra::kRampSize];
  // The build rewrites the curves inside the record, and rowSum reads the same record by
  // reference, so the sums below are the limited ones.
  ASSERT_EQ(dithra::BuildToneCurve(toned, ramp, *record), kOk);
  for (int j = 0; j < 256; ++j) EXPECT_LE(rowSum(j), limit) << j;
  // Packing is tried on the curves as the build left them.
  EXPECT_EQ(dithra::PackInkCurves(*record), kOk);
}

}  // namespace
}  // namespace house_data
