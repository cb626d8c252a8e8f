// Stand-in for the progress-meter service: serves the scripted queue of
// testing/doubles/kelvor10 (scenario named by KELVOR10_SCENARIO) over RPC on
// "ncalrpc" and registers with the endpoint mapper, since the client's local
// binding names no endpoint.
//
//   progress_service <ready event> <stop event>
// sets the ready event once it listens and ends when the stop event is set.
#include <windows.h>
#include <rpc.h>

#include <memory>
#include <string>

#include "testing/doubles/kelvor10/progress_engine.h"
#include "testing/doubles/support/standin_log.h"
#include "nvma_service.h"  // generated from monitor/core/progress/nvma_service.idl

// The RPC runtime and the generated stubs need the program to supply this pair for their buffers.
// Both must use the same heap, because a block taken here is given back through MIDL_user_free.
extern "C" void* __RPC_USER MIDL_user_allocate(size_t size) { return ::HeapAlloc(::GetProcessHeap(), 0, size); }
extern "C" void __RPC_USER MIDL_user_free(void* p) { ::HeapFree(::GetProcessHeap(), 0, p); }

namespace {

// Borrowed from the unique_ptr in wmain and shared by all clients. Serve uses it without a null
// check, so it is set before listening starts.
doubles::ProgressEngine* engine = nullptr;
// The one context this service hands out.
int contextMarker = 0;

// Brackets one engine call with Enter and Leave under the same name and passes the engine's result
// back unchanged.
template <typename F>
unsigned int Serve(const char* name, F&& call) {
  engine->Enter(name);
  const unsigned int result = call(*engine);
  engine->Leave(name);
  return result;
}

}  // namespace

// RPC identifies a procedure by its position in the interface, so unused ones still need a body.
// They answer 0 without touching the engine.
unsigned int NvmaRpcUnused0(handle_t) { return 0; }

// Every client gets the same marker address. It only has to be non-null for the runtime to keep a
// context handle; no call reads it.
unsigned int NvmaRpcLoad(handle_t, NVMA_CONTEXT* context, const wchar_t* printer, const wchar_t* libraryName) {
  doubles::StandinLog("Load printer=%s library=%s", doubles::LogText(printer).c_str(),
                      doubles::LogText(libraryName).c_str());
  *context = &contextMarker;
  return 1;
}

// A null context on return tells the runtime that the handle is closed, so no rundown follows for
// it.
unsigned int NvmaRpcFree(NVMA_CONTEXT* context) {
  doubles::StandinLog("Free");
  *context = nullptr;
  return 1;
}

unsigned int NvmaRpcUnused3(NVMA_CONTEXT) { return 0; }
unsigned int NvmaRpcUnused4(NVMA_CONTEXT) { return 0; }
unsigned int NvmaRpcUnused5(NVMA_CONTEXT) { return 0; }

unsigned int NvmaRpcOpen(NVMA_CONTEXT, const wchar_t* printer, const wchar_t* port, unsigned int level,
                         unsigned int size, const unsigned char* data) {
  return Serve("Open", [&](doubles::ProgressEngine& e) {
    return e.Open(doubles::LogText(printer), doubles::LogText(port), level, data, size);
  });
}

// The engine gets a constant 0 first, here and in the calls below, so the client's context selects
// nothing.
unsigned int NvmaRpcClose(NVMA_CONTEXT) {
  return Serve("Close", [](doubles::ProgressEngine& e) { return e.Close(0); });
}

unsigned int NvmaRpcTest(NVMA_CONTEXT) {
  return Serve("Test", [](doubles::ProgressEngine& e) { return e.Test(0); });
}

unsigned int NvmaRpcUnused9(NVMA_CONTEXT) { return 0; }
unsigned int NvmaRpcUnused10(NVMA_CONTEXT) { return 0; }

unsigned int NvmaRpcGetCurrentJob(NVMA_CONTEXT) {
  return Serve("GetCurrentJob", [](doubles::ProgressEngine& e) { return e.GetCurrentJob(0); });
}

unsigned int NvmaRpcTestJob(NVMA_CONTEXT, unsigned int job) {
  return Serve("TestJob", [&](doubles::ProgressEngine& e) { return e.TestJob(0, job); });
}

