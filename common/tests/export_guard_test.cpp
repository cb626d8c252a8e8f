/*
 * Checks the guards that keep C++ exceptions from leaving an exported function by turning them
 * into return values. The plain guard picks between two failure codes, the coded guard first asks
 * the library's own exception type, and the guard without a result answers only whether the work
 * finished.
 */
#include "common/export_guard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <stdexcept>

namespace {

// A minimal library exception: the coded guard is given this type and gets its result from code().
class CodedError {
 public:
  explicit CodedError(int32_t code) : code_(code) {}
  int32_t code() const { return code_; }

 private:
  int32_t code_;
};

// The first code answers std::bad_alloc, the second the other failures.
constexpr common::ExportFailureCodes<int> kCodes = {-56, -99};

TEST(GuardExportTest, ExceptionsBecomeResults) {
  EXPECT_EQ(common::GuardExport([] { return 5; }, {-56, -99}), 5);
  EXPECT_EQ(common::GuardExport([]() -> int { throw std::bad_alloc(); }, {-56, -99}), -56);
  // An int is thrown to show that exceptions outside std::exception are caught too.
  EXPECT_EQ(common::GuardExport([]() -> int { throw 3; }, {-56, -99}), -99);
}

TEST(GuardExportTest, ResultTypesOfTheExports) {
  EXPECT_EQ(common::GuardExport([]() -> uint32_t { throw std::runtime_error("x"); }, common::SameFailureCode(257u)),
            257u);
  EXPECT_EQ(common::GuardExport([]() -> uint64_t { throw std::bad_alloc(); }, common::SameFailureCode(uint64_t{0})),
            0u);
  const uint8_t byte = 1;
  EXPECT_EQ(
      common::GuardExport([&]() -> const uint8_t* { return &byte; }, common::SameFailureCode<const uint8_t*>(nullptr)),
      &byte);
}

// A coded error passes its own code through, as with -7. Code 0 is the exception: it is replaced
// by the general failure code, -99.
TEST(GuardCodedExportTest, TheLibrarysOwnCodeStands) {
  struct Row {
    const char* name;
    void (*thrower)();
    int result;
  } rows[] = {
      {"coded", [] { throw CodedError(-7); }, -7},
      {"coded zero", [] { throw CodedError(0); }, -99},
      {"no memory", [] { throw std::bad_alloc(); }, -56},
      {"other", [] { throw std::logic_error("x"); }, -99},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(common::GuardCodedExport<CodedError>(
                  [&]() -> int {
                    r.thrower();
                    // Gives the lambda its int result; the throwers in the table never let control
                    // get here.
                    return 1;
                  },
                  kCodes),
              r.result);
  }
  EXPECT_EQ(common::GuardCodedExport<CodedError>([] { return 4; }, kCodes), 4);
}

TEST(GuardExportWithoutResultTest, SaysWhetherTheWorkEnded) {
  int ran = 0;
  EXPECT_TRUE(common::GuardExportWithoutResult([&] { ++ran; }));
  EXPECT_FALSE(common::GuardExportWithoutResult([&] {
    ++ran;
    throw std::bad_alloc();
  }));
  // Both bodies ran once: the second counted before it threw.
  EXPECT_EQ(ran, 2);
}

}  // namespace
