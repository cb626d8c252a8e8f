// The process-wide binding against the simulated printer: loading once,
// counting handles and explicit references, unloading, the kept answers per
// printer, and the exception guard.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "monitor/core/bidi/duo_api.h"
#include "monitor/core/bidi/duo_api_channel.h"
#include "testing/harness/pellark/duo_test_support.h"

namespace pellark {
namespace {

using test_duo::Printer;
using test_duo::SimulatedLibrary;
using test_duo::SimulatedPrinter;
using test_duo::TestLibrarySource;

int CallsWithName(const sim::SimLog& log, const std::string& function, const std::string& name) {
  int n = 0;
  for (const std::string& l : log.lines) {
    if (l.rfind("call " + function + " ", 0) == 0 && l.find(" name=" + name + " ") != std::string::npos) ++n;
  }
  return n;
}

void ExpectBalancedUnloads(const sim::SimLog& log, size_t atLeast) {
  const std::vector<sim::LoadSummary> unloads = log.Unloads();
  EXPECT_GE(unloads.size(), atLeast) << log.Text();
  for (const sim::LoadSummary& u : unloads) {
    EXPECT_EQ(u.initialize, 1);
    EXPECT_EQ(u.release, 1);
    EXPECT_EQ(u.open, u.close);
    EXPECT_EQ(u.afterRelease, 0);
  }
}

TEST(DuoBinding, LoadsOnceForAllHandlesAndFreesWithTheLast) {
  SimulatedPrinter sim(Printer());
  auto base = sim.MakeBase();
  EXPECT_FALSE(base->IsLoaded());
  {
    CDuoApi a(base.get()), b(base.get()), c(base.get());
    EXPECT_EQ(a.IsEnable(), 1);
    EXPECT_EQ(c.IsEnable(), 1);
    EXPECT_TRUE(base->IsLoaded());
    EXPECT_EQ(base->ReferenceCount(), 3);
  }
  EXPECT_FALSE(base->IsLoaded());
  EXPECT_EQ(base->IsEnable(), 0);
  {
    CDuoApi again(base.get());
    EXPECT_EQ(again.IsEnable(), 1);
  }
  const sim::SimLog log = sim.Log();
  EXPECT_EQ(log.Count("attach "), 2) << log.Text();
  EXPECT_EQ(log.Count("call DUOInitialize"), 2);
  ExpectBalancedUnloads(log, 2);
}

TEST(DuoBinding, ExplicitReferencesAreCountedApartFromHandles) {
  SimulatedPrinter sim(Printer());
  auto base = sim.MakeBase();
  {
    CDuoApi h(base.get());
    EXPECT_EQ(h.AddRef(), 2);
  }
  // The explicit reference keeps the library between handles.
  EXPECT_TRUE(base->IsLoaded());
  {
    CDuoApi h(base.get());
    EXPECT_EQ(h.Release(), 1);
    // An unpaired release cannot unload the library under a live handle.
    EXPECT_EQ(h.Release(), 1);
    EXPECT_TRUE(base->IsLoaded());
    EXPECT_FALSE(h.GetDeviceID(kDuoNameIsPrinter, L"PrinterA").empty());
  }
  EXPECT_FALSE(base->IsLoaded());
  {
    CDuoApi h(base.get());
    h.AddRef();
  }
  // The last explicit release unloads once no handle is left.
  EXPECT_TRUE(base->IsLoaded());
  EXPECT_EQ(base->Release(), 0);
  EXPECT_FALSE(base->IsLoaded());
  ExpectBalancedUnloads(sim.Log(), 2);
}

TEST(DuoBinding, ChoiceOfTheLibraryFile) {
  SimulatedPrinter sim(Printer());
  struct Row {
    const char* name;
    std::wstring configured, fallback;
    int enabled;
    bool loaded;
  } rows[] = {
      {"configured file", SimulatedLibrary(), L"C:\\nowhere\\DUOAPI.DLL", 1, true},
      {"configured file missing: the fallback", L"C:\\nowhere\\DUOAPI3.DLL", SimulatedLibrary(), 1, true},
      {"no configured file: the fallback", L"", SimulatedLibrary(), 1, true},
      {"no file at all", L"C:\\nowhere\\DUOAPI3.DLL", L"C:\\nowhere\\DUOAPI.DLL", 0, false},
      {"a library without the functions", L"", L"kernel32.dll", 0, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    CDuoApiBase base(std::make_shared<TestLibrarySource>(r.configured, r.fallback));
    CDuoApi h(&base);
    EXPECT_EQ(h.IsEnable(), r.enabled);
    EXPECT_EQ(base.IsLoaded(), r.loaded);
    if (!r.enabled) {
      EXPECT_EQ(h.DUOGetAvailableChannel(kDuoNameIsPrinter, L"PrinterA"), -1);
      EXPECT_TRUE(h.GetDeviceID(kDuoNameIsPrinter, L"PrinterA").empty());
      EXPECT_EQ(h.DUOOpenChannel(kDuoNameIsPrinter, L"PrinterA", 4), -1);
      EXPECT_EQ(h.DUOGetStatus(1, nullptr, nullptr), kDuoNotBound);
    }
  }
}

TEST(DuoBinding, InitializeAnswers) {
  struct Row {
    const char* name;
    const char* answer;
    int enabled;
    int initializeCalls;
    int releases;
  } rows[] = {
      {"0: ready", "0", 1, 1, 1},
      // Loaded but not ready; the answer is matched by one release.
      {"above 0: not initialised again", "1", 0, 1, 1},
      // Unusable: tried again by the next handle, never released.
      {"negative", "-3", 0, 2, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    sim::Scenario scenario = Printer();
    scenario.Set("result.DUOInitialize", r.answer);
    SimulatedPrinter sim(scenario);
    auto base = sim.MakeBase();
    {
      CDuoApi a(base.get());
      CDuoApi b(base.get());
      EXPECT_EQ(b.IsEnable(), r.enabled);
      EXPECT_TRUE(base->IsLoaded());
    }
    EXPECT_FALSE(base->IsLoaded());
    const sim::SimLog log = sim.Log();
    EXPECT_EQ(log.Count("call DUOInitialize"), r.initializeCalls) << log.Text();
    ASSERT_EQ(log.Unloads().size(), 1u);
    EXPECT_EQ(log.Unloads()[0].release, r.releases);
  }
}

TEST(DuoBinding, DeviceIdIsKeptPerPrinterAndDroppedWithTheLibrary) {
  SimulatedPrinter sim(Printer());
  auto base = sim.MakeBase();
  {
    CDuoApi a(base.get());
    CDuoApi b(base.get());
    EXPECT_EQ(a.GetDeviceID(kDuoNameIsPrinter, L"PrinterA"), L"MFG:NAVIR;CMD:KOLT,D4;MDL:Test Printer;");
    EXPECT_EQ(a.GetDeviceIDResult(), 0);
    EXPECT_FALSE(b.GetDeviceID(kDuoNameIsPrinter, L"PrinterB").empty());
    EXPECT_FALSE(b.GetDeviceID(kDuoNameIsPrinter, L"PrinterA").empty());  // kept: no call
    EXPECT_FALSE(b.GetDeviceID(kDuoNameIsPort, L"PrinterA").empty());     // another kind: its own
    EXPECT_TRUE(b.GetDeviceID(kDuoNameIsPrinter, nullptr).empty());
  }
  {
    CDuoApi a(base.get());
    EXPECT_FALSE(a.GetDeviceID(kDuoNameIsPrinter, L"PrinterA").empty());  // fetched again after the unload
  }
  const sim::SimLog log = sim.Log();
  // Two calls (size query and fetch) per fetch.
  EXPECT_EQ(CallsWithName(log, "DUOGetDeviceID", "PrinterA"), 6) << log.Text();
  EXPECT_EQ(CallsWithName(log, "DUOGetDeviceID", "PrinterB"), 2);
}

TEST(DuoBinding, DeviceIdSecondAnswers) {
  sim::Scenario scenario = Printer();
  scenario.Set("result.DUOGetDeviceID.2", "5");
  scenario.Set("raise.DUOGetDeviceID.5", "seh");
  SimulatedPrinter sim(scenario);
  auto base = sim.MakeBase();
  CDuoApi h(base.get());
  // A positive second answer stores no text.
  EXPECT_TRUE(h.GetDeviceID(kDuoNameIsPrinter, L"PrinterA").empty());
  EXPECT_EQ(h.GetDeviceIDResult(), 5);
  // Nothing kept: asked again, answered 0, stored.
  EXPECT_FALSE(h.GetDeviceID(kDuoNameIsPrinter, L"PrinterA").empty());
  EXPECT_EQ(h.GetDeviceIDResult(), 0);
  // An exception inside the library.
  EXPECT_TRUE(h.GetDeviceID(kDuoNameIsPrinter, L"PrinterB").empty());
  EXPECT_EQ(h.GetDeviceIDResult(), kDuoException);
}

TEST(DuoBinding, ChannelListIsKeptPerPrinterAndBoundedByItsBuffer) {
  sim::Scenario scenario = Printer();
  scenario.Set("channel_count", 9);            // more than the three entries sent
  scenario.Set("result.DUOGetAvailableChannel.4", "0");  // PrinterB's fetch fails
  SimulatedPrinter sim(scenario);
  auto base = sim.MakeBase();
  CDuoApi h(base.get());
  EXPECT_EQ(h.DUOGetAvailableChannel(kDuoNameIsPrinter, L"PrinterA"), 3);
  EXPECT_EQ(h.ChannelCount(), 3);
  ASSERT_EQ(h.ChannelList().size(), 3u);
  EXPECT_EQ(h.ChannelList()[1].channel, 0x00000004u);
  EXPECT_EQ(h.ChannelList()[1].mode, 0x8004);
  EXPECT_EQ(h.DUOGetAvailableChannel(kDuoNameIsPrinter, L"PrinterA"), 3);  // kept
  EXPECT_EQ(h.DUOGetAvailableChannel(kDuoNameIsPrinter, L"PrinterB"), 0);  // its own fetch, failing
  EXPECT_EQ(h.ChannelCount(), -1);
  EXPECT_TRUE(h.ChannelList().empty());
  EXPECT_EQ(h.DUOGetAvailableChannel(kDuoNameIsPrinter, L"PrinterB"), 3);  // nothing kept: fetched again
  EXPECT_EQ(h.DUOGetAvailableChannel(kDuoNameIsPrinter, nullptr), kDuoNotBound);
  const sim::SimLog log = sim.Log();
  EXPECT_EQ(CallsWithName(log, "DUOGetAvailableChannel", "PrinterA"), 2) << log.Text();
  EXPECT_EQ(CallsWithName(log, "DUOGetAvailableChannel", "PrinterB"), 4);
}

// Each call into the library, with each kind of exception leaving it.
void ExpectEveryCallGuarded(std::initializer_list<const char*> kinds) {
  enum Call { kList, kDeviceId, kOpen, kStatus, kSend, kReceive, kCancel, kClose };
  struct Row {
    const char* function;
    Call call;
  } rows[] = {
      {"DUOGetAvailableChannel", kList}, {"DUOGetDeviceID", kDeviceId}, {"DUOOpenChannel", kOpen},
      {"DUOGetStatus", kStatus},         {"DUOSend", kSend},            {"DUOReceive", kReceive},
      {"DUOReceiveCancel", kCancel},     {"DUOCloseChannel", kClose},
  };
  for (const char* kind : kinds) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.function) + " " + kind);
      sim::Scenario scenario = Printer();
      scenario.Set(std::string("raise.") + r.function, kind);
      SimulatedPrinter sim(scenario);
      auto base = sim.MakeBase();
      {
        CDuoApiChannel ch(kDuoNameIsPrinter, L"PrinterA", 0, 0, base.get());
        if (r.call == kList) {
          EXPECT_EQ(ch.CDuoApi::DUOGetAvailableChannel(kDuoNameIsPrinter, L"PrinterA"), kDuoException);
          EXPECT_EQ(ch.SelectChannel(0x10000005, kModeStatus), -1);
          continue;
        }
        if (r.call == kDeviceId) {
          EXPECT_TRUE(ch.GetDeviceID(kDuoNameIsPrinter, L"PrinterA").empty());
          EXPECT_EQ(ch.GetDeviceIDResult(), kDuoException);
          continue;
        }
        ASSERT_EQ(ch.SelectChannel(0x10000005, kModeStatus), 1);
        if (r.call == kOpen) {
          EXPECT_EQ(ch.OpenChannel(), kDuoException);
          EXPECT_FALSE(ch.IsOpened());
          continue;
        }
        ASSERT_EQ(ch.OpenChannel(), 1);
        const uint8_t frame[] = {0x73, 0x74, 0x01, 0x00, 0x01};
        uint32_t size = 0;
        switch (r.call) {
          case kStatus:
            EXPECT_EQ(ch.GetStatus(nullptr, &size), kDuoException);
            break;
          case kSend:
            EXPECT_EQ(ch.Send(frame, sizeof(frame)), kDuoException);
            break;
          case kReceive:
            EXPECT_EQ(ch.Receive(nullptr, &size, 10), kDuoException);
            break;
          case kCancel:
            EXPECT_EQ(ch.ReceiveCancel(), kDuoException);
            break;
          case kClose:
            EXPECT_EQ(ch.DUOCloseChannel(ch.GetChannelHandle()), kDuoException);
            break;
          default:
            break;
        }
        ch.CloseChannel();
        EXPECT_FALSE(ch.IsOpened());
      }
      const sim::SimLog log = sim.Log();
      EXPECT_EQ(log.Count("raise "), r.call == kClose ? 2 : 1) << log.Text();
      ASSERT_EQ(log.Unloads().size(), 1u);
      EXPECT_EQ(log.Unloads()[0].release, 1);
    }
  }
}

