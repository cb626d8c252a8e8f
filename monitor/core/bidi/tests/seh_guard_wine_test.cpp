// The exception guard around calls into the bidirectional library, against
// the simulated printer loaded directly: an exception raised inside any of
// its twelve functions is stopped at the guard, one the library handles
// itself is not, although a vectored handler sees it go by.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <stdexcept>

#include "common/win32/unique_handle.h"
#include "monitor/core/bidi/duoapi_types.h"
#include "monitor/core/bidi/seh_guard.h"
#include "testing/harness/pellark/sim_session.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"

namespace pellark {
namespace {

std::wstring Bin(const wchar_t* file) { return fixtures::ProgramFolder() + file; }

// Calls one of the twelve functions with harmless arguments.
int32_t CallByName(HMODULE module, const char* name) {
  FARPROC proc = ::GetProcAddress(module, name);
  EXPECT_NE(proc, nullptr) << name;
  if (!proc) return 0;
  uint32_t size = 0;
  std::string fn = name;
  if (fn == "DUOInitialize") return reinterpret_cast<DUOInitializeProc>(proc)();
  if (fn == "DUORelease") return reinterpret_cast<DUOReleaseProc>(proc)();
  if (fn == "DUOGetDeviceID") return reinterpret_cast<DUOGetDeviceIDProc>(proc)(1, "P", nullptr, &size);
  if (fn == "DUOGetAvailableChannel") return reinterpret_cast<DUOGetAvailableChannelProc>(proc)(1, "P", nullptr, &size);
  if (fn == "DUOOpenChannel") return reinterpret_cast<DUOOpenChannelProc>(proc)(1, "P", 4);
  if (fn == "DUOCloseChannel") return reinterpret_cast<DUOCloseChannelProc>(proc)(1);
  if (fn == "DUOSetOption") return reinterpret_cast<DUOSetOptionProc>(proc)(1, 0, nullptr, 0);
  if (fn == "DUOGetOption") return reinterpret_cast<DUOGetOptionProc>(proc)(1, 0, nullptr, &size);
  if (fn == "DUOReceiveCancel") return reinterpret_cast<DUOReceiveCancelProc>(proc)(1);
  if (fn == "DUOGetStatus") return reinterpret_cast<DUOGetStatusProc>(proc)(1, nullptr, &size);
  if (fn == "DUOReceive") return reinterpret_cast<DUOReceiveProc>(proc)(1, nullptr, &size, 10);
  if (fn == "DUOSend") return reinterpret_cast<DUOSendProc>(proc)(1, reinterpret_cast<const uint8_t*>("AB"), 2);
  ADD_FAILURE() << "unknown function " << name;
  return 0;
}

std::atomic<int> g_firstChance{0};
LONG CALLBACK CountFirstChance(EXCEPTION_POINTERS*) {
  ++g_firstChance;
  return EXCEPTION_CONTINUE_SEARCH;
}

class SehGuardTest : public ::testing::TestWithParam<const char*> {};

TEST_P(SehGuardTest, ExceptionInsideTheLibraryIsStoppedAtTheGuard) {
  const char* fn = GetParam();
  for (const char* kind : {"seh", "av", "cpp"}) {
    SCOPED_TRACE(kind);
    sim::Scenario scenario;
    scenario.Set(std::string("raise.") + fn, kind);
    pellark_test::SimSession session(scenario);
    common::UniqueModule module(::LoadLibraryW(Bin(L"DUOAPI.DLL").c_str()));
    ASSERT_NE(module.get(), nullptr);
    int32_t result = 12345;
    bool returned = RunGuarded([&] { result = CallByName(module.get(), fn); });
    EXPECT_FALSE(returned);
    EXPECT_EQ(result, 12345);  // the call never came back
    module.reset();
    EXPECT_EQ(session.Log().Count(std::string("raise ") + fn), 1);
  }
}

TEST_P(SehGuardTest, ExceptionTheLibraryHandlesItselfIsNotOurs) {
  const char* fn = GetParam();
  sim::Scenario scenario;
  scenario.Set(std::string("handle.") + fn, 1);
  pellark_test::SimSession session(scenario);
  common::UniqueModule module(::LoadLibraryW(Bin(L"DUOAPI.DLL").c_str()));
  ASSERT_NE(module.get(), nullptr);
  PVOID watcher = ::AddVectoredExceptionHandler(1, &CountFirstChance);
  g_firstChance = 0;
  bool returned = RunGuarded([&] { CallByName(module.get(), fn); });
  int seen = g_firstChance;
  ::RemoveVectoredExceptionHandler(watcher);
  module.reset();
  EXPECT_TRUE(returned);
  EXPECT_GE(seen, 2);  // a C++ and a structured exception went by inside
  EXPECT_EQ(session.Log().Count(std::string("handled ") + fn), 1);
}

INSTANTIATE_TEST_SUITE_P(TwelveFunctions, SehGuardTest, ::testing::ValuesIn(kDuoFunctionNames),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(SehGuardBasicsTest, NormalReturnNestingAndRepetition) {
  int value = 0;
  EXPECT_TRUE(RunGuarded([&] { value = 7; }));
  EXPECT_EQ(value, 7);
  // A guard inside a guard takes the exception; the outer call returns.
  bool inner = true;
  EXPECT_TRUE(RunGuarded([&] { inner = RunGuarded([] { ::RaiseException(0xE0000001, 0, 0, nullptr); }); }));
  EXPECT_FALSE(inner);
  // The thread stays sound after many stopped exceptions.
  int stopped = 0;
  for (int i = 0; i < 200; ++i) {
    stopped += RunGuarded([] {
                 volatile int* nowhere = nullptr;
                 *nowhere = 0;
               })
                   ? 0
                   : 1;
  }
  EXPECT_EQ(stopped, 200);
  // C++ exceptions of our own code still work around it.
  EXPECT_THROW(throw std::runtime_error("after"), std::runtime_error);
}

}  // namespace
}  // namespace pellark
