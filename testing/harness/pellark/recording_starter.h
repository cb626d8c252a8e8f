// A process starter that starts nothing: it keeps each command line it is
// given and answers as the test sets it. A dialog's thread may start while
// the test's thread waits for the line: Lines() reads under the lock.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "monitor/core/launch/process_start.h"

namespace pellark_test {

class RecordingStarter : public pellark::ProcessStarter {
 public:
  bool Start(const std::wstring& commandLine) override {
    std::lock_guard<std::mutex> hold(lock_);
    lines.push_back(commandLine);
    return answer;
  }
  std::vector<std::wstring> Lines() {
    std::lock_guard<std::mutex> hold(lock_);
    return lines;
  }
  std::vector<std::wstring> lines;
  bool answer = true;

 private:
  std::mutex lock_;
};

}  // namespace pellark_test
