/*
 * Holds one loaded copy of the library for all handles and answers printer queries from it. Attach
 * loads, binds and initialises on demand under lifeLock_; when the last handle or reference goes,
 * DestroyLocked forgets the kept answers, releases the library and unloads it. A query copies the
 * entry points under lifeLock_, drops that lock, and works inside its own critical section, asking
 * first for the size and then for the data. DestroyLocked enters those sections while holding
 * lifeLock_, so code inside a section must not take lifeLock_.
 */
#include "monitor/core/bidi/duo_api_base.h"

#include <algorithm>
#include <cstring>

#include "common/win32/library_loader.h"
#include "monitor/core/bidi/ansi_text.h"
#include "monitor/core/bidi/duo_call.h"
#include "monitor/core/trace/trace_log.h"

namespace pellark {
namespace {

// Fallback-only source of a binding whose printer is not known yet.
class SystemDuoLibrarySource : public DuoLibrarySource {
 public:
  std::wstring ConfiguredFile() override { return std::wstring(); }
  std::wstring FallbackFile() override { return L"DUOAPI.DLL"; }
};

// The bytes the library wrote, up to the first zero and never past `size`.
std::string TextIn(const std::vector<char>& buffer, size_t size) {
  size_t length = 0;
  while (length < size && length < buffer.size() && buffer[length]) ++length;
  return std::string(buffer.data(), length);
}

}  // namespace

CDuoApiBase::CDuoApiBase(std::shared_ptr<DuoLibrarySource> source)
    : source_(source ? std::move(source) : std::make_shared<SystemDuoLibrarySource>()) {
  CTraceScope trace(L"CDuoApiBase::CDuoApiBase");
  // A failure is only traced here. InitializeLocked then refuses to load anything, so the instance
  // stays disabled instead of running queries without their lock.
  if (!csChannels_.Initialize()) trace.Printf(L"m_CsDUOGetAvailableChannel failed\n");
  if (!csDeviceId_.Initialize()) trace.Printf(L"m_CsDUOGetDeviceID failed\n");
}

CDuoApiBase::~CDuoApiBase() {
  {
    std::lock_guard<std::mutex> lock(lifeLock_);
    // DestroyLocked returns early while either count is positive, so both are forced to zero to
    // make it unload.
    handles_ = 0;
    explicitRefs_ = 0;
    DestroyLocked();
  }
  // Deleted last, because DestroyLocked still enters both sections to clear the kept answers.
  csChannels_.Delete();
  csDeviceId_.Delete();
}

CDuoApiBase& CDuoApiBase::Instance() {
  static CDuoApiBase instance;
  return instance;
}

// A library that is already loaded is not touched; the new source is first asked at the next
// LoadLocked. Null brings back the fallback-only source.
void CDuoApiBase::SetLibrarySource(std::shared_ptr<DuoLibrarySource> source) {
  std::lock_guard<std::mutex> lock(lifeLock_);
  source_ = source ? std::move(source) : std::make_shared<SystemDuoLibrarySource>();
}

int CDuoApiBase::Initialize() {
  std::lock_guard<std::mutex> lock(lifeLock_);
  return InitializeLocked();
}

// The caller holds lifeLock_. The fallback is tried both when no file is configured and when the
// configured one does not load; if it fails too, the returned module is empty.
common::UniqueModule CDuoApiBase::LoadLocked() {
  CTraceScope trace(L"CDuoApiBase::LoadLibrary");
  const std::wstring configured = source_->ConfiguredFile();
  HMODULE module = nullptr;
  if (!configured.empty()) {
    trace.Printf(L"Before:LoadLibrary(%ls)\n", configured.c_str());
    trace.Printf(L"strDuoapiFileName = %ls\n", configured.c_str());
    module = common::LoadOutsideLibrary(configured);
    trace.Printf(L"After:LoadLibrary(), m_hInst : %p\n", static_cast<void*>(module));
  }
  if (!module) {
    const std::wstring fallback = source_->FallbackFile();
    trace.Printf(L"Before:[2nd]LoadLibrary(%ls)\n", fallback.c_str());
    module = common::LoadOutsideLibrary(fallback);
    trace.Printf(L"After:[2nd]LoadLibrary(), m_hInst : %p\n", static_cast<void*>(module));
  }
  return common::UniqueModule(module);
}

int CDuoApiBase::InitializeLocked() {
  CTraceScope trace(L"CDuoApiBase::Initialize");
  if (!csChannels_.IsInitialized() || !csDeviceId_.IsInitialized()) return 0;
  if (!module_) module_ = LoadLocked();
  // A handle of 0 or more means DUOInitialize has already been answered and must not be repeated.
  // After a failed bind or initialisation the module stays loaded with a negative handle, so the
  // next attempt binds and initialises again without loading the file anew.
  if (hDuoApi_ >= 0 || !module_) return enable_.load();
  if (!entries_.Bind(module_.get())) {
    entries_ = DuoEntryPoints();
    return enable_.load();
  }
  trace.Printf(L"Before:DUOInitialize()\n");
  hDuoApi_ = GuardedDuoCall(trace, L"DUOInitialize", [&] { return entries_.initialize(); });
  // Only an answer of exactly 0 enables the binding. A positive one leaves it disabled, yet
  // DestroyLocked still calls the release function, since it tests for 0 or more.
  if (hDuoApi_ == 0) enable_ = 1;
  trace.Printf(L"After:DUOInitialize(), m_hDuoApi : %d, m_bEnable : %d\n", static_cast<int>(hDuoApi_), enable_.load());
  return enable_.load();
}

void CDuoApiBase::Destroy() {
  std::lock_guard<std::mutex> lock(lifeLock_);
  DestroyLocked();
}

void CDuoApiBase::DestroyLocked() {
  // Every path to unloading passes this test, so with one handle and no explicit reference a stray
  // Release changes nothing.
  if (handles_ > 0 || explicitRefs_ > 0) return;
  CTraceScope trace(L"CDuoApiBase::Destroy");
  // What was learnt about printers belongs to this load of the library.
  {
    common::ScopedLock channels(csChannels_);
    channelLists_.clear();
  }
  {
    common::ScopedLock ids(csDeviceId_);
    deviceIds_.clear();
  }
  // Has to run before the module is freed, because the release function lives in that module.
  if (hDuoApi_ >= 0 && entries_.release) {
    trace.Printf(L"Before:DUORelease()\n");
    const int32_t result = GuardedDuoCall(trace, L"DUORelease", [&] { return entries_.release(); });
    trace.Printf(L"After:DUORelease(), result : %d\n", static_cast<int>(result));
    if (result >= 0) {
      hDuoApi_ = -1;
      enable_ = 0;
    }
  }
  if (module_) {
    trace.Printf(L"Before:FreeLibrary(%p)\n", static_cast<void*>(module_.get()));
    module_.reset();
    trace.Printf(L"After:FreeLibrary()\n");
    // A freed library is not ready: the next handle loads it again.
    entries_ = DuoEntryPoints();
    enable_ = 0;
    hDuoApi_ = -1;
  }
}

int CDuoApiBase::Attach(DuoEntryPoints& copy) {
  std::lock_guard<std::mutex> lock(lifeLock_);
  // Counted before anything can fail, since the handle's destructor calls Detach whether or not
  // the library became ready.
  ++handles_;
  if (!enable_.load()) InitializeLocked();
  if (enable_.load()) {
    copy = entries_;
    // A copy with an entry point missing disables the whole binding, so Ready refuses later
    // queries as well.
    enable_ = copy.Complete() ? 1 : 0;
  } else {
    copy = DuoEntryPoints();
  }
  return enable_.load();
}

void CDuoApiBase::Detach() {
  std::lock_guard<std::mutex> lock(lifeLock_);
  if (handles_ > 0) --handles_;
  DestroyLocked();
}

// Only raises the count and loads nothing; a library that is already loaded then survives the last
// Detach.
int CDuoApiBase::AddRef() {
  std::lock_guard<std::mutex> lock(lifeLock_);
  ++explicitRefs_;
  return handles_ + explicitRefs_;
}

int CDuoApiBase::Release() {
  std::lock_guard<std::mutex> lock(lifeLock_);
  // Never goes below zero and never touches handles_: with 2 handles and no explicit reference the
  // answer stays 2.
  if (explicitRefs_ > 0) --explicitRefs_;
  DestroyLocked();
  return handles_ + explicitRefs_;
}

int CDuoApiBase::ReferenceCount() const {
  std::lock_guard<std::mutex> lock(lifeLock_);
  return handles_ + explicitRefs_;
}

bool CDuoApiBase::IsLoaded() const {
  std::lock_guard<std::mutex> lock(lifeLock_);
  return static_cast<bool>(module_);
}

// Leaves `entries` untouched when it answers false, so callers must not use the copy then.
bool CDuoApiBase::Ready(DuoEntryPoints& entries) const {
  std::lock_guard<std::mutex> lock(lifeLock_);
  if (!enable_.load()) return false;
  entries = entries_;
  return true;
}

int32_t CDuoApiBase::DUOGetAvailableChannel(int32_t kind, const wchar_t* name, std::vector<DuoChannelEntry>* list) {
  CTraceScope trace(L"CDuoApiBase::DUOGetAvailableChannel");
  // Cleared before any check, so every failing path leaves the caller with an empty list.
  if (list) list->clear();
  // The entry points are taken before the query's lock: the life lock is
  // always the outer one.
  DuoEntryPoints duo;
  const bool ready = Ready(duo);
  common::ScopedLock lock(csChannels_);
  if (!ready) {
    trace.Printf(L"leave : CDuoApiBase::DUOGetAvailableChannel : 1\n");
    return -1;
  }
  if (!name) {
    trace.Printf(L"leave : CDuoApiBase::DUOGetAvailableChannel : 2\n");
    return -1;
  }
  const PrinterKey key{kind, name};
  auto kept = channelLists_.find(key);
  // An empty list does not count as known, so a printer that gave no channels is asked again.
  if (kept != channelLists_.end() && !kept->second.empty()) {
    if (list) *list = kept->second;
    trace.Printf(L"leave : CDuoApiBase::DUOGetAvailableChannel : 3\n");
    return static_cast<int32_t>(kept->second.size());
  }
  std::vector<char> ansi;
  if (!ToAnsiName(name, ansi)) {
    trace.Printf(L"PrinterName Convert Error : %u\n", static_cast<unsigned>(::GetLastError()));
    trace.Printf(L"leave : CDuoApiBase::DUOGetAvailableChannel : 4\n");
    return -1;
  }
  channelLists_.erase(key);
  uint32_t size = 0;
  trace.Printf(L"Before:DUOGetAvailableChannel(1st)\n");
  // The null buffer asks only for the size, which the library reports in `size` together with the
  // need-buffer answer.
  int32_t result = GuardedDuoCall(trace, L"DUOGetAvailableChannel(1st)",
                                  [&] { return duo.getAvailableChannel(kind, ansi.data(), nullptr, &size); });
  trace.Printf(L"After:DUOGetAvailableChannel(1st), result : %d\n", static_cast<int>(result));
  if (result == kDuoNeedBuffer && size > 0) {
    std::vector<uint8_t> buffer;
    try {
      buffer.assign(static_cast<size_t>(size) + 1, 0);
    } catch (const std::bad_alloc&) {
      return kDuoNeedBuffer;
    }
    // A separate variable for the library to change, so the limit on the entries read still rests
    // on the size that was allocated.
    uint32_t second = size;
    trace.Printf(L"Before:DUOGetAvailableChannel(2nd)\n");
    result = GuardedDuoCall(trace, L"DUOGetAvailableChannel(2nd)",
                            [&] { return duo.getAvailableChannel(kind, ansi.data(), buffer.data(), &second); });
    trace.Printf(L"After:DUOGetAvailableChannel(2nd), result(ChannelCount) : %d\n", static_cast<int>(result));
    if (result >= 1) {
      // The count is the library's word; only entries inside the buffer it
      // asked for are read.
      const size_t entries = std::min<size_t>(static_cast<size_t>(result), size / sizeof(DuoChannelEntry));
      std::vector<DuoChannelEntry> entryList(entries);
      if (entries) std::memcpy(entryList.data(), buffer.data(), entries * sizeof(DuoChannelEntry));
      // The answer is cut down to what was really read: if the library reports 5 channels but the
      // buffer holds 3 whole entries, both list and answer give 3. With no whole entry the answer
      // becomes -1 and nothing is kept.
      result = static_cast<int32_t>(entries);
      if (entries) {
        if (list) *list = entryList;
        channelLists_[key] = std::move(entryList);
      } else {
        result = -1;
      }
    }
  } else if (result > 0) {
    // A count without a list to read it from.
    result = -1;
  }
  trace.Printf(L"leave : CDuoApiBase::DUOGetAvailableChannel : 5\n");
  return result;
}

std::wstring CDuoApiBase::DUOGetDeviceID(int32_t kind, const wchar_t* name) {
  CTraceScope trace(L"CDuoApiBase::DUOGetDeviceID");
  DuoEntryPoints duo;
  const bool ready = Ready(duo);
  common::ScopedLock lock(csDeviceId_);
  // Reset inside the section, so GetDeviceIDResult tells about the latest query only. It stays 0
  // when the text comes from the kept answers or the query stops before reaching the library.
  deviceIdResult_ = 0;
  if (!ready) {
    trace.Printf(L"leave : CDuoApiBase::DUOGetDeviceID : 1\n");
    return std::wstring();
  }
  if (!name) {
    trace.Printf(L"leave : CDuoApiBase::DUOGetDeviceID : 2\n");
    return std::wstring();
  }
  const PrinterKey key{kind, name};
  auto kept = deviceIds_.find(key);
  if (kept != deviceIds_.end() && !kept->second.empty()) {
    trace.Printf(L"leave : CDuoApiBase::DUOGetDeviceID : 3\n");
    return kept->second;
  }
  std::vector<char> ansi;
  if (!ToAnsiName(name, ansi)) {
    trace.Printf(L"PrinterName Convert Error : %u\n", static_cast<unsigned>(::GetLastError()));
    trace.Printf(L"leave : CDuoApiBase::DUOGetDeviceID : 4\n");
    return std::wstring();
  }
  deviceIds_.erase(key);
  uint32_t size = 0;
  trace.Printf(L"Before:DUOGetDeviceID(1st)\n");
  int32_t result =
      GuardedDuoCall(trace, L"DUOGetDeviceID(1st)", [&] { return duo.getDeviceId(kind, ansi.data(), nullptr, &size); });
  // Stored after each of the two calls, so the second answer replaces the need-buffer code of the
  // first.
  deviceIdResult_ = result;
  trace.Printf(L"After:DUOGetDeviceID(1st), result : %d\n", static_cast<int>(result));
  std::wstring text;
  if (result == kDuoNeedBuffer && size > 0) {
    std::vector<char> buffer;
    try {
      buffer.assign(static_cast<size_t>(size) + 1, '\0');
    } catch (const std::bad_alloc&) {
      return std::wstring();
    }
    uint32_t second = size;
    trace.Printf(L"Before:DUOGetDeviceID(2nd)\n");
    result = GuardedDuoCall(trace, L"DUOGetDeviceID(2nd)",
                            [&] { return duo.getDeviceId(kind, ansi.data(), buffer.data(), &second); });
    deviceIdResult_ = result;
    trace.Printf(L"After:DUOGetDeviceID(2nd), result(DeviceID Length) : %d\n", static_cast<int>(result));
    if (result <= 0) {
      const std::string bytes = TextIn(buffer, size);
      text = FromAnsiText(bytes.data(), bytes.size());
      trace.Printf(L"DeviceID : %ls\n", text.c_str());
      // Empty text is not kept, so the next query asks the library again instead of repeating the
      // failure.
      if (!text.empty()) deviceIds_[key] = text;
    }
  }
  trace.Printf(L"leave : CDuoApiBase::DUOGetDeviceID : 5\n");
  return text;
}

int32_t CDuoApiBase::DUOOpenChannel(int32_t kind, const wchar_t* name, uint32_t channel) {
  CTraceScope trace(L"CDuoApiBase::DUOOpenChannel");
  DuoEntryPoints duo;
  std::vector<char> ansi;
  // The order matters: `duo` is filled only when Ready answers true, and ToAnsiName runs only for
  // a name that is not null. Neither query section is entered, so opening a channel does not wait
  // for a channel-list or device ID query.
  if (!Ready(duo) || !name || !ToAnsiName(name, ansi)) return -1;
  trace.Printf(L"Before:DUOOpenChannel\n");
  const int32_t result =
      GuardedDuoCall(trace, L"DUOOpenChannel", [&] { return duo.openChannel(kind, ansi.data(), channel); });
  trace.Printf(L"After:DUOOpenChannel, result(ChannelHandle) : %d\n", static_cast<int>(result));
  return result;
}

}  // namespace pellark
