// The command channel's worker against the simulated printer: queues, order,
// candidates, the window and callback announcements, and ending the channel
// from inside its own callback.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "monitor/core/bidi/status_channels.h"
#include "monitor/core/command/duo_cmd_chnl.h"
#include "monitor/core/command/tests/local_only_channels.h"
#include "testing/harness/pellark/duo_test_support.h"
#include "testing/harness/pellark/notice_collector.h"
#include "testing/harness/pellark/trace_capture.h"

namespace pellark {
namespace {

using test_duo::SimulatedPrinter;

using pellark_test::Collector;
using pellark_test::Notice;

// Starts the worker in callback mode, announcing to `collector`, with the
// local channel as its only candidate.
int StartCollecting(CDuoCmdChnl& channel, Collector& collector, uint32_t periodMs) {
  // The list's size is given in bytes, 8 for its two 32-bit entries, the closing 0 included.
  return channel.StartBlockingThread(nullptr, periodMs, &Collector::Callback, &collector, kLocalOnly,
                                     sizeof(kLocalOnly));
}

// Whether the trace holds `line` within `timeoutMs`: the worker's first pass
// comes after its start delay, later on a busy machine.
bool TracedWithin(const pellark_test::TraceCapture& trace, const wchar_t* line, DWORD timeoutMs) {
  // GetTickCount64 counts milliseconds in 64 bits, so the sum does not wrap as a 32-bit tick count
  // would.
  const ULONGLONG until = ::GetTickCount64() + timeoutMs;
  // The trace is searched before the clock is read, so a line already there counts even with a
  // timeout of 0.
  while (!trace.Contains(line)) {
    if (::GetTickCount64() >= until) return false;
    ::Sleep(10);
  }
  return true;
}

std::string ReplyText(const DuoCommandRecord& r) { return std::string(r.ReplyText(), r.ReplyLength()); }

// Three different commands are queued so that their replies differ, and the order of the replies
// shows the order of sending.
TEST(DuoCmdChnl, QueuedCommandsAreSentAndAnnouncedInOrder) {
  SimulatedPrinter sim(test_duo::Printer());
  auto base = sim.MakeBase();
  CDuoCmdChnl channel(kDuoNameIsPrinter, L"PrinterA", 0, base.get());
  Collector collector;
  ASSERT_EQ(StartCollecting(channel, collector, 1), 1);
  // A second start is refused with 0 while the worker runs, and the first worker goes on with its
  // own settings, as the replies below show.
  EXPECT_EQ(channel.StartBlockingThread(nullptr, 1, &Collector::Callback, &collector), 0) << "already running";
  EXPECT_EQ(channel.SendPeCommand(), 1);
  EXPECT_EQ(channel.SendPjCommand(), 1);
  EXPECT_EQ(channel.SendRsCommand(), 1);
  // Three commands give three notices, so once they are in, the worker has nothing left to
  // announce while the loop below reads the list.
  ASSERT_TRUE(collector.WaitFor(3, 10000));
  for (const Notice& n : collector.notices) {
    EXPECT_EQ(n.message, WM_DUO_SENDREV);
    EXPECT_EQ(n.wParam, 1u) << "the channel handle";
    EXPECT_EQ(n.lParam, 6) << "the reply length";
  }
  const char* expected[] = {"pe:OK;", "pj:OK;", "rs:OK;"};
  for (const char* text : expected) {
    // GetReply copies out the oldest reply and leaves it queued; PopReply removes it. Without the
    // pop, the second round would see "pe:OK;" again instead of "pj:OK;".
    DuoCommandRecord record;
    ASSERT_EQ(channel.GetReply(record), 1);
    EXPECT_EQ(ReplyText(record), text);
    EXPECT_EQ(record.sendResult, 6);
    // A zero byte follows the reply without being counted in its length of 6, so the text can also
    // be read as a C string.
    EXPECT_EQ(record.ReplyText()[record.ReplyLength()], '\0');
    channel.PopReply();
  }
  DuoCommandRecord none;
  // After three pops the queue is empty, which GetReply reports as 0 rather than waiting.
  EXPECT_EQ(channel.GetReply(none), 0);
  channel.EndBlockingThread(1);
  // The log is taken after the worker has been ended, so it covers the whole run.
  const sim::SimLog log = sim.Log();
  EXPECT_EQ(log.Count("call DUOOpenChannel"), 1) << "opened once, on the candidate";
  EXPECT_NE(log.Text().find("channel=0x10000005"), std::string::npos);
}

// The replies are all alike, so each command carries its index as its id, and the order is checked
// on the command bytes kept in the record.
TEST(DuoCmdChnl, AThousandQueuedCommandsGiveAThousandOrderedReplies) {
  sim::Scenario s = test_duo::Printer();
  SimulatedPrinter sim(s);
  auto base = sim.MakeBase();
  CDuoCmdChnl channel(kDuoNameIsPrinter, L"PrinterA", 0, base.get());
  Collector collector;
  ASSERT_EQ(StartCollecting(channel, collector, 0), 1);
  // A one-byte name makes each command 11 bytes long: 10 bytes before the name, then the name
  // itself.
  const uint8_t name[] = {'j'};
  for (uint32_t i = 0; i < 1000; ++i) ASSERT_EQ(channel.ResetPrinterRJ(i, 0, name, 1, 1), 1);
  // On a timeout the message shows how many of the 1000 notices came.
  ASSERT_TRUE(collector.WaitFor(1000, 120000)) << collector.Count();
  // A command has left the send queue by the time its reply is announced, so 1000 notices mean
  // that none is pending.
  EXPECT_EQ(channel.PendingSends(), 0u);
  for (uint32_t i = 0; i < 1000; ++i) {
    DuoCommandRecord record;
    ASSERT_EQ(channel.GetReply(record), 1) << i;
    ASSERT_EQ(record.CommandLength(), 11u);
    // The id stands in bytes 6 to 9, lowest byte first: id 258 is stored as 02 01 00 00 and read
    // back as 2 | (1 << 8). The top byte is widened to unsigned first, since shifting it by 24 as
    // an int could reach the sign bit.
    const uint32_t id = record.Command()[6] | (record.Command()[7] << 8) | (record.Command()[8] << 16) |
                        (static_cast<uint32_t>(record.Command()[9]) << 24);
    ASSERT_EQ(id, i) << "out of order";
    EXPECT_EQ(ReplyText(record), "rj:OK;");
    channel.PopReply();
  }
  channel.EndBlockingThread(1);
}

// A command that gets no answer still produces one notice and one record, so whoever waits for a
// reply learns that the exchange is over.
TEST(DuoCmdChnl, NothingArrivedIsAnnouncedWithoutReplyBytes) {
  SimulatedPrinter sim([] {
    sim::Scenario s = test_duo::Printer();
    s.Set("reply.pe", "none");
    return s;
  }());
  auto base = sim.MakeBase();
  CDuoCmdChnl channel(kDuoNameIsPrinter, L"PrinterA", 0, base.get());
  Collector collector;
  ASSERT_EQ(StartCollecting(channel, collector, 1), 1);
  channel.SendPeCommand();
  ASSERT_TRUE(collector.WaitFor(1, 10000));
  // The notice carries the reply length, so 0 tells the receiver that there are no bytes before it
  // fetches the record.
  EXPECT_EQ(collector.notices[0].lParam, 0);
  DuoCommandRecord record;
  ASSERT_EQ(channel.GetReply(record), 1);
  // With no reply the pointer is null, not a pointer to an empty buffer, so callers must look at
  // the length or the pointer before reading bytes.
  EXPECT_EQ(record.Reply(), nullptr);
  EXPECT_EQ(record.ReplyLength(), 0u);
  EXPECT_EQ(record.sendResult, 0);
  channel.EndBlockingThread(1);
}

TEST(DuoCmdChnl, ACandidateTheprinterLacksSendsNothing) {
  pellark_test::TraceCapture trace;
  sim::Scenario s = test_duo::Printer();
  // The printer offers the network channel alone while the worker is told to try the local one
  // alone, so no candidate can be opened.
  s.channels = {{kChannelNetwork, 0x8007}};
  SimulatedPrinter sim(s);
  auto base = sim.MakeBase();
  CDuoCmdChnl channel(kDuoNameIsPrinter, L"PrinterA", 0, base.get());
  Collector collector;
  ASSERT_EQ(StartCollecting(channel, collector, 50), 1);
  channel.SendPeCommand();
  // No notice will come to wait for, so the trace line serves as proof that the worker has made a
  // pass. Without it, the zero counts below would also hold for a worker that had not started yet.
  ASSERT_TRUE(TracedWithin(trace, L"Channel select error", 30000));
  EXPECT_EQ(collector.Count(), 0u);
  // The command stays queued when no channel can be selected; it is not dropped.
  EXPECT_EQ(channel.PendingSends(), 1u);
  channel.EndBlockingThread(1);
  // The sends are counted after the worker's end, when no later pass can add one.
  EXPECT_EQ(sim.Log().Count("call DUOSend"), 0);
}

TEST(DuoCmdChnl, WithoutCandidatesAClosedChannelSendsNothing) {
  pellark_test::TraceCapture trace;
  SimulatedPrinter sim(test_duo::Printer());
  auto base = sim.MakeBase();
  CDuoCmdChnl channel(kDuoNameIsPrinter, L"PrinterA", 0, base.get());
  Collector collector;
  // The candidate list is left out, and nothing in the test opens the channel, so the worker has
  // no channel to send on.
  ASSERT_EQ(channel.StartBlockingThread(nullptr, 50, &Collector::Callback, &collector), 1);
  channel.SendPeCommand();
  ASSERT_TRUE(TracedWithin(trace, L"Channel selected table NULL", 30000));
  channel.EndBlockingThread(1);
  EXPECT_EQ(collector.Count(), 0u);
}

TEST(DuoCmdChnl, AnnouncesToAWindow) {
  SimulatedPrinter sim(test_duo::Printer());
  auto base = sim.MakeBase();
  // A message-only window is never shown but receives posted messages, and the system's own STATIC
  // class needs no registration.
  HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  CDuoCmdChnl channel(kDuoNameIsPrinter, L"PrinterA", 0, base.get());
  ASSERT_EQ(channel.StartBlockingThread(window, 1, nullptr, nullptr, kLocalOnly, sizeof(kLocalOnly)), 1);
  HANDLE thread = nullptr;
  // The result is 0 here and 1 for a worker started with a callback, both while the worker runs;
  // the thread handle is handed out in either case.
  EXPECT_EQ(channel.IsBlockingThreadStopped(&thread), 0) << "window mode";
  EXPECT_NE(thread, nullptr);
  channel.SendInkInfoCommand(4, 2);
  MSG msg{};
  bool got = false;
  // The loop has its own deadline, because GetMessage would block forever if the worker never
  // posted.
  const ULONGLONG end = ::GetTickCount64() + 10000;
  while (!got && ::GetTickCount64() < end) {
    // Messages for a window are fetched on the thread that created it, so the test has to poll
    // here. Messages other than the awaited one are taken out and ignored.
    while (::PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_DUO_SENDREV) {
        got = true;
        break;
      }
    }
    if (!got) ::Sleep(10);
  }
  ASSERT_TRUE(got);
  EXPECT_EQ(msg.wParam, 1u);
  EXPECT_EQ(msg.lParam, 6);
  DuoCommandRecord record;
  ASSERT_EQ(channel.GetReply(record), 1);
  // The first two bytes are the letters "ii", and the next two hold the length 2, lowest byte
  // first, which counts the two bytes after it.
  EXPECT_EQ(std::vector<uint8_t>(record.Command(), record.Command() + record.CommandLength()),
            (std::vector<uint8_t>{0x69, 0x69, 0x02, 0x00, 0x01, 0x03}));
  channel.EndBlockingThread(1);
  ::DestroyWindow(window);
}

// The worker is not started, so nothing leaves the queue and PendingSends counts exactly the
// commands that were accepted.
TEST(DuoCmdChnl, BadCommandsQueueNothing) {
  SimulatedPrinter sim(test_duo::Printer());
  auto base = sim.MakeBase();
  CDuoCmdChnl channel(kDuoNameIsPrinter, L"PrinterA", 0, base.get());
  EXPECT_EQ(channel.SendInkInfoCommand(3, 0), 0);
  EXPECT_EQ(channel.SendInkInfoCommand(4, 4), 0);
  std::vector<uint8_t> name(300, 'n');
  // The 10 bytes before the name and the 300 of the name make 310, so the command is refused as a
  // whole and not cut.
  EXPECT_EQ(channel.ResetPrinterRJ(1, 0, name.data(), name.size(), 300), 0) << "does not fit 256 bytes";
  EXPECT_EQ(channel.PendingSends(), 0u);
  // A length byte beyond the bytes present is cut to them.
  EXPECT_EQ(channel.ResetPrinterRJ(1, 0, name.data(), 32, 255), 1);
  // Only the last command was accepted: its length of 255 is cut to the 32 bytes given, making 42
  // bytes in all.
  EXPECT_EQ(channel.PendingSends(), 1u);
}

// The caller claims 200 name bytes but passes three, and the bytes that reach the printer show
// that only those three are sent.
TEST(DuoCmdChnl, TheLengthByteIsBoundedByTheNameBytes) {
  SimulatedPrinter sim(test_duo::Printer());
  auto base = sim.MakeBase();
  CDuoCmdChnl channel(kDuoNameIsPrinter, L"PrinterA", 0, base.get());
  Collector collector;
  ASSERT_EQ(StartCollecting(channel, collector, 1), 1);
  const uint8_t name[3] = {'a', 'b', 'c'};
  ASSERT_EQ(channel.ResetPrinterRJ(0x11223344, 2, name, sizeof(name), 200), 1);
  ASSERT_TRUE(collector.WaitFor(1, 10000));
  channel.EndBlockingThread(1);
  // The 13 bytes are "rj", the length 9 of what follows it (09 00), 00 and the second argument 02,
  // the id 0x11223344 lowest byte first, and "abc".
  EXPECT_NE(sim.Log().Text().find("length=13 data=726A0900000244332211616263 ->"), std::string::npos) << sim.Log().Text();
}

// Ends its channel from inside the callback (as the cartridge-chip check
// does), then the test deletes it.
struct EndingInside {
  CDuoCmdChnl* channel = nullptr;
  // The worker's thread counts up while the test's thread reads, hence the atomic.
  std::atomic<int> calls{0};
  static void Callback(void* user, UINT, WPARAM, LPARAM) {
    auto* self = static_cast<EndingInside*>(user);
    ++self->calls;
    // This runs on the worker's own thread, which cannot wait for itself to leave, so 0 is passed
    // here where the tests pass 1 from outside.
    self->channel->EndBlockingThread(0);
  }
};

TEST(DuoCmdChnl, EndedFromInsideItsCallback) {
  SimulatedPrinter sim(test_duo::Printer());
  auto base = sim.MakeBase();
  // Declared before the channel and so destroyed after it: the callback's user pointer stays valid
  // as long as the channel exists.
  EndingInside state;
  CDuoCmdChnl channel(kDuoNameIsPrinter, L"PrinterA", 0, base.get());
  state.channel = &channel;
  ASSERT_EQ(channel.StartBlockingThread(nullptr, 1, &EndingInside::Callback, &state, kLocalOnly, sizeof(kLocalOnly)),
            1);
  HANDLE thread = nullptr;
  EXPECT_EQ(channel.IsBlockingThreadStopped(&thread), 1) << "callback mode";
  // Two commands are queued so that the second can show whether the worker goes on after the first
  // callback has ended the channel.
  channel.SendPeCommand();
  channel.SendPjCommand();
  // The callback cannot wait for the worker's exit, so the test does, on the thread handle, before
  // it reads the counts.
  ASSERT_EQ(::WaitForSingleObject(thread, 10000), static_cast<DWORD>(WAIT_OBJECT_0)) << "the worker left";
  EXPECT_EQ(state.calls.load(), 1) << "nothing more after the end";
  // What was still queued at the end is discarded, not sent: one send and no pending command
  // remain of the two.
  EXPECT_EQ(channel.PendingSends(), 0u);
  EXPECT_EQ(sim.Log().Count("call DUOSend"), 1);
}

// Deletes its channel from inside the callback.
struct DeletingInside {
  CDuoCmdChnl* channel = nullptr;
  std::atomic<int> calls{0};
  static void Callback(void* user, UINT, WPARAM, LPARAM) {
    auto* self = static_cast<DeletingInside*>(user);
    ++self->calls;
    // The channel is gone when this returns, while the worker is still inside the callback. The
    // state belongs to the test, so it can still be written; the null shows the test that the
    // deletion finished.
    delete self->channel;
    self->channel = nullptr;
  }
};

TEST(DuoCmdChnl, DeletedFromInsideItsCallback) {
  SimulatedPrinter sim(test_duo::Printer());
  auto base = sim.MakeBase();
  DeletingInside state;
  state.channel = new CDuoCmdChnl(kDuoNameIsPrinter, L"PrinterA", 0, base.get());
  ASSERT_EQ(state.channel->StartBlockingThread(nullptr, 1, &DeletingInside::Callback, &state, kLocalOnly,
                                               sizeof(kLocalOnly)),
            1);
  HANDLE thread = nullptr;
  state.channel->IsBlockingThreadStopped(&thread);
  HANDLE copy = nullptr;
  // The test waits on a handle of its own, because the channel that handed out the first one is
  // deleted before the wait is over. SYNCHRONIZE is the only right a wait needs.
  ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), thread, ::GetCurrentProcess(), &copy, SYNCHRONIZE, FALSE, 0));
  state.channel->SendPeCommand();
  state.channel->SendPjCommand();
  EXPECT_EQ(::WaitForSingleObject(copy, 10000), static_cast<DWORD>(WAIT_OBJECT_0)) << "the worker left";
  ::CloseHandle(copy);
  EXPECT_EQ(state.calls.load(), 1);
  EXPECT_EQ(state.channel, nullptr);
  const sim::SimLog log = sim.Log();
  EXPECT_EQ(log.Count("call DUOSend"), 1);
  // Nobody calls EndBlockingThread here, so the close in the log comes from deleting the channel.
  EXPECT_EQ(log.Count("call DUOCloseChannel"), 1) << "the deleted channel was closed";
}

