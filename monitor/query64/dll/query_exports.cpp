// The nine query exports. Each runs under one process-wide lock (the
// redirection binding and the pending call are the process's), and its query
// under a named mutex of the printer, since processes share the printer's
// reply key and a status read deletes it.
#include <windows.h>

#include <mutex>
#include <string>

#include "common/export_guard.h"
#include "common/win32/named_mutex_lock.h"
#include "monitor/core/api/pellark_api.h"
#include "monitor/core/names/kernel_object_name.h"
#include "monitor/query64/api/ferrox_api.h"
#include "monitor/query64/bridge/session_start.h"
#include "monitor/query64/client/registry_host.h"
#include "monitor/query64/client/tovel_client.h"
#include "monitor/query64/dll/query_client.h"

namespace ferrox {
namespace {

// The test programs shorten the wait through the environment (never
// lengthen it); the query program is otherwise given its full time.
DWORD QueryWait() {
  wchar_t text[16] = {};
  DWORD n = ::GetEnvironmentVariableW(L"FERROX_TEST_QUERY_WAIT_MS", text, 16);
  if (n == 0 || n >= 16) return kQueryWaitMs;
  const unsigned long wait = wcstoul(text, nullptr, 10);
  return wait < kQueryWaitMs ? static_cast<DWORD>(wait) : kQueryWaitMs;
}

// The process's one query client, its host and the lock every export runs
// under (the redirection binding and the pending call are the process's).
struct ClientState {
  std::mutex lock;
  SessionStarter starter;
  RegistryTovelHost host{starter, &QueryWait};
  CTovelClient client{host};
};

// Made at the first call; given back only when the library is unloaded
// (ReleaseQueryClient), not at the process's end, where other threads may
// have stopped inside a call.
ClientState* g_client = nullptr;

ClientState& Client() {
  static ClientState* state = g_client = new ClientState();
  return *state;
}

// Long enough for another process's query of the printer (its program's
// wait and the registry work around it), bounded so that a process that
// never lets go makes the call give no answer instead of hanging.
DWORD PrinterLockWait() { return 2 * QueryWait() + 5000; }

// Binds the redirection for the printer, runs `work` with the client, and
// unbinds; `onRedirectionFailure` when binding failed, `onBusy` when another
// process's query of the printer did not end within the bounded wait.
template <typename Work>
int32_t WithClient(const wchar_t* printer, int32_t onRedirectionFailure, int32_t onBusy, Work work) {
  ClientState& client = Client();
  std::lock_guard<std::mutex> lock(client.lock);
  if (LoadRedirectionForPrinter(printer) < 0) return onRedirectionFailure;
  int32_t result = onBusy;
  {
    common::NamedMutexLock printerLock(pellark::KernelObjectName(kPrinterQueryMutexPrefix, printer), PrinterLockWait());
    if (printerLock.held()) result = work(client.client, std::u16string(reinterpret_cast<const char16_t*>(printer)));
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
        return WithClient(printer, 0, 0, [&](CTovelClient& client, const std::u16string& name) {
          return client.GetPrinterStatusFromTovel(name, level, &GlobalBlock, reply, genuine);
        });
      },
      common::SameFailureCode(0));
}

// An information export: -51 without a printer, -69 when the redirection
// did not bind, -99 when another process's query of the printer held it
// past the bounded wait or a fault ended the call.
template <typename Query>
int32_t InfoRead(const wchar_t* printer, Query query) {
  if (!printer) return pellark::kResultEmptyPrinter;
  return common::GuardExport(
      [&]() { return WithClient(printer, pellark::kResultRedirection, pellark::kResultException, query); },
      common::SameFailureCode<int>(pellark::kResultException));
}

}  // namespace

void ReleaseQueryClient() {
  delete g_client;
  g_client = nullptr;
}

}  // namespace ferrox

using ferrox::CTovelClient;
using ferrox::InfoRead;
using ferrox::StatusRead;

extern "C" {

int32_t PrGetPrinterStatus(const wchar_t* printer, uint8_t** reply) { return StatusRead(printer, reply, nullptr, 1); }

// Level 2 only for this call: a later PrGetPrinterStatus asks level 1 again.
int32_t PrGetPrinterStatus2(const wchar_t* printer, uint8_t** reply, uint8_t* genuine) {
  return StatusRead(printer, reply, genuine, genuine ? 2 : 1);
}

void PrReleasePrinterStatus(uint8_t* reply) {
  if (reply) ::GlobalFree(reply);
}

int32_t PrGetRkvSpec(const wchar_t* printer, uint32_t level, uint32_t* supportLevel, void* data, uint32_t* dataBytes) {
  return InfoRead(printer, [&](CTovelClient& client, const std::u16string& name) {
    return client.GetRkvSpecFromTovel(name, level, supportLevel, data, dataBytes);
  });
}

int32_t PrGetStaticInkInfo(const wchar_t* printer, uint32_t level, uint32_t* supportLevel, void* data,
                           uint32_t* dataBytes) {
  return InfoRead(printer, [&](CTovelClient& client, const std::u16string& name) {
    return client.GetStaticInkInfoFromTovel(name, level, supportLevel, data, dataBytes);
  });
}

int32_t PrGetInkStatus(const wchar_t* printer, uint32_t level, uint32_t* supportLevel, void* data,
                       uint32_t* dataBytes) {
  return InfoRead(printer, [&](CTovelClient& client, const std::u16string& name) {
    return client.GetInkStatusFromTovel(name, level, supportLevel, data, dataBytes);
  });
}

int32_t PrGetInkStatusEx(const wchar_t* printer, uint32_t level, uint32_t* supportLevel, void* data,
                         uint32_t* dataBytes) {
  return InfoRead(printer, [&](CTovelClient& client, const std::u16string& name) {
    return client.GetInkStatusExFromTovel(name, level, supportLevel, data, dataBytes);
  });
}

int32_t PrGetRkvMonitorTimer(const wchar_t* printer, uint32_t* monitor, uint32_t* timer) {
  return InfoRead(printer, [&](CTovelClient& client, const std::u16string& name) {
    return client.GetRkvMonitorTimerFromTovel(name, monitor, timer);
  });
}

int32_t PrGetInkName(const wchar_t* printer, uint32_t colorCode, wchar_t* name, uint32_t* nameChars) {
  return InfoRead(printer, [&](CTovelClient& client, const std::u16string& printerName) {
    return client.GetInkNameFromTovel(printerName, colorCode, reinterpret_cast<char16_t*>(name), nameChars);
  });
}

}  // extern "C"
