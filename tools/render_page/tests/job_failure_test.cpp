// A job that ends on a result code says what the code means, with the call
// and the code beside it.
#include "tools/render_page/job_failure.h"

#include <gtest/gtest.h>

namespace {

// Runs a table of calls and result codes through DescribeFailure and compares whole sentences, so
// the wording, the call's name and the signed code in brackets are all pinned. A mismatch does not
// stop the loop, and the remaining rows still run.
TEST(JobFailure, CodesInWords) {
  struct Row {
    const char* call;
    int32_t code;
    const char* expected;
  };
  // Neighbouring codes such as -3002 and -3003 need different words. The last row, -77, pins the
  // fallback, which still names the call and code.
  const Row rows[] = {
      {"InitJob", -15, "the printer stream could not be written (InitJob returned -15)"},
      {"BandOut", -3002, "the halftone library refused the page's settings or a band (BandOut returned -3002)"},
      {"BandOut", -3003, "the halftone library refused its data or found it inconsistent (BandOut returned -3003)"},
      {"InitPage", -206, "the halftone library lacks entry points the job needs (InitPage returned -206)"},
      {"InitPage", -203, "the halftone stage refused the page or a band (InitPage returned -203)"},
      {"BandOut", -4002, "the pass library could not write a band (BandOut returned -4002)"},
      {"InitJob", -5001, "an extension module failed (InitJob returned -5001)"},
      {"InitJob", -77, "a failure the job does not name (InitJob returned -77)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    EXPECT_EQ(render_page::DescribeFailure(row.call, row.code), row.expected);
  }
}

}  // namespace
