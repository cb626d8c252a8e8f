#include "render/backend/bindings/pass_binding.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/harness/chromel/stand_in_support.h"
#include "render/backend/core/job_error.h"

namespace chromel {
namespace {

using testing_support::CallLog;
using testing_support::IsLoaded;
using testing_support::PrivateCopy;
using testing_support::ScopedEnv;

TEST(PassBinding, EveryEntryIsRequired) {
  struct Case {
    const char* name;
    const char* file;
    int32_t code;
  };
  const Case cases[] = {
      {"every entry", "standin_pass.dll", 0},
      {"without ordinal 508", "standin_pass_no508.dll", kPassEntryMissing},
      {"a halftone library instead", "standin_halftone.dll", kPassEntryMissing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrivateCopy copy(c.file);
    ASSERT_TRUE(copy.ok());
    int32_t code = 0;
    try {
      PassBinding binding(copy.path().c_str());
      EXPECT_NE(binding.fvWrite2, nullptr);
      EXPECT_NE(binding.fvUniKolt, nullptr);
    } catch (const CodeException& e) {
      code = e.code();
    }
    EXPECT_EQ(code, c.code);
    EXPECT_FALSE(IsLoaded(copy.path()));
  }
}

// records and flushes grow together, one entry per call of the output proc. result is what the
// proc answers, so a test can make it refuse.
struct Output {
  std::vector<std::vector<uint8_t>> records;
  std::vector<int32_t> flushes;
  int32_t result = 1;
};

int32_t CHROMEL_WINAPI Collect(const void* bytes, int32_t length, int32_t flush, void* context) {
  Output* out = static_cast<Output*>(context);
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  // The bytes are copied at once, so the records do not depend on the library's buffer after the
  // call.
  out->records.emplace_back(p, p + length);
  out->flushes.push_back(flush);
  return out->result;
}

// Gives each test its own library copy, call log and environment. env_ points at output_, so both
// have to live as long as the pass state that uses them, and the fixture outlives the test body.
class PassLibraryCalls : public ::testing::Test {
 protected:
  PassLibraryCalls() : copy_("standin_pass.dll") {}
  PrivateCopy copy_;  // a fresh load per test: call counts start at 1
  CallLog log_;
  Output output_;
  FvEnv env_{nullptr, &output_, &Collect, 3000, 0};
};

TEST_F(PassLibraryCalls, BandRecordsAndThePageEndReachTheOutputProc) {
  PassBinding binding(copy_.path().c_str());
  FvState* state = nullptr;
  ASSERT_EQ(binding.fvInit2(&state, 3, 720, 720, 0, 0x10, 0, 100, 2000, &env_, nullptr), 1);
  ASSERT_NE(state, nullptr);

  FvLines lines{0, 100, 16, 2, {}};
  FvBand band{1, 0, &lines};
  // A band is sent first, then a null band with the end-of-page argument set to 1; each call must
  // produce one record.
  EXPECT_EQ(binding.fvWrite2(state, &band, 0, 1, 0), 1);
  EXPECT_EQ(binding.fvWrite2(state, nullptr, 1, 1, 0), 1);
  uint16_t top = 0, bottom = 0;
  EXPECT_EQ(binding.fvGetValue(state, 1, &top, 2), 1);
  EXPECT_EQ(binding.fvGetValue(state, 0, &bottom, 2), 1);
  // Value 9 is refused. The later check that bottom is still 11 shows that a refusal leaves the
  // target alone.
  EXPECT_EQ(binding.fvGetValue(state, 9, &bottom, 2), 0);
  EXPECT_EQ(top, 22);
  EXPECT_EQ(bottom, 11);
  EXPECT_EQ(binding.fvEnd(state), 1);

  ASSERT_EQ(output_.records.size(), 2u);
  // The mark FVW2 is followed by the first line, 16, and the line count, 2, each in four bytes
  // with the lowest first, and then a single 0.
  EXPECT_EQ(output_.records[0],
            (std::vector<uint8_t>{'F', 'V', 'W', '2', 16, 0, 0, 0, 2, 0, 0, 0, 0}));
  EXPECT_EQ(output_.flushes[0], 0);
  // The page end sends one byte, and it is the record that carries the flush flag.
  EXPECT_EQ(output_.records[1], std::vector<uint8_t>{0x0D});
  EXPECT_EQ(output_.flushes[1], 1);

  auto inits = log_.Lines("pass FvInit2");
  ASSERT_EQ(inits.size(), 1u);
  EXPECT_NE(inits[0].find("colourFormat=3 resX=720 resY=720 kind=0 flags=0x10 startX=0 lineBytes=100 printEnd=2000 "
                          "resourceType=3000 extraForm=-1"),
            std::string::npos)
      << inits[0];
  EXPECT_EQ(log_.Lines("pass FvWrite2 call=1 endOfPage=0 allowDrain=1 blank=0 form=1 firstLine=16 lineCount=2").size(),
            1u);
  EXPECT_EQ(log_.Lines("pass FvWrite2 call=2 endOfPage=1").size(), 1u);
  EXPECT_EQ(log_.Lines("pass FvEnd").size(), 1u);
}

TEST_F(PassLibraryCalls, RefusedFormatsAndScriptedFailures) {
  // Makes the second FvWrite2 call fail; the private copy ensures that the count starts at this
  // test's own first call.
  ScopedEnv fail("STANDIN_PASS_FAIL", "FvWrite2:2");
  PassBinding binding(copy_.path().c_str());
  // A non-null start value that is never followed: it shows that a refused init sets the state to
  // null.
  FvState* state = reinterpret_cast<FvState*>(1);
  for (int32_t format : {4, 5, 6, 9, 10, -1}) {
    SCOPED_TRACE(format);
    EXPECT_EQ(binding.fvInit2(&state, format, 720, 720, 0, 0, 0, 100, 2000, &env_, nullptr), 0);
    EXPECT_EQ(state, nullptr);
  }
  ASSERT_EQ(binding.fvInit2(&state, 8, 720, 720, 0, 0, 0, 100, 2000, &env_, nullptr), 1);
  FvLines lines{0, 100, 0, 2, {}};
  FvBand band{1, 0, &lines};
  EXPECT_EQ(binding.fvWrite2(state, &band, 0, 1, 1), 1);
  EXPECT_EQ(binding.fvWrite2(state, &band, 0, 1, 1), 0);  // the scripted failure
  output_.result = 0;                                       // the output proc refuses
  // The script covers only call 2, so this third failure comes from the output proc's 0 being
  // passed back.
  EXPECT_EQ(binding.fvWrite2(state, &band, 0, 1, 1), 0);
  // Ending still succeeds after failed writes.
  EXPECT_EQ(binding.fvEnd(state), 1);
  EXPECT_EQ(log_.Lines("pass FvWrite2 call=2").at(0).find("fail=1") != std::string::npos, true);
}

}  // namespace
}  // namespace chromel
