// One test's simulated printer: its scenario file and log in a temporary
// folder, named in the environment the stand-in library reads.
#pragma once

#include <windows.h>

#include <fstream>
#include <string>

#include "testing/harness/pellark/test_support.h"
#include "testing/doubles/duoapi/sim_log.h"
#include "testing/doubles/duoapi/sim_scenario.h"

namespace pellark_test {

class SimSession {
 public:
  explicit SimSession(const sim::Scenario& scenario) {
    Use(scenario);
    ::SetEnvironmentVariableW(L"SIM_DUOAPI_LOG", folder_.File(L"sim.log").c_str());
  }
  ~SimSession() {
    ::SetEnvironmentVariableW(L"SIM_DUOAPI_SCENARIO", nullptr);
    ::SetEnvironmentVariableW(L"SIM_DUOAPI_LOG", nullptr);
  }
  void Use(const sim::Scenario& scenario) {
    const std::wstring path = folder_.File(L"scenario.txt");
    std::ofstream(Narrow(path), std::ios::binary) << scenario.Format();
    ::SetEnvironmentVariableW(L"SIM_DUOAPI_SCENARIO", path.c_str());
  }
  sim::SimLog Log() const { return sim::SimLog::Read(Narrow(folder_.File(L"sim.log"))); }

 private:
  TempFolder folder_;
};

}  // namespace pellark_test