unsigned int NvmaRpcSetJobInfo(NVMA_CONTEXT, unsigned int job, unsigned int id, unsigned int size,
                               const unsigned char* data) {
  return Serve("SetJobInfo", [&](doubles::ProgressEngine& e) { return e.SetJobInfo(0, job, id, data, size); });
}

unsigned int NvmaRpcUnused14(NVMA_CONTEXT) { return 0; }

unsigned int NvmaRpcGetJobInfo(NVMA_CONTEXT, unsigned int job, unsigned int id, unsigned int size,
                               unsigned char* buffer, unsigned int* sizeOut) {
  return Serve("GetJobInfo", [&](doubles::ProgressEngine& e) {
    // Starts at 0 so the client gets a defined size even if the engine leaves it untouched; it is
    // copied out whatever the result.
    uint32_t reported = 0;
    const uint32_t result = e.GetJobInfo(0, job, id, buffer, size, &reported);
    *sizeOut = reported;
    return result;
  });
}

unsigned int NvmaRpcStartProgress(NVMA_CONTEXT, unsigned int job) {
  return Serve("StartProgress", [&](doubles::ProgressEngine& e) { return e.StartProgress(0, job); });
}

unsigned int NvmaRpcEndProgress(NVMA_CONTEXT, unsigned int job) {
  return Serve("EndProgress", [&](doubles::ProgressEngine& e) { return e.EndProgress(0, job); });
}

// The runtime calls this when a client vanishes without Free. The marker is static, so nothing
// needs releasing.
void __RPC_USER NVMA_CONTEXT_rundown(NVMA_CONTEXT) {}

// Exit codes 2 to 7 tell which startup step failed.
int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  auto served = std::make_unique<doubles::ProgressEngine>(doubles::ScenarioFromEnvironment());
  engine = served.get();
  // A writable array, since RPC_WSTR is not a pointer to const.
  wchar_t protocol[] = L"ncalrpc";
  if (::RpcServerUseProtseqW(reinterpret_cast<RPC_WSTR>(protocol), RPC_C_PROTSEQ_MAX_REQS_DEFAULT, nullptr) !=
      RPC_S_OK) {
    return 3;
  }
  if (::RpcServerRegisterIf(nvma_service_v1_0_s_ifspec, nullptr, nullptr) != RPC_S_OK) return 4;
  // The runtime chose the endpoint, so the bindings must be asked for before the mapper can
  // publish them.
  RPC_BINDING_VECTOR* bindings = nullptr;
  if (::RpcServerInqBindings(&bindings) != RPC_S_OK) return 5;
  wchar_t annotation[] = L"progress service stand-in";
  const RPC_STATUS registered =
      ::RpcEpRegisterW(nvma_service_v1_0_s_ifspec, bindings, nullptr, reinterpret_cast<RPC_WSTR>(annotation));
  doubles::StandinLog("service endpoint mapper registration -> %ld", static_cast<long>(registered));
  if (registered != RPC_S_OK) return 6;
  // TRUE makes this return at once; calls then run on RPC threads while this thread waits for the
  // stop event.
  if (::RpcServerListen(1, RPC_C_LISTEN_MAX_CALLS_DEFAULT, TRUE) != RPC_S_OK) return 7;

  // Both events must already exist, since opening does not create them. Without a stop event the
  // service shuts down straight away.
  HANDLE ready = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[1]);
  HANDLE stop = ::OpenEventW(SYNCHRONIZE, FALSE, argv[2]);
  if (ready) ::SetEvent(ready);
  if (stop) ::WaitForSingleObject(stop, INFINITE);

  ::RpcEpUnregister(nvma_service_v1_0_s_ifspec, bindings, nullptr);
  ::RpcBindingVectorFree(&bindings);
  ::RpcMgmtStopServerListening(nullptr);
  ::RpcServerUnregisterIf(nullptr, nullptr, FALSE);
  if (ready) ::CloseHandle(ready);
  if (stop) ::CloseHandle(stop);
  engine = nullptr;
  return 0;
}
