/*
 * Gives a binding test its own scenario file and log, and steers the simulated library to them
 * through two environment variables. A test builds a SimulatedPrinter on a Scenario, loads through
 * MakeBase() and reads the calls back with Log(). The variables belong to the whole process, so
 * only one SimulatedPrinter can be in effect at a time.
 */
#include "monitor/core/bidi/tests/duo_test_support.h"

#include <windows.h>

#include <atomic>
#include <fstream>

namespace pellark::test_duo {
namespace {

std::string Narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s.push_back(static_cast<char>(c));
  return s;
}

// Process id and counter keep names apart between parallel runs and within one: process 1234
// starts with duo-scenario-1234-1.txt and duo-log-1234-2.txt.
std::wstring TempFile(const wchar_t* stem) {
  static std::atomic<int> counter{0};
  wchar_t folder[MAX_PATH + 1] = {};
  ::GetTempPathW(MAX_PATH, folder);
  return std::wstring(folder) + stem + L"-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
         std::to_wstring(++counter) + L".txt";
}

}  // namespace

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH + 1] = {};
  const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring s(path, n);
  // The + 1 keeps the trailing separator; with no separator, npos + 1 wraps to 0 and the result is
  // empty.
  return s.substr(0, s.find_last_of(L"\\/") + 1);
}

std::wstring SimulatedLibrary() { return ProgramFolder() + L"DUOAPI.DLL"; }

SimulatedPrinter::SimulatedPrinter(const sim::Scenario& scenario)
    : scenarioPath_(TempFile(L"duo-scenario")), logPath_(TempFile(L"duo-log")) {
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // variable names it.
  std::ofstream(Narrow(scenarioPath_), std::ios::binary) << scenario.Format();
  ::DeleteFileW(logPath_.c_str());
  ::SetEnvironmentVariableW(L"SIM_DUOAPI_SCENARIO", scenarioPath_.c_str());
  ::SetEnvironmentVariableW(L"SIM_DUOAPI_LOG", logPath_.c_str());
}

SimulatedPrinter::~SimulatedPrinter() {
  ::SetEnvironmentVariableW(L"SIM_DUOAPI_SCENARIO", nullptr);
  ::SetEnvironmentVariableW(L"SIM_DUOAPI_LOG", nullptr);
  ::DeleteFileW(scenarioPath_.c_str());
  ::DeleteFileW(logPath_.c_str());
}

sim::SimLog SimulatedPrinter::Log() const { return sim::SimLog::Read(Narrow(logPath_)); }

std::unique_ptr<CDuoApiBase> SimulatedPrinter::MakeBase() const {
  return std::make_unique<CDuoApiBase>(std::make_shared<TestLibrarySource>(SimulatedLibrary(), L""));
}

sim::Scenario Printer() {
  sim::Scenario s;
  s.deviceId = "MFG:NAVIR;CMD:KOLT,D4;MDL:Test Printer;";
  s.channels = {{0x10000005, 0x0007}, {0x00000004, 0x8004}, {0x10000003, 0x0003}};
  s.status = {'@', 'B', 'D', 'C', ' ', 'S', 'T', '\r', '\n', 'S', 'T', ':', '0', '4', ';', 0x0C};
  return s;
}

}  // namespace pellark::test_duo
