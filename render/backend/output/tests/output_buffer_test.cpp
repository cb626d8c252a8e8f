/*
 * Runs an OutputBuffer against a recording callback and checks the calls it makes: their sizes,
 * their prefix words and the payload they add up to. The table test drives each row's steps
 * through a fresh buffer, compares the call sizes after every step, and at the end compares the
 * received payload with what was appended. Other tests make a chosen callback call or heap
 * allocation fail, then look at the error text, the bytes still queued or the blocks still
 * allocated. The recorder keeps refused calls as well as accepted ones, and several expectations
 * count on that.
 */
#include "render/backend/output/output_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/platform/global_memory.h"
#include "render/backend/core/job_error.h"
#include "testing/harness/caller/write_recorder.h"
#include "testing/harness/stream/packet_stream.h"

namespace {

using chromel::OutputBuffer;
using chromel::OutputMarker;
using Bytes = std::vector<uint8_t>;

// The step 7 is odd, so the pattern runs through all 256 byte values before it repeats. A full
// packet's 32765 bytes are 253 more than a multiple of 256, so a lost, doubled or swapped packet
// shifts the pattern and shows in a comparison.
Bytes Counting(size_t length, uint8_t start = 0) {
  Bytes bytes(length);
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(start + i * 7);
  return bytes;
}

// Low byte first: FD 7F reads as 0x7FFD. The size is not checked, so two bytes must exist from
// `at` on.
uint16_t WordAt(const Bytes& bytes, size_t at) { return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8)); }

// One step on a buffer: append `length` bytes, flush, or flush with a marker.
struct Op {
  enum class Kind { kAppend, kFlush, kMarker } kind;
  uint32_t value;  // length to append or marker code
  std::vector<uint32_t> newCalls;  // the sizes of the callback calls this step makes
};

Op Append(uint32_t length, std::vector<uint32_t> calls) { return {Op::Kind::kAppend, length, std::move(calls)}; }
Op Flush(std::vector<uint32_t> calls) { return {Op::Kind::kFlush, 0, std::move(calls)}; }
Op Marker(uint16_t code, std::vector<uint32_t> calls) { return {Op::Kind::kMarker, code, std::move(calls)}; }

