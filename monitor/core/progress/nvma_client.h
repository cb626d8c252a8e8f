// One set of progress-interface operations over two outside components: the
// progress-meter library, loaded into this process and called by ordinal,
// or the progress-meter service, called over RPC for a printer connection
// whose print server despools EMF jobs itself. Every failure, including an
// exception raised inside a call, answers 0. A client belongs to one thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "common/win32/unique_handle.h"

namespace pellark {

class NvmaRpcConnection;

class CNvmaClient {
 public:
  enum Mode : int { kNotLoaded = -1, kLocal = 0, kRpc = 1 };

  CNvmaClient();
  ~CNvmaClient();
  CNvmaClient(const CNvmaClient&) = delete;
  CNvmaClient& operator=(const CNvmaClient&) = delete;

  // Non-zero on success. `service`: the endpoint name; null or empty takes
  // the default.
  uint32_t NVMA_Load(const std::wstring& library, const std::wstring& printer, uint32_t firstJobId,
                     const wchar_t* service);
  // `loaded`: the answer of NVMA_Load.
  uint32_t NVMA_Free(uint32_t loaded);
  // `data`/`size`: the first registered Windows job id (4 bytes).
  uint32_t NVMA_Open(const std::wstring& printer, const std::wstring& port, uint32_t level, const void* data,
                     uint32_t size);
  uint32_t NVMA_Close(uint32_t handle);
  uint32_t NVMA_Test(uint32_t handle);
  uint32_t NVMA_GetCurrentJob(uint32_t handle);
  uint32_t NVMA_TestJob(uint32_t handle, uint32_t job);
  uint32_t NVMA_SetJobInfo(uint32_t handle, uint32_t job, uint32_t id, const void* data);
  // `*sizeOut` never exceeds `size`, whatever the other side reports.
  uint32_t NVMA_GetJobInfo(uint32_t handle, uint32_t job, uint32_t id, void* buffer, uint32_t size,
                           uint32_t* sizeOut);
  uint32_t NVMA_StartProgress(uint32_t handle, uint32_t job);
  uint32_t NVMA_EndProgress(uint32_t handle, uint32_t job);

  // Makes the RPC binding to `server`'s endpoint; 1 on success (the error
  // code stays in GetLastError otherwise).
  int Bind(const std::wstring& server, const std::wstring& endpointName);
  // The binding as a string binding (for checks); empty without one.
  std::wstring BindingString() const;

  int mode() const { return mode_; }

 private:
  FARPROC Entry(WORD ordinal) const;
  uint32_t LoadLocal(const std::wstring& library);
  uint32_t LoadRpc(const std::wstring& library, const std::wstring& printer, const wchar_t* service);
  bool RpcChosen(const std::wstring& printer, uint32_t firstJobId) const;

  std::unique_ptr<NvmaRpcConnection> rpc_;  // binding and context handle
  uint32_t openHandle_ = 0;                 // open interface handle, closed at destruction
  common::UniqueModule module_;             // local library
  uint32_t rpcLoaded_ = 0;                  // the service's answer to Load
  int mode_ = kNotLoaded;
};

}  // namespace pellark
