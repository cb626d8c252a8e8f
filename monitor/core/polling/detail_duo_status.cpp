/*
 * Keeps watch on one printer from the worker thread that the base class starts. Each poll first
 * looks for the printing side's mapping: if it exists, the hand-over value in the registry decides
 * the result, otherwise the printer is asked through the library. A poll makes at most one
 * announcement and sets the number of ticks until the next. Initialize has to succeed before the
 * thread is started, because it supplies the names the loop works with and refuses to change them
 * while the loop runs.
 */
#include "monitor/core/polling/detail_duo_status.h"

#include <windows.h>

#include "monitor/core/bidi/device_id_field.h"
#include "monitor/core/bidi/status_channels.h"
#include "monitor/core/handover/handover_values.h"
#include "monitor/core/names/kernel_object_name.h"
#include "monitor/core/targets/monitoring_target.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {

int PrintingStateFromComStatus(DWORD comStatus) {
  switch (comStatus) {
    case kComStatusNewReply: return 1;
    case kComStatusTaken: return 0;
    case kComStatusCommError: return -1;
    case kComStatusNoChannel: return -2;
    case kComStatusCommErrorShown: return -3;
    case kComStatusOffline: return -4;
    // An unlisted value such as 6 counts like a reply already taken: 0 is not negative, so Poll
    // reports no device ID error for it.
    default: return 0;
  }
}

CDetailDuoStatus::CDetailDuoStatus(int32_t kind, const wchar_t* name, CDuoApiBase* base)
    : CDuoStatChannel(kind, name, base) {}

// The thread runs this class's loop: it ends before this part goes.
CDetailDuoStatus::~CDetailDuoStatus() { EndStatusThread(1); }

int CDetailDuoStatus::Initialize(const wchar_t* printer, const wchar_t* port, const wchar_t* model,
                                 const wchar_t* mapSource) {
  if (Running()) return 0;
  // EndStatusThread(0) clears the flag without waiting, so Running() can be false while the old
  // loop is still in a poll.
  WaitForStoppedThread();
  CTraceScope trace(L"CDetailDuoStatus::Initialize");
  if (printer) printer_ = printer;
  if (port) port_ = port;
  if (model) model_ = model;
  if (mapSource) mapName_ = KernelObjectName(L"K_RKVS_", mapSource);
  trace.Printf(L"MonitorMapFile = %ls\n", mapName_.c_str());
  return 1;
}

void CDetailDuoStatus::SetPollInterval(int32_t normal, int32_t slow) {
  if (normal != 0) normal_.store(normal);
  if (slow != 0) slow_.store(slow);
}

int CDetailDuoStatus::IsPrinting() const {
  // With no map source ever given there is no name to look up, and the printer counts as idle.
  if (mapName_.empty()) return 0;
  // Reading is all a look needs; a mapping made under another account
  // answers "access denied" and still exists.
  common::UniqueHandle mapping(::OpenFileMappingW(FILE_MAP_READ, FALSE, mapName_.c_str()));
  if (mapping) return 1;
  return ::GetLastError() == ERROR_ACCESS_DENIED ? 1 : 0;
}

int CDetailDuoStatus::PrintingStateResult() const {
  return PrintingStateFromComStatus(GetComStatus(printer_, port_));
}

int CDetailDuoStatus::CheckPrintingState() const { return IsPrinting() ? PrintingStateResult() : 0; }

int CDetailDuoStatus::CheckModelIDFromDUOAPI() {
  const bool byPrinter = !printer_.empty();
  const std::wstring deviceId = GetDeviceID(byPrinter ? kDuoNameIsPrinter : kDuoNameIsPort,
                                            byPrinter ? printer_.c_str() : port_.c_str());
  const std::wstring model = DeviceIdField(deviceId, L"MDL:");
  if (model.empty()) return -1;
  // The comparison ignores letter case but needs the whole name: "TEST PRINTER" matches "Test
  // Printer", a longer name does not.
  return ::CompareStringOrdinal(model.c_str(), -1, model_.c_str(), -1, TRUE) == CSTR_EQUAL ? 1 : -2;
}

// OpenStatusChannel reaches this through the virtual call, so the polling loop tries this list and
// not the base class's three candidates.
uint32_t CDetailDuoStatus::EnumChannel(size_t index) { return CDuoApiChannel::EnumStatusChannel(index); }