TEST(OutputBuffer, CallSizesOfTheFramingExamples) {
  struct Row {
    std::string name;
    bool framing;
    std::vector<Op> ops;
  };
  // A framed block is a 2-byte prefix and 32765 payload bytes. First row: 60000 bytes less one
  // block of 32767 leave 27233. Second row: 70000 less two packets of 32765 leave 4470, and the
  // packet taken straight from the caller's bytes shows as two calls, 2 and 32765. Last row: 100 +
  // 100000 less three blocks leave 1799.
  const Row rows[] = {
      {"unframed: three appends of 20000, then a flush", false,
       {Append(20000, {}), Append(20000, {32767}), Append(20000, {}), Flush({27233})}},
      {"framed: one append of 70000 into an empty buffer", true,
       {Append(70000, {32767, 2, 32765}), Flush({2 + 4470})}},
      {"framed: empty flush sends nothing, a marker still goes", true,
       {Flush({}), Marker(9, {4}), Append(10, {}), Marker(10, {12, 4})}},
      {"unframed: empty flush and marker send nothing", false, {Flush({}), Marker(9, {}), Append(3, {}), Marker(10, {3})}},
      {"framed: an append that fills the block waits for the next", true,
       {Append(32765, {}), Append(1, {32767}), Flush({3})}},
      {"framed: a full block goes out whole on flush", true, {Append(32000, {}), Append(765, {}), Flush({32767})}},
      // The filled block goes at once; the one packet's worth left is the
      // group's last packet, so it waits for the flush and its mark.
      {"framed: a remainder of exactly one packet stays for the flush", true,
       {Append(65530, {32767}), Flush({32767})}},
      {"unframed: an append that fills the block waits for the flush", false, {Append(32767, {}), Flush({32767})}},
      {"unframed: a long append sends whole blocks from the caller's bytes", false,
       {Append(100, {}), Append(100000, {32767, 32767, 32767}), Flush({1799})}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    caller::WriteRecorder recorder;
    OutputBuffer buffer(row.framing, recorder.proc(), recorder.context());
    Bytes sent;
    uint8_t start = 1;
    for (const Op& op : row.ops) {
      // Sizes() covers the whole row so far; the count from before the step leaves just this
      // step's calls to compare.
      const size_t before = recorder.calls().size();
      if (op.kind == Op::Kind::kAppend) {
        // A new start value for each append makes two appends of equal length differ, so a swap
        // would be seen.
        const Bytes bytes = Counting(op.value, start++);
        buffer.Append(bytes.data(), op.value);
        sent.insert(sent.end(), bytes.begin(), bytes.end());
      } else if (op.kind == Op::Kind::kFlush) {
        buffer.Flush();
      } else {
        buffer.FlushWithMarker(static_cast<OutputMarker>(op.value));
      }
      const std::vector<uint32_t> sizes = recorder.Sizes();
      EXPECT_EQ(std::vector<uint32_t>(sizes.begin() + before, sizes.end()), op.newCalls);
    }
    // Each row ends in a flush or a marker, so nothing may still be queued; a tail left here would
    // be missing from the stream compared below.
    EXPECT_EQ(buffer.count(), 0u);
    // Whatever the packets, the payload arrives complete and in order.
    const Bytes stream = recorder.Accepted();
    if (row.framing) {
      stream::PacketStream parsed;
      std::string error;
      // ASSERT returns from the test, so a stream that cannot be parsed also ends the rows after
      // it.
      ASSERT_TRUE(stream::ReadPacketStream(stream.data(), stream.size(), parsed, &error)) << error;
      EXPECT_EQ(parsed.Payload(), sent);
    } else {
      EXPECT_EQ(stream, sent);
    }
  }
}

// The 70000 bytes make four calls: the filled block with its prefix inside, a bare prefix, 32765
// bytes straight from the caller, and on the flush the last 4470 bytes behind the word 0x8000 +
// 4470.
TEST(OutputBuffer, PrefixWordsOfALongFramedAppend) {
  caller::WriteRecorder recorder;
  OutputBuffer buffer(true, recorder.proc(), recorder.context());
  const Bytes bytes = Counting(70000);
  buffer.Append(bytes.data(), 70000);
  buffer.Flush();
  const auto& calls = recorder.calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(WordAt(calls[0].bytes, 0), 0x7FFD);
  EXPECT_EQ(Bytes(calls[0].bytes.begin() + 2, calls[0].bytes.end()), Bytes(bytes.begin(), bytes.begin() + 32765));
  EXPECT_EQ(calls[1].bytes, (Bytes{0xFD, 0x7F}));
  EXPECT_EQ(calls[2].bytes, Bytes(bytes.begin() + 32765, bytes.begin() + 65530));
  EXPECT_EQ(WordAt(calls[3].bytes, 0), 0x8000 + 4470);
  EXPECT_EQ(Bytes(calls[3].bytes.begin() + 2, calls[3].bytes.end()), Bytes(bytes.begin() + 65530, bytes.end()));
}

// With nothing queued there is no group to send first, so the marker packet is the single call:
// the word 0, then code 13, both low byte first.
TEST(OutputBuffer, MarkerPacketIsFourBytes) {
  caller::WriteRecorder recorder;
  OutputBuffer buffer(true, recorder.proc(), recorder.context());
  buffer.FlushWithMarker(OutputMarker::kPageStartBegin);
  ASSERT_EQ(recorder.calls().size(), 1u);
  EXPECT_EQ(recorder.calls()[0].bytes, (Bytes{0, 0, 13, 0}));
}

TEST(OutputBuffer, FailedFlushKeepsItsBytesForTheNextFlush) {
  caller::WriteRecorder recorder;
  // Calls count from 1 and just this one is refused, so the second Flush gets through.
  recorder.failOnCall = 1;
  OutputBuffer buffer(true, recorder.proc(), recorder.context());
  const Bytes bytes = Counting(100);
  buffer.Append(bytes.data(), 100);
  try {
    buffer.Flush();
    FAIL() << "the failed write was not reported";
  } catch (const chromel::TextException& e) {
    EXPECT_STREQ(e.text(), "Spooler Exception");
  }
  EXPECT_EQ(buffer.count(), 100u);
  buffer.Flush();
  ASSERT_EQ(recorder.calls().size(), 2u);
  EXPECT_FALSE(recorder.calls()[0].accepted);
  EXPECT_TRUE(recorder.calls()[1].accepted);
  // The retry repeats the refused call byte for byte, prefix included: a failed send must leave
  // the block as it was.
  EXPECT_EQ(recorder.calls()[0].bytes, recorder.calls()[1].bytes);
  EXPECT_EQ(buffer.count(), 0u);
}

TEST(OutputBuffer, FailureOnCallNOfALongAppend) {
  // Call 1 sends the filled block, 2 and 3 a whole packet from the caller's
  // bytes; the tail stays queued.
  struct Row {
    std::string name;
    int failOnCall;
    uint32_t countAfter;  // what a later Flush still holds
  };
  // The 50 queued bytes leave room for 32715 of the 70000. One direct packet of 32765 follows, and
  // the remaining 4520 would be the tail. A refusal ends the append before the tail is queued, so
  // the count is 50 after call 1 fails and 0 after call 2 or 3 fails.
  const Row rows[] = {
      {"the filled block is refused: its old bytes stay queued", 1, 50},
      {"a direct packet's prefix is refused: the sent block is not queued again", 2, 0},
      {"a direct packet's payload is refused", 3, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    caller::WriteRecorder recorder;
    recorder.failOnCall = row.failOnCall;
    OutputBuffer buffer(true, recorder.proc(), recorder.context());
    const Bytes head = Counting(50);
    buffer.Append(head.data(), 50);
    const Bytes bytes = Counting(70000, 3);
    EXPECT_THROW(buffer.Append(bytes.data(), 70000), chromel::TextException);
    EXPECT_EQ(recorder.calls().size(), static_cast<size_t>(row.failOnCall));
    EXPECT_EQ(buffer.count(), row.countAfter);
    // With the record cleared and no failure set, Sizes() shows the later flush alone: 52 bytes
    // for the 50 still queued, or no call at all.
    recorder.Clear();
    recorder.failOnCall = 0;
    buffer.Flush();
    EXPECT_EQ(recorder.Sizes(), row.countAfter ? std::vector<uint32_t>{2 + row.countAfter} : std::vector<uint32_t>{});
  }
}

// Call 1 is the group packet, 2 prefix bytes plus "ab"; call 2 is the marker packet and is
// refused. The payload has gone by then, so the count is 0 although the method throws.
TEST(OutputBuffer, FailedMarkerCallThrows) {
  caller::WriteRecorder recorder;
  recorder.failOnCall = 2;
  OutputBuffer buffer(true, recorder.proc(), recorder.context());
  buffer.Append("ab", 2);
  EXPECT_THROW(buffer.FlushWithMarker(OutputMarker::kJobEndEnd), chromel::TextException);
  EXPECT_EQ(recorder.Sizes(), (std::vector<uint32_t>{4, 4}));
  EXPECT_EQ(buffer.count(), 0u);
}

TEST(OutputBuffer, BlockComesFromTheGlobalHeap) {
  common::FailPointMemory memory;
  // The override must be in place before the buffer is built. `memory` is declared ahead of it and
  // so outlives it.
  common::SeamSlot<common::GlobalMemory>::Override use(common::MemorySeam(), memory);
  caller::WriteRecorder recorder;
  {
    OutputBuffer buffer(false, recorder.proc(), recorder.context());
    EXPECT_EQ(memory.live, 1);
    buffer.Append("x", 1);
  }
  EXPECT_EQ(memory.live, 0);
  EXPECT_TRUE(recorder.calls().empty());  // dropped, not flushed

  // Picks the very next allocation, counted on from those already made.
  memory.failAllocation = memory.allocations + 1;
  try {
    OutputBuffer buffer(true, recorder.proc(), recorder.context());
    FAIL() << "a buffer without a block was built";
  } catch (const chromel::TextException& e) {
    EXPECT_STREQ(e.text(), "Memory Allocation Exception");
  }
  // No destructor runs for an object whose constructor threw, so this shows that the failed
  // construction left nothing allocated.
  EXPECT_EQ(memory.live, 0);
}

// The refusal comes from the constructor, not from the first send, so no buffer without a callback
// ever exists.
TEST(OutputBuffer, NullCallbackIsRefused) {
  try {
    OutputBuffer buffer(true, nullptr, nullptr);
    FAIL() << "a buffer without a callback was built";
  } catch (const chromel::TextException& e) {
    EXPECT_STREQ(e.text(), "Illegal Parameter Exception");
  }
}

TEST(OutputBuffer, MixedAppendsAndMarkersReadBack) {
  caller::WriteRecorder recorder;
  OutputBuffer buffer(true, recorder.proc(), recorder.context());
  // The lengths lie on and around the packet size: 1 + 32764 fills a block exactly, 65530 is two
  // packets, and 0 must change nothing. Together they are 229366 bytes, seven full packets and a
  // last one of 11.
  const uint32_t lengths[] = {1, 32764, 2, 32765, 32766, 0, 65530, 65531, 7};
  Bytes sent;
  uint8_t start = 0;
  buffer.FlushWithMarker(OutputMarker::kJobStartBegin);
  for (uint32_t length : lengths) {
    const Bytes bytes = Counting(length, start += 11);
    buffer.Append(bytes.data(), length);
    sent.insert(sent.end(), bytes.begin(), bytes.end());
  }
  buffer.FlushWithMarker(OutputMarker::kJobStartEnd);
  const Bytes stream = recorder.Accepted();
  stream::PacketStream parsed;
  std::string error;
  ASSERT_TRUE(stream::ReadPacketStream(stream.data(), stream.size(), parsed, &error)) << error;
  EXPECT_EQ(parsed.Markers(), (std::vector<uint16_t>{9, 10}));
  // No flush falls between the two markers, so the appends must read back as one group however
  // many packets carry them.
  const auto groups = parsed.GroupsInside(9);
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0], sent);
}

}  // namespace
