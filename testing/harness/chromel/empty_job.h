// A raster job without bands, as the empty-job tests send it (through the
// export bodies and through chromel.dll): the job, the stream it must give
// and the pass library's record of it, worked out here by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testing/harness/chromel/stand_in_support.h"
#include "testing/harness/stream/hex.h"
#include "testing/harness/chromel/plain_job.h"
#include "testing/harness/chromel/profile_goldens.h"
#include "testing/harness/stream/expect_stream.h"

namespace chromel::testing {

// The job of the profile goldens, with originX 13.
inline JobDesc EmptyJob(bool framing) {
  JobDesc d = PlainDesc();
  d.key11 = 1;
  d.originX = 13;
  d.mediaCode = 1;
  if (framing) d.flags2 |= 1u << 1;
  return d;
}

// The page: the pass library's page end (its carriage return, flushed as a
// group of its own) and the page-end commands, a form feed.
constexpr const char* kFramedPage = "01 80 0D  00 00 03 00  01 80 0C  00 00 04 00";

// The whole job framed: the job-start block, the page and the job end.
inline std::vector<uint8_t> FramedEmptyJob() {
  return Hex(std::string(goldens::kStandardBeginJob) + kFramedPage + goldens::kStandardFinishJob);
}

// FvInit2: four inks are colour format 1; 2-bit dots on mode 0x40 give
// 0xC0; the origin 13 is 26 output dots (by the vertical multiple 2: mode
// word 1 bit 11 is clear), rounded down to 24; 700 image dots are 1400
// output dots plus the first pixel 26 mod 8 = 2, at 2 bits 351 bytes; the
// page is 900 x 2 lines; value 10001 of medium 1 is 11; the pass tables
// are looked up as type 3000. Then the job read the pass values 1 then 0;
// the page ended once; the state was released.
inline void ExpectPassLibraryCalls(const testing_support::CallLog& log) {
  std::vector<std::string> init = log.Lines("pass FvInit2");
  ASSERT_EQ(init.size(), 1u);
  EXPECT_EQ(init[0],
            "pass FvInit2 call=1 colourFormat=1 resX=720 resY=720 kind=11 flags=0xC0 startX=24 lineBytes=351 "
            "printEnd=1800 resourceType=3000 extraForm=0 fail=0");
  std::vector<std::string> calls = log.Lines("pass ");
  std::vector<std::string> names;
  for (const std::string& line : calls) names.push_back(line.substr(5, line.find(' ', 5) - 5));
  EXPECT_EQ(names, (std::vector<std::string>{"FvInit2", "FV_GetValue", "FV_GetValue", "FvWrite2", "FvEnd"}));
}

}  // namespace chromel::testing
