// The nine query exports. Each runs under one process-wide lock (the
// redirection binding and the pending call are the process's), and its query
// under a named mutex of the printer, since processes share the printer's
// reply key and a status read deletes it.
#include <windows.h>

#include <mutex>
#include <string>

#include "common/export_guard.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/api/pellark_api.h"
#include "monitor/core/dll/export_frame.h"
#include "monitor/core/names/kernel_object_name.h"
#include "monitor/query64/api/ferrox_api.h"
#include "monitor/query64/bridge/session_start.h"
#include "monitor/query64/client/query_protocol.h"
#include "monitor/query64/client/registry_exchange.h"

namespace ferrox {
namespace {

struct ClientState {
  std::mutex lock;
  PendingCall pending;
};

ClientState& Client() {
  static ClientState* state = new ClientState();  // never destroyed: used until the process ends
  return *state;
}

// The test programs shorten the wait through the environment (never
// lengthen it); the query program is otherwise given its full time.
DWORD QueryWait() {
  wchar_t text[16] = {};
  DWORD n = ::GetEnvironmentVariableW(L"FERROX_TEST_QUERY_WAIT_MS", text, 16);
  if (n == 0 || n >= 16) return kQueryWaitMs;
  const unsigned long wait = wcstoul(text, nullptr, 10);
  return wait < kQueryWaitMs ? static_cast<DWORD>(wait) : kQueryWaitMs;
}

class PrinterLock {
 public:
  explicit PrinterLock(const std::wstring& printer)
      : mutex_(::CreateMutexW(nullptr, FALSE, pellark::KernelObjectName(L"RKV3 ferrox query /", printer).c_str())) {
    if (!mutex_) return;
    DWORD wait = ::WaitForSingleObject(mutex_.get(), kPrinterLockWaitMs);
    held_ = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
  }
  ~PrinterLock() {
    if (held_) ::ReleaseMutex(mutex_.get());
  }
  PrinterLock(const PrinterLock&) = delete;
  PrinterLock& operator=(const PrinterLock&) = delete;
  bool held() const { return held_; }

 private:
  common::UniqueHandle mutex_;
  bool held_ = false;
};

// Binds the redirection for the printer, runs `work` with the exchange, and
// unbinds; `onRedirectionFailure` when binding failed, `onBusy` when another
// process's query of the printer did not end within the bounded wait.
template <typename Work>
int32_t WithExchange(const wchar_t* printer, int32_t onRedirectionFailure, int32_t onBusy, Work work) {
  ClientState& client = Client();
  std::lock_guard<std::mutex> lock(client.lock);
  if (LoadRedirectionForPrinter(printer) < 0) return onRedirectionFailure;
  int32_t result = onBusy;
  {
    PrinterLock printerLock(printer);
    if (printerLock.held()) {
      SessionStarter starter;
      RegistryExchange exchange(printer, starter, QueryWait());
      result = work(exchange, client.pending);
    }
  }
  UnloadRedirection();
  return result;
}

uint8_t* GlobalBlock(size_t bytes) {
  return static_cast<uint8_t*>(::GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, bytes));
}

int32_t StatusRead(const wchar_t* printer, uint8_t** reply, uint8_t* genuine, uint32_t level) {
  if (!printer) {
    if (reply) *reply = nullptr;
    return 0;
  }
  if (!reply) return 0;
  return common::GuardExport(
      [&]() {
        return WithExchange(printer, 0, 0, [&](Exchange& exchange, PendingCall& pending) {
          return RunStatusQuery(exchange, pending, level, &GlobalBlock, reply, genuine);
        });
      },
      common::SameFailureCode(0));
}

int32_t InfoRead(const wchar_t* printer, int function, uint32_t level, uint32_t* supportLevel, void* data,
                 uint32_t* dataBytes) {
  if (!printer) return pellark::kResultEmptyPrinter;
  return common::GuardExport(
      [&]() {
        return WithExchange(printer, pellark::kResultRedirection, pellark::kResultException,
                            [&](Exchange& exchange, PendingCall& pending) {
                              return RunInfoQuery(exchange, pending, reinterpret_cast<const char16_t*>(printer),
                                                  function, level, supportLevel, data, dataBytes);
                            });
      },
      common::SameFailureCode<int>(pellark::kResultException));
}

}  // namespace
}  // namespace ferrox

using ferrox::InfoRead;
using ferrox::StatusRead;

extern "C" {

int32_t PrGetPrinterStatus(const wchar_t* printer, uint8_t** reply) { return StatusRead(printer, reply, nullptr, 1); }

int32_t PrGetPrinterStatus2(const wchar_t* printer, uint8_t** reply, uint8_t* genuine) {
  return StatusRead(printer, reply, genuine, genuine ? 2 : 1);
}

void PrReleasePrinterStatus(uint8_t* reply) {
  if (reply) ::GlobalFree(reply);
}

int32_t PrGetRkvSpec(const wchar_t* printer, uint32_t level, uint32_t* supportLevel, void* data, uint32_t* dataBytes) {
  return InfoRead(printer, ferrox::kPicRkvSpec, level, supportLevel, data, dataBytes);
}

int32_t PrGetStaticInkInfo(const wchar_t* printer, uint32_t level, uint32_t* supportLevel, void* data,
                           uint32_t* dataBytes) {
  return InfoRead(printer, ferrox::kPicStaticInkInfo, level, supportLevel, data, dataBytes);
}

int32_t PrGetInkStatus(const wchar_t* printer, uint32_t level, uint32_t* supportLevel, void* data,
                       uint32_t* dataBytes) {
  return InfoRead(printer, ferrox::kPicInkStatus, level, supportLevel, data, dataBytes);
}

int32_t PrGetInkStatusEx(const wchar_t* printer, uint32_t level, uint32_t* supportLevel, void* data,
                         uint32_t* dataBytes) {
  return InfoRead(printer, ferrox::kPicInkStatusEx, level, supportLevel, data, dataBytes);
}

int32_t PrGetRkvMonitorTimer(const wchar_t* printer, uint32_t* monitor, uint32_t* timer) {
  if (!printer) return pellark::kResultEmptyPrinter;
  return common::GuardExport(
      [&]() {
        return ferrox::WithExchange(printer, pellark::kResultRedirection, pellark::kResultException,
                                    [&](ferrox::Exchange& exchange, ferrox::PendingCall& pending) {
                                      return ferrox::RunMonitorTimerQuery(
                                          exchange, pending, reinterpret_cast<const char16_t*>(printer), monitor,
                                          timer);
                                    });
      },
      common::SameFailureCode<int>(pellark::kResultException));
}

int32_t PrGetInkName(const wchar_t* printer, uint32_t colorCode, wchar_t* name, uint32_t* nameChars) {
  if (!printer) return pellark::kResultEmptyPrinter;
  return common::GuardExport(
      [&]() {
        return ferrox::WithExchange(printer, pellark::kResultRedirection, pellark::kResultException,
                                    [&](ferrox::Exchange& exchange, ferrox::PendingCall& pending) {
                                      return ferrox::RunInkNameQuery(
                                          exchange, pending, reinterpret_cast<const char16_t*>(printer), colorCode,
                                          reinterpret_cast<char16_t*>(name), nameChars);
                                    });
      },
      common::SameFailureCode<int>(pellark::kResultException));
}

}  // extern "C"