int CDetailDuoStatus::GetPrinterStatus() {
  CTraceScope trace(nullptr);
  // Uses the flag that Poll stored, not a fresh look at the mapping, so a job starting in mid-poll
  // does not switch the source.
  if (printing_.load()) {
    trace.Printf(L"from Registry\n");
    std::vector<uint8_t> stored;
    return GetStatusFromRegistry(printer_, port_, stored) ? 1 : -1;
  }
  trace.Printf(L"from DUOGetStatus\n");
  std::vector<uint8_t> reply;
  const StatusRead read = ReadStatus(reply);
  if (read.noMemory) return -2;
  if (read.result == 0) return 0;
  // Only the size query's special answer becomes -2; the same answer from the second call falls
  // through to -1.
  if (read.result == kDuoStatusSpecial && !read.secondCall) return -2;
  if (read.result < 0) return -1;
  int kind = 0;
  std::wstring path;
  // Without a monitoring target there is nowhere to hand the reply over, so it is dropped and the
  // answer is 0.
  if (EnsureMonitoringTarget(printer_, port_, model_, kind, path, nullptr) != 0) return 0;
  // ReadStatus left one zero byte after the reply, so the vector is never empty here and the
  // subtraction cannot wrap.
  SetStatusToRegistry(printer_, port_, reply.data(), reply.size() - 1, GetSelChannel());
  return 1;
}

bool CDetailDuoStatus::Poll(bool& modelConfirmed, int32_t& period) {
  CTraceScope trace(nullptr);
  trace.Printf(L"Status loop head\n");
  const bool printing = IsPrinting() != 0;
  printing_.store(printing);
  trace.Printf(L"Printing = %ls\n", printing ? L"TRUE" : L"FALSE");
  int result;
  if (printing) {
    result = PrintingStateResult();
    if (result == 1) {
      modelConfirmed = true;
      // Marked as taken before GetPrinterStatus looks at the reply: a reply flagged after this
      // write is still seen as new by the next poll.
      SetComStatus(printer_, port_, kComStatusTaken);
    }
  } else {
    result = 1;
    if (!modelConfirmed) {
      result = CheckModelIDFromDUOAPI();
      if (result == 1) modelConfirmed = true;
    }
  }
  period = 0;
  // Answers true although the thread is stopping: no callback has run, so the loop may still use
  // the object and leaves by its own check.
  if (!Running()) return true;
  if (result < 0) {
    trace.Printf(L"Error deviceID process\n");
    if (!Announce(WM_RESULT_DUODEVICEID, result)) return false;
  } else {
    int opened = 1;
    if (!IsOpened()) opened = OpenStatusChannel();
    if (!IsOpened()) {
      if (opened == -1) {
        result = -1;
        trace.Printf(L"Error:GetChannel(), Result : %d\n", -1);
      }
      trace.Printf(L"Error status channel process\n");
      if (!Announce(WM_RESULT_DUOSTCHANNEL, result)) return false;
    } else if (Running()) {
      trace.Printf(L"Before PostMessage(WM_RESULT_DUOSTATUS), iResult = %d\n", result);
      // A result of 0 arises only while printing, with no new reply; the read and the announcement
      // are then both skipped.
      if (result == 1 && !Announce(WM_RESULT_DUOSTATUS, GetPrinterStatus())) return false;
      trace.Printf(L"After PostMessage(WM_RESULT_DUOSTATUS), iResult = %d\n", result);
    }
  }
  if (printing) {
    period = 1;
  } else if (IsOpened() && (GetSelMode() & kModeNetwork)) {
    period = slow_.load();
  } else {
    period = normal_.load();
  }
  return true;
}

void CDetailDuoStatus::DuoStatusThreadMain() {
  CTraceScope trace(L"CDetailDuoStatus::DuoStatusThreadMain");
  Pause(StartDelayMs());
  trace.Printf(L"Status loop start\n");
  int32_t tick = 0;
  int32_t period = 0;
  // Local to the thread, so each start checks the model again, while a failed check is repeated at
  // every poll.
  bool modelConfirmed = false;
  while (Running()) {
    // The first pass polls at once, as 0 >= 0. With a period of 5, five pauses of one second bring
    // tick from 0 to 5 before the next poll; the poll's own time comes on top.
    if (tick >= period) {
      if (!Poll(modelConfirmed, period)) break;  // ended or deleted from its callback
      tick = 0;
    }
    if (!Running()) break;
    ++tick;
    Pause(kPollTickMs);
  }
  trace.Printf(L"Exit CDetailDuoStatus::DuoStatusThreadMain\n");
}

}  // namespace pellark
