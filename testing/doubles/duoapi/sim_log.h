// Reading the simulated printer's log back in a test.
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace sim {

struct LoadSummary {
  int initialize = 0;
  int release = 0;
  int open = 0;
  int close = 0;
  int afterRelease = 0;
};

struct SimLog {
  std::vector<std::string> lines;

  // A file that cannot be opened gives an empty log rather than an error, so a count of zero does
  // not prove the log was there.
  static SimLog Read(const std::string& path) {
    SimLog log;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) log.lines.push_back(line);
    return log;
  }
  // Matches at the start of a line only. A function's name can begin another's: "call DUOReceive"
  // also counts "call DUOReceiveCancel" lines, while "call DUOReceive #" does not.
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
  // One summary per unload of the library, in order.
  std::vector<LoadSummary> Unloads() const {
    std::vector<LoadSummary> out;
    for (const std::string& l : lines) {
      LoadSummary s;
      int exitFlag = 0;
      // The format must stay in step with the detach line DllMain writes. Requiring all six
      // numbers skips other lines and cut-off summaries; exitFlag is read for that test and then
      // dropped.
      if (std::sscanf(l.c_str(), "detach initialize=%d release=%d open=%d close=%d after_release=%d process_exit=%d",
                      &s.initialize, &s.release, &s.open, &s.close, &s.afterRelease, &exitFlag) == 6) {
        out.push_back(s);
      }
    }
    return out;
  }
  std::string Text() const {
    std::ostringstream out;
    for (const std::string& l : lines) out << l << "\n";
    return out.str();
  }
};

}  // namespace sim