TEST(DuoBinding, EveryLibraryCallIsGuarded) { ExpectEveryCallGuarded({"seh", "av"}); }

// A C++ exception that a library built with GCC throws and does not catch:
// the guard stops it, but the library's own cleanup code then resumes the
// unwind with the C++ runtime, which carries it past the guard into the
// caller's catch clauses (seen under wine: the process dies). Kept visible
// until the guard takes this case.
TEST(DuoBinding, DISABLED_GccCppExceptionLeavingTheLibraryIsGuarded) { ExpectEveryCallGuarded({"cpp"}); }

// Handles made and dropped on eight threads: every load of the library is
// initialised and released once, every open channel closed, and no call
// reaches the library after its release.
TEST(DuoBinding, HandlesOnEightThreads) {
  constexpr int kRounds = 400;
  SimulatedPrinter sim(Printer());
  auto base = sim.MakeBase();
  std::atomic<int> opened{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      const wchar_t* name = t % 2 ? L"PrinterA" : L"PrinterB";
      for (int i = 0; i < kRounds; ++i) {
        CDuoApiChannel ch(kDuoNameIsPrinter, name, EnumStatusChannel(i % 2), kModeStatus, base.get());
        if (i % 10 == 0) ch.AddRef();
        if (ch.IsSelected() && ch.OpenChannel() > 0) {
          ++opened;
          uint32_t size = 0;
          ch.GetStatus(nullptr, &size);
          ch.CloseChannel();
        }
        ch.GetDeviceID(kDuoNameIsPrinter, name);
        if (i % 10 == 0) ch.Release();
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_FALSE(base->IsLoaded());
  EXPECT_EQ(base->ReferenceCount(), 0);
  EXPECT_EQ(opened.load(), 8 * kRounds);
  ExpectBalancedUnloads(sim.Log(), 1);
}

}  // namespace
}  // namespace pellark
