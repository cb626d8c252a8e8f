// The FILE: port check over job data of a known size.
#include <gtest/gtest.h>

#include <vector>

#include "monitor/core/monitoring/port_file_job.h"
#include "testing/fixtures/launch/job_data_block.h"

namespace pellark {
namespace {

using fixtures::JobDataBlock;
using fixtures::WithWord;

TEST(PortFileJob, ReadsOnlyTheBytesGiven) {
  const std::vector<uint8_t> job = JobDataBlock({{10, u"123"}}, {1, 7, 2});
  struct Row {
    const char* name;
    std::vector<uint8_t> block;
    size_t given;  // bytes handed over; SIZE_MAX for the whole block
    int result;
    int jobId;
  };
  const Row rows[] = {
      {"FILE: port with a job id", job, SIZE_MAX, 1, 123},
      {"last job id wins", JobDataBlock({{10, u"5"}, {3, u"x"}, {10, u"9"}}, {7}), SIZE_MAX, 1, 9},
      {"no FILE: mark", JobDataBlock({{10, u"123"}}, {1, 2}), SIZE_MAX, 0, 123},
      {"a block longer than the bytes given", job, job.size() - 1, 0, 0},
      {"a header cut short", job, 10, 0, 0},
      {"claims more than the cap", WithWord(job, 0, kMaxJobDataBytes + 1), SIZE_MAX, 0, 0},
      // Header word 20: the byte list's length, which no block of the cap can hold.
      {"a byte list that claims 4 GiB", WithWord(job, 20, 0xFFFFFFFFu), SIZE_MAX, 0, 123},
      // Header word 16: the entry count; the table holds one entry, and the
      // rest lie past it (read one by one, four billion took minutes).
      {"an entry count far beyond the table", WithWord(job, 16, 0xFFFFFFFFu), SIZE_MAX, 1, 123},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A copy of exactly the given size, so the sanitizer sees any read past it.
    const size_t given = row.given < row.block.size() ? row.given : row.block.size();
    std::vector<uint8_t> exact(row.block.begin(), row.block.begin() + static_cast<std::ptrdiff_t>(given));
    int jobId = -1;
    EXPECT_EQ(ReadPortFileJob(exact.data(), exact.size(), &jobId), row.result);
    EXPECT_EQ(jobId, row.jobId);
  }
  int jobId = -1;
  EXPECT_EQ(ReadPortFileJob(nullptr, 100, &jobId), 0);
  EXPECT_EQ(jobId, 0);
}

}  // namespace
}  // namespace pellark
