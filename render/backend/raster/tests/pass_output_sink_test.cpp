/*
 * Checks the callback that hands raster bytes to an output buffer, which it receives as an untyped
 * context. The bytes queue in the buffer until a call asks for a flush. The Recorder takes the
 * place of the write callback, so the tests can see when the buffer writes, what it writes, and
 * how a failed write becomes the sink's zero result.
 */
#include "render/backend/raster/pass_output_sink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/backend/output/output_buffer.h"

namespace chromel {
namespace {

struct Recorder {
  std::vector<std::vector<uint8_t>> calls;
  int failCall = 0;  // 1-based; 0 never
};

int32_t CHROMEL_WINAPI Record(void* context, const void* bytes, uint32_t length) {
  auto* recorder = static_cast<Recorder*>(context);
  const auto* p = static_cast<const uint8_t*>(bytes);
  // The call is stored before the comparison below, so size() is already its 1-based number.
  recorder->calls.emplace_back(p, p + length);
  return static_cast<int>(recorder->calls.size()) == recorder->failCall ? 0 : 1;
}

TEST(PassOutputSinkTest, AppendsAndFlushesOnTheCarriageReturn) {
  Recorder recorder;
  OutputBuffer output(true, &Record, &recorder);
  const uint8_t raster[] = {0x1B, 0x69, 0x01};
  const uint8_t cr[] = {0x0D};
  EXPECT_EQ(PassOutputSink(raster, sizeof raster, 0, &output), 1);
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_EQ(output.count(), 3u);
  EXPECT_EQ(PassOutputSink(cr, 1, 1, &output), 1);
  ASSERT_EQ(recorder.calls.size(), 1u);
  // The framed packet opens with its length word, low byte first: 3 + 1 = 4 bytes with the top bit
  // 0x8000 set gives 04 80.
  EXPECT_EQ(recorder.calls[0], (std::vector<uint8_t>{0x04, 0x80, 0x1B, 0x69, 0x01, 0x0D}));
}

TEST(PassOutputSinkTest, AWriteFailureIsAZeroResult) {
  Recorder recorder;
  recorder.failCall = 1;
  OutputBuffer output(false, &Record, &recorder);
  const uint8_t cr[] = {0x0D};
  EXPECT_EQ(PassOutputSink(cr, 1, 1, &output), 0);
}

TEST(PassOutputSinkTest, RefusesBytesThatMakeNoSense) {
  Recorder recorder;
  OutputBuffer output(false, &Record, &recorder);
  const uint8_t byte[] = {0x0D};
  EXPECT_EQ(PassOutputSink(byte, -1, 0, &output), 0);
  EXPECT_EQ(PassOutputSink(nullptr, 1, 0, &output), 0);
  EXPECT_EQ(PassOutputSink(byte, 1, 0, nullptr), 0);
  // The refused calls above must not have queued a byte.
  EXPECT_EQ(output.count(), 0u);
  EXPECT_EQ(PassOutputSink(nullptr, 0, 0, &output), 1);  // nothing to write
}

}  // namespace
}  // namespace chromel