TEST(DuoCmdChnl, EndingCancelsAReceiveInProgress) {
  sim::Scenario s = test_duo::Printer();
  // With no reply to deliver, the receive stays waiting until it is cancelled or times out, which
  // gives the test time to end the channel in the middle of it.
  s.Set("reply.pe", "none");
  s.Set("receive_wait", "cancel");
  SimulatedPrinter sim(s);
  auto base = sim.MakeBase();
  CDuoCmdChnl channel(kDuoNameIsPrinter, L"PrinterA", 0, base.get());
  Collector collector;
  ASSERT_EQ(StartCollecting(channel, collector, 1), 1);
  channel.SendPeCommand();
  // Wait until the worker is inside its five-second receive.
  const ULONGLONG until = ::GetTickCount64() + 30000;
  while (sim.Log().Count("receive waiting") == 0 && ::GetTickCount64() < until) ::Sleep(10);
  // Checked again because the loop above also ends when its time is up.
  ASSERT_EQ(sim.Log().Count("receive waiting"), 1) << sim.Log().Text();
  channel.EndBlockingThread(1);
  const sim::SimLog log = sim.Log();
  // One cancelled and no timed-out receive show that the end interrupted the wait instead of
  // sitting it out.
  EXPECT_EQ(log.Count("receive cancelled"), 1) << log.Text();
  EXPECT_EQ(log.Count("receive timed out"), 0) << log.Text();
  // A receive that ends empty by itself is announced with length 0; one cut short by the end of
  // the channel is not.
  EXPECT_EQ(collector.Count(), 0u) << "nothing announced after the end";
}

}  // namespace
}  // namespace pellark
