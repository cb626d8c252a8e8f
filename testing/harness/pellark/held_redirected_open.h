// What the redirection stand-in is asked to do for a test (its environment
// variables, see testing/doubles/trovask1): log which copy of the library
// opened which key, and hold an export call of another thread inside its
// redirected open of a key, so that the call's redirection binding stays in
// place until the test lets it go.
#pragma once

#include <windows.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/win32/unique_handle.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark_test {

// The stand-in's log of opens for the helper's life.
class RedirectedOpenLog {
 public:
  RedirectedOpenLog() {
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    path_ = std::wstring(temp) + UniqueName(L"trovask_opens") + L".log";
    ::SetEnvironmentVariableW(L"TROVASK_LOG", path_.c_str());
  }
  ~RedirectedOpenLog() {
    ::SetEnvironmentVariableW(L"TROVASK_LOG", nullptr);
    ::DeleteFileW(path_.c_str());
  }
  RedirectedOpenLog(const RedirectedOpenLog&) = delete;
  RedirectedOpenLog& operator=(const RedirectedOpenLog&) = delete;

  // (library file name, subkey) of each open whose subkey holds `keyText`.
  std::vector<std::pair<std::string, std::string>> Opens(const std::string& keyText) const {
    std::vector<std::pair<std::string, std::string>> opens;
    std::ifstream in(Narrow(path_));
    std::string line;
    while (std::getline(in, line)) {
      const size_t at = line.find(" open ");
      if (at == std::string::npos || line.find(keyText, at) == std::string::npos) continue;
      opens.emplace_back(line.substr(0, at), line.substr(at + 6));
    }
    return opens;
  }

 private:
  std::wstring path_;
};

// `call` runs on a thread of its own and is held in the stand-in's first
// open of a key whose path holds `keyText` (every such open waits while the
// hold stands).
class HeldRedirectedOpen {
 public:
  HeldRedirectedOpen(const std::string& keyText, std::function<void()> call)
      : gate_(UniqueName(L"heldopen")),
        entered_(::CreateEventW(nullptr, TRUE, FALSE, (gate_ + L"_entered").c_str())),
        go_(::CreateEventW(nullptr, TRUE, FALSE, (gate_ + L"_go").c_str())) {
    ::SetEnvironmentVariableA("TROVASK_HOLD", (keyText + "|" + Narrow(gate_)).c_str());
    thread_ = std::thread([this, call = std::move(call)] {
      call();
      returned_ = true;
    });
  }
  ~HeldRedirectedOpen() {
    LetGo();
    thread_.join();
  }
  HeldRedirectedOpen(const HeldRedirectedOpen&) = delete;
  HeldRedirectedOpen& operator=(const HeldRedirectedOpen&) = delete;

  // True once the call is held inside the open.
  bool WaitHeld(DWORD timeoutMs) const { return ::WaitForSingleObject(entered_.get(), timeoutMs) == WAIT_OBJECT_0; }
  // The call is inside the open and not let go.
  bool Held() const { return !letGo_ && !returned_ && WaitHeld(0); }
  // Ends the hold; later opens pass too.
  void LetGo() {
    letGo_ = true;
    ::SetEnvironmentVariableA("TROVASK_HOLD", nullptr);
    ::SetEvent(go_.get());
  }

 private:
  std::wstring gate_;
  common::UniqueHandle entered_;
  common::UniqueHandle go_;
  std::atomic<bool> letGo_{false};
  std::atomic<bool> returned_{false};
  std::thread thread_;  // last: it uses the members above
};

}  // namespace pellark_test
