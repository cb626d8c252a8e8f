// The simulated printer for the status library's tests: a scenario file and a call
// log in a private folder, named to the stand-in library through its
// environment variables, and a library source that points the binding at
// the stand-in beside the test program.
#pragma once

#include <windows.h>

#include <fstream>
#include <memory>
#include <string>

#include "monitor/core/bidi/duo_api_base.h"
#include "testing/doubles/duoapi/sim_log.h"
#include "testing/doubles/duoapi/sim_scenario.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark::test_duo {

// The folder of the running program, ending in a backslash.
std::wstring ProgramFolder();
// The stand-in library's full path.
std::wstring SimulatedLibrary();

class TestLibrarySource : public DuoLibrarySource {
 public:
  TestLibrarySource(std::wstring configured, std::wstring fallback)
      : configured_(std::move(configured)), fallback_(std::move(fallback)) {}
  std::wstring ConfiguredFile() override { return configured_; }
  std::wstring FallbackFile() override { return fallback_; }

 private:
  std::wstring configured_;
  std::wstring fallback_;
};

// Writes the scenario, points the stand-in at it and at a fresh log, and
// removes both files at the end.
class SimulatedPrinter {
 public:
  explicit SimulatedPrinter(const sim::Scenario& scenario);
  ~SimulatedPrinter();
  SimulatedPrinter(const SimulatedPrinter&) = delete;
  SimulatedPrinter& operator=(const SimulatedPrinter&) = delete;

  sim::SimLog Log() const;
  // The printer's new state, answered from the stand-in's next call on.
  void Change(const sim::Scenario& scenario);
  // A binding that loads the stand-in.
  std::unique_ptr<CDuoApiBase> MakeBase() const;

 private:
  std::wstring scenarioPath_;
  std::wstring logPath_;
};

// A device ID and channel list for tests: channel 0x10000005 for commands
// and status, the network channel for status.
sim::Scenario Printer();

// The port of the SNMP agent that the ctest fixture started with `dir` (a
// Linux path) as its folder; 0 when it is not running.
int SnmpAgentPort(const std::string& dir);

// Implementation.

inline int SnmpAgentPort(const std::string& dir) {
  std::string path = "Z:" + dir + "/port";
  for (char& c : path) c = c == '/' ? '\\' : c;
  std::ifstream in(path);
  int port = 0;
  in >> port;
  return port;
}

// A file name in the temporary folder, unique in this wine session.
inline std::wstring TempFile(const wchar_t* stem) {
  wchar_t folder[MAX_PATH + 1] = {};
  ::GetTempPathW(MAX_PATH, folder);
  return std::wstring(folder) + pellark_test::UniqueName(stem) + L".txt";
}

inline std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH + 1] = {};
  const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring s(path, n);
  return s.substr(0, s.find_last_of(L"\\/") + 1);
}

inline std::wstring SimulatedLibrary() { return ProgramFolder() + L"DUOAPI.DLL"; }

inline SimulatedPrinter::SimulatedPrinter(const sim::Scenario& scenario)
    : scenarioPath_(TempFile(L"duo-scenario")), logPath_(TempFile(L"duo-log")) {
  std::ofstream(pellark_test::Narrow(scenarioPath_), std::ios::binary) << scenario.Format();
  ::DeleteFileW(logPath_.c_str());
  ::SetEnvironmentVariableW(L"SIM_DUOAPI_SCENARIO", scenarioPath_.c_str());
  ::SetEnvironmentVariableW(L"SIM_DUOAPI_LOG", logPath_.c_str());
}

inline SimulatedPrinter::~SimulatedPrinter() {
  ::SetEnvironmentVariableW(L"SIM_DUOAPI_SCENARIO", nullptr);
  ::SetEnvironmentVariableW(L"SIM_DUOAPI_LOG", nullptr);
  ::DeleteFileW(scenarioPath_.c_str());
  ::DeleteFileW(logPath_.c_str());
}

inline void SimulatedPrinter::Change(const sim::Scenario& scenario) {
  std::ofstream(pellark_test::Narrow(scenarioPath_), std::ios::binary | std::ios::trunc) << scenario.Format();
}

inline sim::SimLog SimulatedPrinter::Log() const { return sim::SimLog::Read(pellark_test::Narrow(logPath_)); }

inline std::unique_ptr<CDuoApiBase> SimulatedPrinter::MakeBase() const {
  return std::make_unique<CDuoApiBase>(std::make_shared<TestLibrarySource>(SimulatedLibrary(), L""));
}

inline sim::Scenario Printer() {
  sim::Scenario s;
  s.deviceId = "MFG:NAVIR;CMD:KOLT,D4;MDL:Test Printer;";
  s.channels = {{0x10000005, 0x0007}, {0x00000004, 0x8004}, {0x10000003, 0x0003}};
  s.status = {'@', 'B', 'D', 'C', ' ', 'S', 'T', '\r', '\n', 'S', 'T', ':', '0', '4', ';', 0x0C};
  return s;
}

}  // namespace pellark::test_duo
