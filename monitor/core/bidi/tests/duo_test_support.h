// The simulated printer for the binding tests: a scenario file and a call
// log in a private folder, named to the stand-in library through its
// environment variables, and a library source that points the binding at
// the stand-in beside the test program.
#pragma once

#include <memory>
#include <string>

#include "monitor/core/bidi/duo_api_base.h"
#include "testing/doubles/duoapi/sim_log.h"
#include "testing/doubles/duoapi/sim_scenario.h"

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
  // A binding that loads the stand-in.
  std::unique_ptr<CDuoApiBase> MakeBase() const;

 private:
  std::wstring scenarioPath_;
  std::wstring logPath_;
};

// A device ID and channel list for tests: channel 0x10000005 for commands
// and status, the network channel for status.
sim::Scenario Printer();

}  // namespace pellark::test_duo
