// Other threads of the caller's process asking one printer's ink status
// (PrGetInkStatus) while the test calls other exports: either one query
// held inside the simulated printer's status call until the test lets it
// go (or the helper goes), or two threads each asking one query after
// another until the helper goes, so that their queries overlap.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "common/win32/unique_handle.h"
#include "monitor/core/api/pellark_api.h"
#include "testing/doubles/duoapi/sim_scenario.h"
#include "testing/harness/pellark/ink_status_call.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark_test {

class InkQueriesBeside {
 public:
  enum class Kind { kHeld, kOneAfterAnother };

  InkQueriesBeside(Kind kind, pellark::PrGetInkStatusFn call, const wchar_t* printer)
      : kind_(kind),
        gate_(UniqueName(L"heldquery")),
        entered_(::CreateEventW(nullptr, TRUE, FALSE, (gate_ + L"_entered").c_str())),
        go_(::CreateEventW(nullptr, TRUE, FALSE, (gate_ + L"_go").c_str())),
        call_(call),
        printer_(printer) {}
  ~InkQueriesBeside() { Stop(); }
  InkQueriesBeside(const InkQueriesBeside&) = delete;
  InkQueriesBeside& operator=(const InkQueriesBeside&) = delete;

  // The scenario of the simulated printer, before its session: a held query
  // waits inside the status call.
  void Prepare(sim::Scenario& scenario) const {
    if (kind_ == Kind::kHeld) scenario.Set("block.DUOGetStatus", Narrow(gate_));
  }
  // Starts the queries; true once the held query is inside the printer, or
  // two queries have ended.
  bool Start(DWORD timeoutMs) {
    for (int i = 0; i < (kind_ == Kind::kHeld ? 1 : 2); ++i) {
      queries_.emplace_back([this] {
        do {
          CallInkStatus(call_, printer_.c_str());
          ++ended_;
        } while (kind_ == Kind::kOneAfterAnother && !stop_);
      });
    }
    if (kind_ == Kind::kHeld) return ::WaitForSingleObject(entered_.get(), timeoutMs) == WAIT_OBJECT_0;
    const ULONGLONG start = ::GetTickCount64();
    while (ended_ < 2) {
      if (::GetTickCount64() - start >= timeoutMs) return false;
      ::Sleep(5);
    }
    return true;
  }
  // The held query is inside the printer and not let go: whatever waited
  // for it would still be waiting.
  bool Held() const {
    return kind_ == Kind::kHeld && !letGo_ && ended_ == 0 &&
           ::WaitForSingleObject(entered_.get(), 0) == WAIT_OBJECT_0;
  }
  // Lets the held query leave the printer.
  void LetGo() {
    letGo_ = true;
    ::SetEvent(go_.get());
  }
  // Queries that have ended so far.
  int ended() const { return ended_; }
  // Lets the held query go and waits for the queries to end; before the
  // simulated printer's session ends.
  void Stop() {
    stop_ = true;
    LetGo();
    for (std::thread& thread : queries_) thread.join();
    queries_.clear();
  }

 private:
  Kind kind_;
  std::wstring gate_;
  common::UniqueHandle entered_;
  common::UniqueHandle go_;
  pellark::PrGetInkStatusFn call_;
  std::wstring printer_;
  std::atomic<bool> stop_{false};
  std::atomic<int> ended_{0};
  std::atomic<bool> letGo_{false};
  std::vector<std::thread> queries_;
};

}  // namespace pellark_test
