// The progress-meter service over RPC: one binding handle and the context
// handle its Load procedure hands out. Every procedure runs inside the
// structured-exception guard, so a failed call (the RPC runtime raises its
// failures) answers 0.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace pellark {

class NvmaRpcConnection {
 public:
  NvmaRpcConnection() = default;
  ~NvmaRpcConnection();
  NvmaRpcConnection(const NvmaRpcConnection&) = delete;
  NvmaRpcConnection& operator=(const NvmaRpcConnection&) = delete;

  // 1 when the binding was made (replacing any earlier one); else 0, with
  // the error code in GetLastError.
  int Bind(const std::wstring& server, const std::wstring& endpointName);
  std::wstring BindingString() const;
  bool HasContext() const { return context_ != nullptr; }

  // The procedures, by the operation they serve.
  uint32_t Load(const std::wstring& printer, const std::wstring& library);
  uint32_t Free();
  uint32_t Open(const std::wstring& printer, const std::wstring& port, uint32_t level, const void* data,
                uint32_t size);
  uint32_t Close();
  uint32_t Test();
  uint32_t GetCurrentJob();
  uint32_t TestJob(uint32_t job);
  uint32_t SetJobInfo(uint32_t job, uint32_t id, const void* data, uint32_t size);
  uint32_t GetJobInfo(uint32_t job, uint32_t id, void* buffer, uint32_t size, uint32_t* sizeOut);
  uint32_t StartProgress(uint32_t job);
  uint32_t EndProgress(uint32_t job);

 private:
  void FreeBinding();

  void* binding_ = nullptr;  // RPC_BINDING_HANDLE
  void* context_ = nullptr;  // the service's context handle
};

}  // namespace pellark
