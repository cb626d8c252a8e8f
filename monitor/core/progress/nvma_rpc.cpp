/*
 * Carries the progress operations to the service through generated RPC stubs, turning raised
 * failures into the answer 0. Bind has to succeed before Load, which uses the binding to obtain
 * the context that the later procedures need; without a context they answer 0 and make no call.
 * Free gives the context back, and only its success also drops the binding. Open and the job-info
 * calls put a fixed placeholder size in place of an empty buffer.
 */
#include "monitor/core/progress/nvma_rpc.h"

#include <rpc.h>

#include <algorithm>
#include <vector>

#include "monitor/core/bidi/seh_guard.h"
#include "monitor/core/progress/nvma_rules.h"
#include "nvma_service.h"  // generated from nvma_service.idl

// The RPC runtime allocates [out] data of the interface through these.
extern "C" void* __RPC_USER MIDL_user_allocate(size_t size) { return ::HeapAlloc(::GetProcessHeap(), 0, size); }
// Must give back to the same heap that MIDL_user_allocate takes from, as the runtime pairs the
// two.
extern "C" void __RPC_USER MIDL_user_free(void* p) { ::HeapFree(::GetProcessHeap(), 0, p); }

namespace pellark {
namespace {

// The RPC runtime reports failures by raising them; every call runs guarded
// and a raised failure answers 0.
template <typename F>
uint32_t GuardedCall(F&& f) {
  uint32_t result = 0;
  if (!RunGuarded([&] { result = f(); })) return 0;
  return result;
}

const unsigned char* DummyData() { return reinterpret_cast<const unsigned char*>(kNvmaDummyData); }

// Empty on failure, and PlanNvmaBinding then matches only an empty server against it, which it
// takes as local anyway. On success `size` comes back without the terminator.
std::wstring ComputerName() {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
  if (!::GetComputerNameW(name, &size)) return std::wstring();
  return std::wstring(name, size);
}

// Null stands for a part left out of the string binding, as the address and endpoint are for a
// local one. The pointer holds only while `text` lives unchanged.
wchar_t* Mutable(std::wstring& text) { return text.empty() ? nullptr : &text[0]; }

}  // namespace

NvmaRpcConnection::~NvmaRpcConnection() {
  if (context_) {
    // The service keeps nothing for a context whose client is gone.
    RpcSsDestroyClientContext(&context_);
  }
  FreeBinding();
}

void NvmaRpcConnection::FreeBinding() {
  if (!binding_) return;
  // RpcBindingFree clears the handle it is given, here the copy, so the member is cleared
  // separately.
  RPC_BINDING_HANDLE binding = binding_;
  ::RpcBindingFree(&binding);
  binding_ = nullptr;
}

int NvmaRpcConnection::Bind(const std::wstring& server, const std::wstring& endpointName) {
  // The earlier binding goes first, so after a failed Bind there is none at all. The context is
  // left alone.
  FreeBinding();
  const NvmaBindingPlan plan = PlanNvmaBinding(server, endpointName, ComputerName());
  if (plan.refused) {
    ::SetLastError(RPC_S_INVALID_NET_ADDR);
    return 0;
  }
  // Copies, because the compose call takes non-const strings.
  std::wstring protocol = plan.protocolSequence;
  std::wstring address = plan.networkAddress;
  std::wstring endpoint = plan.endpoint;
  RPC_WSTR text = nullptr;
  RPC_STATUS status = ::RpcStringBindingComposeW(nullptr, reinterpret_cast<RPC_WSTR>(Mutable(protocol)),
                                                 reinterpret_cast<RPC_WSTR>(Mutable(address)),
                                                 reinterpret_cast<RPC_WSTR>(Mutable(endpoint)), nullptr, &text);
  if (status != RPC_S_OK) {
    ::SetLastError(status);
    return 0;
  }
  RPC_BINDING_HANDLE binding = nullptr;
  status = ::RpcBindingFromStringBindingW(text, &binding);
  ::RpcStringFreeW(&text);
  if (status != RPC_S_OK) {
    ::SetLastError(status);
    return 0;
  }
  binding_ = binding;
  return 1;
}

std::wstring NvmaRpcConnection::BindingString() const {
  if (!binding_) return std::wstring();
  RPC_WSTR text = nullptr;
  if (::RpcBindingToStringBindingW(binding_, &text) != RPC_S_OK || !text) return std::wstring();
  std::wstring result(reinterpret_cast<wchar_t*>(text));
  ::RpcStringFreeW(&text);
  return result;
}

uint32_t NvmaRpcConnection::Load(const std::wstring& printer, const std::wstring& library) {
  if (!binding_) return 0;
  // Kept in a local until the call proves good: both a non-zero answer and a context are needed
  // before context_ is set.
  NVMA_CONTEXT context = nullptr;
  const uint32_t result =
      GuardedCall([&] { return NvmaRpcLoad(binding_, &context, printer.c_str(), library.c_str()); });
  if (result == 0 || !context) return 0;
  context_ = context;
  return result;
}

uint32_t NvmaRpcConnection::Free() {
  if (!context_) return 0;
  NVMA_CONTEXT context = context_;
  const uint32_t result = GuardedCall([&] { return NvmaRpcFree(&context); });
  // Either way context_ ends null, so HasContext turns false and the destructor has no context to
  // end. After a failure the binding stays until the next Bind or destruction.
  if (result == 1) {
    context_ = nullptr;
    FreeBinding();
  } else {
    // A service that failed the call or is gone keeps no context for us.
    RpcSsDestroyClientContext(&context_);
  }
  return result;
}

uint32_t NvmaRpcConnection::Open(const std::wstring& printer, const std::wstring& port, uint32_t level,
                                 const void* data, uint32_t size) {
  if (!context_) return 0;
  // Without data the 15 placeholder bytes go out with their own size, never a zero length or a
  // null pointer.
  const bool dummy = size == 0 || !data;
  const unsigned char* bytes = dummy ? DummyData() : static_cast<const unsigned char*>(data);
  const uint32_t sent = dummy ? kNvmaDummyDataSize : size;
  return GuardedCall([&] { return NvmaRpcOpen(context_, printer.c_str(), port.c_str(), level, sent, bytes); });
}

uint32_t NvmaRpcConnection::Close() {
  return context_ ? GuardedCall([&] { return NvmaRpcClose(context_); }) : 0;
}

uint32_t NvmaRpcConnection::Test() {
  return context_ ? GuardedCall([&] { return NvmaRpcTest(context_); }) : 0;
}

uint32_t NvmaRpcConnection::GetCurrentJob() {
  return context_ ? GuardedCall([&] { return NvmaRpcGetCurrentJob(context_); }) : 0;
}

uint32_t NvmaRpcConnection::TestJob(uint32_t job) {
  return context_ ? GuardedCall([&] { return NvmaRpcTestJob(context_, job); }) : 0;
}

uint32_t NvmaRpcConnection::SetJobInfo(uint32_t job, uint32_t id, const void* data, uint32_t size) {
  if (!context_) return 0;
  // This also covers an id of unknown size, since NVMA_SetJobInfo passes 0 for it even when there
  // is data.
  const bool dummy = size == 0 || !data;
  const unsigned char* bytes = dummy ? DummyData() : static_cast<const unsigned char*>(data);
  const uint32_t sent = dummy ? kNvmaDummyDataSize : size;
  return GuardedCall([&] { return NvmaRpcSetJobInfo(context_, job, id, sent, bytes); });
}

uint32_t NvmaRpcConnection::GetJobInfo(uint32_t job, uint32_t id, void* buffer, uint32_t size, uint32_t* sizeOut) {
  if (sizeOut) *sizeOut = 0;
  if (!context_) return 0;
  // The reply lands in a buffer of its own: a call without room still
  // carries the placeholder's size, and a failed call leaves the caller's
  // bytes as they were.
  const bool dummy = size == 0 || !buffer;
  const uint32_t asked = dummy ? kNvmaDummyDataSize : size;
  std::vector<unsigned char> reply(asked);
  unsigned int reported = 0;
  const uint32_t result =
      GuardedCall([&] { return NvmaRpcGetJobInfo(context_, job, id, asked, reply.data(), &reported); });
  if (result == 0) return 0;
  // For size 100, a reported 40 copies 40 bytes and a reported 250 copies 100. A placeholder call
  // copies nothing and tells 0, though its answer still goes back.
  const uint32_t kept = dummy ? 0 : std::min<uint32_t>(reported, size);
  if (kept) std::copy(reply.begin(), reply.begin() + kept, static_cast<unsigned char*>(buffer));
  if (sizeOut) *sizeOut = kept;
  return result;
}

uint32_t NvmaRpcConnection::StartProgress(uint32_t job) {
  return context_ ? GuardedCall([&] { return NvmaRpcStartProgress(context_, job); }) : 0;
}

uint32_t NvmaRpcConnection::EndProgress(uint32_t job) {
  return context_ ? GuardedCall([&] { return NvmaRpcEndProgress(context_, job); }) : 0;
}

}  // namespace pellark
