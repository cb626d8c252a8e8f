// The printing side's monitoring record: made by PrMonitoringStart, given a
// status channel by PrGetChannel, read by the status exports and deleted by
// PrMonitoringEnd. It keeps the names, profile and ink count of the printer
// it was made for, so that another export describing another printer in the
// meantime cannot change what the printing side reads. One record per
// process; the exports that use it hold its lock for their whole run, so
// PrMonitoringEnd waits for a read in progress.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace pellark {

struct MonitorBuffer {
  HWND hMonWnd = nullptr;
  uint32_t dwChannel = 0;
  uint16_t wChannelMode = 0;
  int32_t hChannel = 0;  // above 0 while a channel is open
  std::wstring printer;
  std::wstring driver;
  std::wstring port;
  std::wstring model;
  std::wstring profile;
  std::wstring resource;
  int32_t inkColorNum = 4;
};

struct MonitorState {
  std::unique_ptr<MonitorBuffer> record;
  // The library references PrMonitoringStart took that no PrMonitoringEnd
  // has given back yet. They belong to the process, not to a thread: the
  // printing side may start monitoring on one thread and end it on another.
  int references = 0;
};

// The process's state, locked for the caller's scope.
class MonitorStateLock {
 public:
  MonitorStateLock();
  MonitorState& state() { return *state_; }
  MonitorState* operator->() { return state_; }

 private:
  std::unique_lock<std::mutex> lock_;
  MonitorState* state_;
};

}  // namespace pellark
