/*
 * Routes each progress operation either to a library loaded into this process and called by
 * ordinal, or to an RPC connection, by the mode that NVMA_Load settled. Loading comes first: until
 * then Entry finds no procedure and the operations answer 0. NVMA_Open remembers its handle, so
 * NVMA_Free and the destructor can close it while the library or the RPC context is still there.
 * In RPC mode the handle arguments are not passed on, since the connection works on its one
 * context. After NVMA_Free the client can load again, by either way.
 */
#include "monitor/core/progress/nvma_client.h"

#include <winspool.h>

#include <algorithm>
#include <cwchar>
#include <vector>

#include "common/library_path.h"
#include "monitor/core/bidi/seh_guard.h"
#include "monitor/core/datafile/os_version.h"
#include "monitor/core/install/printer_info.h"
#include "monitor/core/progress/kelvor_types.h"
#include "monitor/core/progress/nvma_rpc.h"
#include "monitor/core/progress/nvma_rules.h"
#include "monitor/core/progress/progress_platform.h"
#include "monitor/core/spooler/printer_open.h"

namespace pellark {
namespace {

// The folder of the running program, without its last backslash; empty
// when it cannot be had or the path has no backslash.
std::wstring ProgramFolder() {
  std::vector<wchar_t> path(MAX_PATH);
  // A path that does not fit comes back cut, with n equal to the buffer size, so the buffer
  // doubles and the call repeats: 260, 520 and on to 33280 characters. That is the last try, being
  // past the 32768 limit below; a path still cut there gives an empty folder.
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return std::wstring();
    if (n < path.size()) {
      const std::wstring full(path.data(), n);
      const size_t slash = full.rfind(L'\\');
      return slash == std::wstring::npos ? std::wstring() : full.substr(0, slash);
    }
    if (path.size() >= 32768) return std::wstring();
    path.resize(path.size() * 2);
  }
}

// "EMFDespoolingSetting" of the printer: whether it holds a first 32-bit
// word, and that word.
bool EmfDespoolingSetting(const std::wstring& printer, uint32_t& word) {
  UniquePrinter handle = OpenPrinterHandle(printer, PrinterAccess::kUse);
  if (!handle) return false;
  // The first call passes no buffer and only learns the size in `needed`. The second reads the
  // value, and the size is checked again because the value may have changed between the two calls.
  DWORD type = 0;
  DWORD needed = 0;
  wchar_t name[] = L"EMFDespoolingSetting";
  ::GetPrinterDataW(handle.get(), name, &type, nullptr, 0, &needed);
  if (needed < sizeof(uint32_t)) return false;
  std::vector<BYTE> data(needed);
  if (::GetPrinterDataW(handle.get(), name, &type, data.data(), needed, &needed) != ERROR_SUCCESS ||
      needed < sizeof(uint32_t)) {
    return false;
  }
  // Put together low byte first, whatever the alignment of the data: bytes 01 02 00 00 give
  // 0x0201, that is 513.
  word = static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 | static_cast<uint32_t>(data[2]) << 16 |
         static_cast<uint32_t>(data[3]) << 24;
  return true;
}

// Calls `f` guarded; 0 when an exception left it.
template <typename F>
uint32_t Guarded(F&& f) {
  uint32_t result = 0;
  if (!RunGuarded([&] { result = f(); })) return 0;
  return result;
}

}  // namespace

CNvmaClient::CNvmaClient() = default;

CNvmaClient::~CNvmaClient() {
  // The close goes through the library's own entry or the RPC context, so it has to come before
  // either is let go.
  if (openHandle_ != 0) NVMA_Close(openHandle_);
  if (mode_ == kLocal) {
    module_.reset();
  } else if (mode_ == kRpc && rpc_) {
    if (rpc_->HasContext()) rpc_->Free();
  }
  rpc_.reset();
}

