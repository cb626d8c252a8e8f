// The command channel as its owners use it beyond queueing before the start:
// commands queued from other threads while the worker sends, and a channel
// that its owner opened itself (the cartridge dialogs do), whose pending
// receive the end still cancels.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "monitor/core/bidi/status_channels.h"
#include "monitor/core/command/duo_cmd_chnl.h"
#include "monitor/core/command/tests/local_only_channels.h"
#include "testing/harness/pellark/duo_test_support.h"
#include "testing/harness/pellark/notice_collector.h"

namespace pellark {
namespace {

using pellark_test::Collector;
using test_duo::SimulatedPrinter;

uint32_t JobIdOf(const DuoCommandRecord& r) {
  const uint8_t* c = r.Command();
  return c[6] | (c[7] << 8) | (c[8] << 16) | (static_cast<uint32_t>(c[9]) << 24);
}

// Two threads queue while the worker takes entries off the same queue: every
// command is sent once, each thread's in the order it queued them.
TEST(DuoCmdChnlOwner, CommandsQueuedWhileTheWorkerSendsAreEachSentOnceInOrder) {
  SimulatedPrinter sim(test_duo::Printer());
  auto base = sim.MakeBase();
  CDuoCmdChnl channel(kDuoNameIsPrinter, L"PrinterA", 0, base.get());
  Collector collector;
  ASSERT_EQ(channel.StartBlockingThread(nullptr, 0, &Collector::Callback, &collector, kLocalOnly,
                                        sizeof(kLocalOnly)),
            1);
  constexpr uint32_t kPerThread = 300;
  const uint8_t name[] = {'q'};
  // The first command is answered before the others are queued: the worker
  // runs while they arrive.
  ASSERT_EQ(channel.ResetPrinterRJ(0xFFFFFFFFu, 0, name, 1, 1), 1);
  ASSERT_TRUE(collector.WaitFor(1, 30000));
  auto producer = [&](uint32_t thread) {
    for (uint32_t i = 0; i < kPerThread; ++i) channel.ResetPrinterRJ((thread << 16) | i, 0, name, 1, 1);
  };
  std::thread first(producer, 1u);
  std::thread second(producer, 2u);
  first.join();
  second.join();
  ASSERT_TRUE(collector.WaitFor(1 + 2 * kPerThread, 120000)) << collector.Count();

  std::map<uint32_t, uint32_t> next = {{1u, 0u}, {2u, 0u}};
  DuoCommandRecord record;
  ASSERT_EQ(channel.GetReply(record), 1);
  EXPECT_EQ(JobIdOf(record), 0xFFFFFFFFu);
  channel.PopReply();
  for (uint32_t n = 0; n < 2 * kPerThread; ++n) {
    ASSERT_EQ(channel.GetReply(record), 1) << n;
    const uint32_t id = JobIdOf(record);
    const uint32_t thread = id >> 16;
    ASSERT_TRUE(thread == 1 || thread == 2) << std::hex << id;
    ASSERT_EQ(id & 0xFFFF, next[thread]) << "thread " << thread << " out of order or repeated";
    ++next[thread];
    channel.PopReply();
  }
  EXPECT_EQ(channel.GetReply(record), 0);
  EXPECT_EQ(channel.PendingSends(), 0u);
  channel.EndBlockingThread(1);
  EXPECT_EQ(sim.Log().Count("call DUOSend"), static_cast<int>(1 + 2 * kPerThread));
}

// The owner selected and opened the channel before starting the worker: the
// end cancels the worker's receive on that handle instead of waiting out the
// receive's time-out.
TEST(DuoCmdChnlOwner, EndingCancelsAReceiveOnAChannelItsOwnerOpened) {
  sim::Scenario s = test_duo::Printer();
  s.Set("reply.pe", "none");
  s.Set("receive_wait", "cancel");
  SimulatedPrinter sim(s);
  auto base = sim.MakeBase();
  CDuoCmdChnl channel(kDuoNameIsPrinter, L"PrinterA", kChannelLocal5, base.get());
  ASSERT_TRUE(channel.IsSelected());
  ASSERT_GE(channel.OpenChannel(), 0);
  Collector collector;
  ASSERT_EQ(channel.StartBlockingThread(nullptr, 1, &Collector::Callback, &collector), 1);
  channel.SendPeCommand();
  // Wait until the worker is inside its five-second receive.
  const ULONGLONG until = ::GetTickCount64() + 30000;
  while (sim.Log().Count("receive waiting") == 0 && ::GetTickCount64() < until) ::Sleep(10);
  ASSERT_EQ(sim.Log().Count("receive waiting"), 1) << sim.Log().Text();
  channel.EndBlockingThread(1);
  const sim::SimLog log = sim.Log();
  EXPECT_EQ(log.Count("receive cancelled"), 1) << log.Text();
  EXPECT_EQ(log.Count("receive timed out"), 0) << log.Text();
  EXPECT_EQ(collector.Count(), 0u) << "nothing announced after the end";
  channel.CloseChannel();
}

}  // namespace
}  // namespace pellark
