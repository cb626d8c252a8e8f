// The progress interface as the stand-ins play it: one scripted printer
// queue that both the stand-in library (by ordinal) and the stand-in
// service (over RPC) serve. A test writes the scenario to a file and names
// it in KELVOR10_SCENARIO; every call is appended to STANDIN_LOG.
//
// Scenario keys (one "key=value" per line):
//   jobs=<job>:<winjob>,...   the interface's jobs in order (hex-free decimal)
//   open=<n>                  handle answered by Open (default 256; 0 fails)
//   steps=<n>, steps.<job>=<n>  TestJob answers 1 this many times, then 0 and
//                             the job is done (a held or paused job stands still)
//   doc.<job>=<text>, source=<text>, media=<text>, papersize=<text>  texts
//                             (ids 23-26), sent as UTF-16 without terminator
//                             when they fill the caller's buffer
//   paper=<hex>, host.<job>=<hex>, inkset=<hex>  ids 21, 4 and 22
//   jobstatus=<n>             the job status at take-up (id 101)
//   jobtime=<n>               id 104 (absent: the read fails)
//   wait.<job>.<step>=<word>  wait bits set when the job reaches the step
//                             (0: when it becomes current); writing id 203
//                             clears the written bits
//   fail.<id>=1               GetJobInfo of the id fails
//   size.<id>=<n>             the size GetJobInfo reports for the id
//   raise.<Function>=1        the call raises an exception
//   signal.<Function>=<name>  sets the event <name> after answering
//   hold.<Function>=<name>    sets "<name>_entered", then waits (at most a
//                             minute) for "<name>_go" before answering
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "testing/doubles/duoapi/sim_scenario.h"

namespace doubles {

class ProgressEngine {
 public:
  explicit ProgressEngine(sim::Scenario scenario);

  uint32_t Open(const std::string& printer, const std::string& port, uint32_t level, const uint8_t* data,
                uint32_t size);
  uint32_t Close(uint32_t handle);
  uint32_t Test(uint32_t handle);
  uint32_t GetCurrentJob(uint32_t handle);
  uint32_t TestJob(uint32_t handle, uint32_t job);
  uint32_t SetJobInfo(uint32_t handle, uint32_t job, uint32_t id, const uint8_t* data, uint32_t size);
  uint32_t GetJobInfo(uint32_t handle, uint32_t job, uint32_t id, uint8_t* buffer, uint32_t size,
                      uint32_t* sizeOut);
  uint32_t StartProgress(uint32_t handle, uint32_t job);
  uint32_t EndProgress(uint32_t handle, uint32_t job);

  // Before a call: raises or holds as the scenario says. After: signals.
  void Enter(const char* function) const;
  void Leave(const char* function) const;

 private:
  struct Job {
    uint32_t id = 0;
    uint32_t winJob = 0;
    uint32_t steps = 3;
    uint32_t step = 0;
    bool started = false;
    bool done = false;
  };
  Job* Current();
  void ApplyWait(const Job& job);
  std::vector<uint8_t> Answer(const Job& job, uint32_t id, bool& known) const;

  sim::Scenario scenario_;
  mutable std::mutex lock_;
  std::vector<Job> jobs_;
  uint32_t status_ = 0;
  uint32_t wait_ = 0;
  uint32_t openHandle_ = 0;
};

// The scenario named by KELVOR10_SCENARIO (empty when unset or unreadable).
sim::Scenario ScenarioFromEnvironment();

}  // namespace doubles