bool CNvmaClient::RpcChosen(const std::wstring& printer, uint32_t firstJobId) const {
  NvmaTransportFacts facts;
  const OsVersion version = QueryOsVersion();
  facts.ntPlatform = version.valid && version.platformId == kPlatformNt;
  facts.osMajorVersion = version.major;
  facts.printerName = printer;
  // Only a printer connection needs the spooler's answers.
  if (!facts.ntPlatform || PrinterServerPart(printer).empty()) return false;
  facts.firstJobDatatype = SpoolerJobsSeam().Active().JobDatatype(printer, firstJobId);
  facts.emfDespoolingValuePresent = EmfDespoolingSetting(printer, facts.emfDespoolingFirstWord);
  return ChooseNvmaRpc(facts);
}

uint32_t CNvmaClient::NVMA_Load(const std::wstring& library, const std::wstring& printer, uint32_t firstJobId,
                                const wchar_t* service) {
  // One load at a time: a second call without NVMA_Free answers 0 and leaves the first in place.
  if (mode_ != kNotLoaded) return 0;
  if (RpcChosen(printer, firstJobId)) return LoadRpc(library, printer, service);
  return LoadLocal(library);
}

uint32_t CNvmaClient::LoadLocal(const std::wstring& library) {
  // The library sits beside the program; never a search by bare name.
  const std::wstring folder = common::IsFullLibraryPath(library) ? std::wstring() : ProgramFolder();
  std::wstring path;
  if (!common::BuildLibraryPath(library, folder, path)) return 0;
  // With a full path, this flag makes the loader look for the library's own dependencies in the
  // library's folder.
  module_.reset(::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  if (!module_) return 0;
  mode_ = kLocal;
  // The answer only says the library is there; it is never a pointer used.
  return 1;
}

uint32_t CNvmaClient::LoadRpc(const std::wstring& library, const std::wstring& printer, const wchar_t* service) {
  const std::wstring endpoint = service && service[0] ? std::wstring(service) : std::wstring(kDefaultNvmaEndpoint);
  // A failed Bind leaves an rpc_ object without a binding. mode_ stays kNotLoaded, so the
  // operations do not touch it, and the next attempt reuses it.
  if (!Bind(PrinterServerPart(printer), endpoint)) return 0;
  const uint32_t loaded = rpc_->Load(printer, library);
  if (loaded == 0) {
    rpc_.reset();
    return 0;
  }
  rpcLoaded_ = loaded;
  mode_ = kRpc;
  return loaded;
}

int CNvmaClient::Bind(const std::wstring& server, const std::wstring& endpointName) {
  if (!rpc_) rpc_ = std::make_unique<NvmaRpcConnection>();
  return rpc_->Bind(server, endpointName);
}

std::wstring CNvmaClient::BindingString() const { return rpc_ ? rpc_->BindingString() : std::wstring(); }

uint32_t CNvmaClient::NVMA_Free(uint32_t loaded) {
  (void)loaded;
  uint32_t result = 0;
  if (mode_ == kLocal) {
    if (openHandle_ != 0) NVMA_Close(openHandle_);
    result = module_.get() && ::FreeLibrary(module_.release()) ? 1 : 0;
  } else if (mode_ == kRpc && rpc_) {
    if (openHandle_ != 0) NVMA_Close(openHandle_);
    result = rpc_->Free();
    // Only the answer 1 drops the connection here. Otherwise rpc_ stays, but mode_ goes to
    // kNotLoaded all the same, and a later Bind replaces the binding.
    if (result == 1) rpc_.reset();
    rpcLoaded_ = 0;
  }
  mode_ = kNotLoaded;
  return result;
}

FARPROC CNvmaClient::Entry(WORD ordinal) const {
  if (mode_ != kLocal || !module_) return nullptr;
  // The ordinal travels in the low word of the name pointer, which is how GetProcAddress tells it
  // from a string.
  return ::GetProcAddress(module_.get(), MAKEINTRESOURCEA(ordinal));
}

uint32_t CNvmaClient::NVMA_Open(const std::wstring& printer, const std::wstring& port, uint32_t level,
                                const void* data, uint32_t size) {
  uint32_t handle = 0;
  if (mode_ == kRpc) {
    // The service gets the name without its server, "P1" for "\\srv\P1", while NVMA_Load passed
    // the full name.
    handle = rpc_->Open(PrinterWithoutServer(printer), port, level, data, size);
  } else if (auto open = reinterpret_cast<NvmaOpenProc>(Entry(kOrdinalNvmaOpen))) {
    handle = Guarded([&] { return open(printer.c_str(), port.c_str(), level, data); });
  }
  // Just the latest successful open is remembered; a failed one keeps the earlier handle for the
  // cleanup.
  if (handle != 0) openHandle_ = handle;
  return handle;
}

uint32_t CNvmaClient::NVMA_Close(uint32_t handle) {
  uint32_t result = 0;
  if (mode_ == kRpc) {
    result = rpc_->Close();
  } else if (auto close = reinterpret_cast<NvmaHandleProc>(Entry(kOrdinalNvmaClose))) {
    result = Guarded([&] { return close(handle); });
  }
  // Closed or not, the handle is not closed a second time.
  if (handle == openHandle_) openHandle_ = 0;
  return result;
}

uint32_t CNvmaClient::NVMA_Test(uint32_t handle) {
  if (mode_ == kRpc) return rpc_->Test();
  auto test = reinterpret_cast<NvmaHandleProc>(Entry(kOrdinalNvmaTest));
  return test ? Guarded([&] { return test(handle); }) : 0;
}

uint32_t CNvmaClient::NVMA_GetCurrentJob(uint32_t handle) {
  if (mode_ == kRpc) return rpc_->GetCurrentJob();
  auto current = reinterpret_cast<NvmaHandleProc>(Entry(kOrdinalNvmaGetCurrentJob));
  return current ? Guarded([&] { return current(handle); }) : 0;
}

uint32_t CNvmaClient::NVMA_TestJob(uint32_t handle, uint32_t job) {
  if (mode_ == kRpc) return rpc_->TestJob(job);
  auto testJob = reinterpret_cast<NvmaJobProc>(Entry(kOrdinalNvmaTestJob));
  return testJob ? Guarded([&] { return testJob(handle, job); }) : 0;
}

uint32_t CNvmaClient::NVMA_SetJobInfo(uint32_t handle, uint32_t job, uint32_t id, const void* data) {
  if (mode_ == kRpc) {
    size_t textChars = 0;
    // Over RPC the byte count must go along, so the text of ids 0 and 1 is measured and has to be
    // null-terminated: "abc" has 3 characters and goes as 8 bytes. Null data gives size 0, for
    // which the connection sends its placeholder.
    if ((id == 0 || id == 1) && data) textChars = std::wcslen(static_cast<const wchar_t*>(data));
    return rpc_->SetJobInfo(job, id, data, data ? NvmaSetJobInfoSize(id, textChars) : 0);
  }
  auto set = reinterpret_cast<NvmaSetJobInfoProc>(Entry(kOrdinalNvmaSetJobInfo));
  return set ? Guarded([&] { return set(handle, job, id, data); }) : 0;
}

uint32_t CNvmaClient::NVMA_GetJobInfo(uint32_t handle, uint32_t job, uint32_t id, void* buffer, uint32_t size,
                                     uint32_t* sizeOut) {
  uint32_t reported = 0;
  uint32_t result = 0;
  if (mode_ == kRpc) {
    result = rpc_->GetJobInfo(job, id, buffer, size, &reported);
  } else if (auto get = reinterpret_cast<NvmaGetJobInfoProc>(Entry(kOrdinalNvmaGetJobInfo))) {
    result = Guarded([&] { return get(handle, job, id, buffer, size, &reported); });
  }
  // With a 100-byte buffer and a reported 600 the caller is told 100; when no call was made, it is
  // told 0.
  if (sizeOut) *sizeOut = std::min(reported, size);
  return result;
}

uint32_t CNvmaClient::NVMA_StartProgress(uint32_t handle, uint32_t job) {
  if (mode_ == kRpc) return rpc_->StartProgress(job);
  auto start = reinterpret_cast<NvmaJobProc>(Entry(kOrdinalNvmaStartProgress));
  return start ? Guarded([&] { return start(handle, job); }) : 0;
}

uint32_t CNvmaClient::NVMA_EndProgress(uint32_t handle, uint32_t job) {
  if (mode_ == kRpc) return rpc_->EndProgress(job);
  auto end = reinterpret_cast<NvmaJobProc>(Entry(kOrdinalNvmaEndProgress));
  return end ? Guarded([&] { return end(handle, job); }) : 0;
}

}  // namespace pellark
