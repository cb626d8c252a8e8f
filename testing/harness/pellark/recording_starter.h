// A process starter that starts nothing: it keeps each command line it is
// given and answers as the test sets it.
#pragma once

#include <string>
#include <vector>

#include "monitor/core/launch/process_start.h"

namespace pellark_test {

class RecordingStarter : public pellark::ProcessStarter {
 public:
  bool Start(const std::wstring& commandLine) override {
    lines.push_back(commandLine);
    return answer;
  }
  std::vector<std::wstring> lines;
  bool answer = true;
};

}  // namespace pellark_test
