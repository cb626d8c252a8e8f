/*
 * Finds and loads a library that stands in for the registry functions, keeps it for the process
 * and forwards key operations to it by ordinal. A lookup by printer, driver, data file or path
 * goes through one binding routine, which loads under the state's mutex and keeps the first
 * library. Loading is separate from use: only with the in-use flag set does the process's library
 * reach the redirecting calls. ActiveRedirModule asks the call source first and falls back to the
 * process's library. The forwarders answer ERROR_INVALID_ACCESS when there is no module or no
 * procedure.
 */
#include "monitor/core/registry/redir_library.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "monitor/core/datafile/os_version.h"
#include "monitor/core/registry/redir_locator.h"
#include "monitor/core/registry/trovask_types.h"

namespace pellark {
namespace {

// The process-wide binding, made at its first use. The library's entry gives
// the record back at an unload (ReleaseRedirectionState); at the process's
// end it stays, as other threads may have stopped inside a call.
struct RedirState {
  // Guards the three fields below. It is not recursive, so no function may call another that locks
  // it while holding it.
  std::mutex mutex;
  std::shared_ptr<const RedirModule> module;
  // Set before the load is tried, so it can name a library that failed to load.
  std::wstring locatedPath;
  // Kept apart from `module`: a BindRedir call alone fills the module but leaves this false, and
  // ProcessRedirModule then still answers null.
  bool inUse = false;
};

// Made on the heap so that no destructor runs for it at the process's end.
RedirState& State() {
  static RedirState* const state = new RedirState();
  return *state;
}

// Atomic because ActiveRedirModule reads it without taking the state's mutex.
std::atomic<CallRedirectionSource> g_callSource{nullptr};

// The mutex is held through locating and loading, so two threads binding at once cannot load two
// libraries. The `locate` function must therefore not call anything that locks the state. Answers
// 0 for every kind of failure; a caller that has to tell an old system from a missing library
// checks the version itself.
int Bind(const wchar_t* name, const RedirLibraryNames& names,
         bool (*locate)(const std::wstring&, std::wstring&, const RedirLibraryNames&)) {
  if (!name || !IsNt5OrLater(QueryOsVersion())) return 0;
  RedirState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // The new name is not even looked up: after a binding by printer A, one for printer B answers 1
  // and A's library stays.
  if (s.module) return 1;  // every later binding reuses the first library
  std::wstring path;
  if (!locate(name, path, names)) return 0;
  s.locatedPath = path;
  s.module = RedirModule::Load(path);
  return s.module ? 1 : 0;
}

// Gives the data file lookup the signature Bind expects. It cannot fail, since a path is always
// composed; a wrong one shows only when the library is loaded.
bool LocateByDataFile(const std::wstring& dataFile, std::wstring& path, const RedirLibraryNames& names) {
  path = RedirPathByDataFile(dataFile, names);
  return true;
}

bool LocateByPath(const std::wstring& libraryPath, std::wstring& path, const RedirLibraryNames&) {
  path = libraryPath;
  return true;
}

// Passing null through here lets each forwarder cover both a missing module and a missing
// procedure with one test.
FARPROC WideProc(const RedirModule* module, WORD ordinal) { return module ? module->Wide(ordinal) : nullptr; }
FARPROC AnsiProc(const RedirModule* module, WORD ordinal) { return module ? module->Ansi(ordinal) : nullptr; }

// The subkey as a copy on the process heap, freed after the call.
class HeapText {
 public:
  explicit HeapText(const wchar_t* text) {
    if (!text) return;
    // Includes the terminating null, so three letters need room for four.
    size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
    copy_ = static_cast<wchar_t*>(::HeapAlloc(::GetProcessHeap(), 0, bytes));
    if (copy_) std::memcpy(copy_, text, bytes);
  }
  ~HeapText() {
    if (copy_) ::HeapFree(::GetProcessHeap(), 0, copy_);
  }
  // Two owners of one block would free it twice.
  HeapText(const HeapText&) = delete;
  HeapText& operator=(const HeapText&) = delete;
  const wchar_t* get() const { return copy_; }
  // Tells a failed allocation from a null subkey, which is allowed and stays null.
  bool failed(const wchar_t* original) const { return original && !copy_; }

 private:
  wchar_t* copy_ = nullptr;
};

}  // namespace

int BindRedirByPrinter(const wchar_t* printerName, const RedirLibraryNames& names) {
  return Bind(printerName, names, &RedirPathByPrinter);
}
int BindRedirByDriver(const wchar_t* driverName, const RedirLibraryNames& names) {
  return Bind(driverName, names, &RedirPathByDriver);
}
int BindRedirByDataFile(const wchar_t* driverDataFile, const RedirLibraryNames& names) {
  return Bind(driverDataFile, names, &LocateByDataFile);
}
// The names are only there to fill the parameter; LocateByPath ignores them.
int BindRedirByPath(const wchar_t* libraryPath) { return Bind(libraryPath, kRedirNames32, &LocateByPath); }

void UnbindRedir() {
  // Locals are destroyed in reverse order, so this must stay declared before `lock`: if it is the
  // last reference, the module's destructor then runs with the mutex free.
  std::shared_ptr<const RedirModule> gone;  // let go after the lock
  RedirState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  gone = std::move(s.module);
  s.module.reset();
  s.locatedPath.clear();
}

std::wstring RedirLocatedPath() {
  RedirState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.locatedPath;
}

bool RedirectionInUse() {
  RedirState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.inUse;
}

// The version is tested here as well as in Bind because Bind's 0 turns into -1 below, while an old
// system has to answer 0. Once redirection is in use, neither the name nor the lookup type is
// looked at.
int LoadRegistryRedirection(int lookupType, const wchar_t* name, const RedirLibraryNames& names) {
  if (RedirectionInUse()) return 1;
  if (!IsNt5OrLater(QueryOsVersion())) return 0;
  int bound = 0;
  switch (lookupType) {
    case kRedirByPrinter: bound = BindRedirByPrinter(name, names); break;
    case kRedirByDriver: bound = BindRedirByDriver(name, names); break;
    case kRedirByDataFile: bound = BindRedirByDataFile(name, names); break;
    case kRedirByPath: bound = BindRedirByPath(name); break;
    default: bound = 0; break;
  }
  if (!bound) return -1;
  RedirState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Set only after a binding succeeded. A library bound earlier without the flag is taken into use
  // here too.
  s.inUse = true;
  return 1;
}

bool LocateRegistryRedirection(int lookupType, const wchar_t* name, std::wstring& path,
                               const RedirLibraryNames& names) {
  // Cleared first so that a failed lookup leaves no old path behind.
  path.clear();
  if (!name) return false;
  switch (lookupType) {
    case kRedirByPrinter: return RedirPathByPrinter(name, path, names);
    case kRedirByDriver: return RedirPathByDriver(name, path, names);
    case kRedirByDataFile: return LocateByDataFile(name, path, names);
    case kRedirByPath: return LocateByPath(name, path, names);
    default: return false;
  }
}

// Locks the state anew for each step, as UnbindRedir takes the mutex itself. Between the steps the
// flag is still set but the module is gone, and ProcessRedirModule then answers null.
void UnloadRegistryRedirection() {
  if (!RedirectionInUse()) return;
  UnbindRedir();
  RedirState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.inUse = false;
}

std::shared_ptr<const RedirModule> PublishRegistryRedirection(std::shared_ptr<const RedirModule> module) {
  RedirState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::shared_ptr<const RedirModule> before = std::move(s.module);
  // The flag and the path are read from `module` before it is moved from below, which leaves it
  // null. One lock covers all three fields, so no reader sees a mix of old and new.
  s.inUse = module != nullptr;
  s.locatedPath = module ? module->path() : std::wstring();
  s.module = std::move(module);
  return before;
}

namespace {
// The process's library while redirection is in use; else null.
std::shared_ptr<const RedirModule> ProcessRedirModule() {
  RedirState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Hands out a counted reference, so the module outlives an unbinding by another thread for as
  // long as the caller holds it.
  return s.inUse ? s.module : nullptr;
}
}  // namespace

void ReleaseRedirectionState() {
  // Works without the mutex, as every call has ended by then. The static pointer in State() is not
  // renewed, so nothing that uses the state may run afterwards.
  RedirState* state = &State();
  if (state->module) {
    // Still bound at an unload: only a binding still alive (a call running
    // while its library is freed, which no host may do) names it then, and
    // that library stays loaded with it.
    new std::shared_ptr<const RedirModule>(std::move(state->module));
  }
  delete state;
}

void SetCallRedirectionSource(CallRedirectionSource source) { g_callSource.store(source); }

std::shared_ptr<const RedirModule> ActiveRedirModule() {
  // Loaded once into a local, so that a change by another thread cannot fall between the test and
  // the call. The source runs with no lock held.
  if (const CallRedirectionSource source = g_callSource.load()) {
    if (std::shared_ptr<const RedirModule> own = source()) return own;
  }
  return ProcessRedirModule();
}

LONG RedirCreateKey(const RedirModule* module, HKEY root, const wchar_t* subkey, REGSAM access, HKEY* result) {
  auto proc = reinterpret_cast<RedirCreateKeyExWProc>(WideProc(module, kRedirCreateKeyW));
  if (!proc) return ERROR_INVALID_ACCESS;
  HeapText copy(subkey);
  // Without this test a failed copy would go on as a null subkey, and the call would concern
  // another key than the one asked for.
  if (copy.failed(subkey)) return ERROR_NOT_ENOUGH_MEMORY;
  DWORD disposition = 0;
  // The arguments follow the order of RegCreateKeyExW. The disposition is dropped, so the caller
  // cannot tell a new key from an existing one.
  return proc(root, copy.get(), 0, nullptr, 0, access, nullptr, result, &disposition);
}

LONG RedirOpenKey(const RedirModule* module, HKEY root, const wchar_t* subkey, REGSAM access, HKEY* result) {
  auto proc = reinterpret_cast<RedirOpenKeyExWProc>(WideProc(module, kRedirOpenKeyW));
  if (!proc) return ERROR_INVALID_ACCESS;
  HeapText copy(subkey);
  if (copy.failed(subkey)) return ERROR_NOT_ENOUGH_MEMORY;
  return proc(root, copy.get(), 0, access, result);
}

LONG RedirCloseKey(const RedirModule* module, HKEY key) {
  // Closing takes no text; unlike the other forwarders it is looked up in the ANSI set.
  auto proc = reinterpret_cast<RedirCloseKeyProc>(AnsiProc(module, kRedirCloseKey));
  if (!proc) return ERROR_INVALID_ACCESS;
  return proc(key);
}

LONG RedirQueryValue(const RedirModule* module, HKEY key, const wchar_t* name, LPDWORD type, LPBYTE data,
                     LPDWORD size) {
  auto proc = reinterpret_cast<RedirQueryValueExWProc>(WideProc(module, kRedirQueryValueW));
  if (!proc) return ERROR_INVALID_ACCESS;
  return proc(key, name, nullptr, type, data, size);
}

LONG RedirSetValue(const RedirModule* module, HKEY key, const wchar_t* name, DWORD type, const BYTE* data,
                   DWORD size) {
  auto proc = reinterpret_cast<RedirSetValueExWProc>(WideProc(module, kRedirSetValueW));
  if (!proc) return ERROR_INVALID_ACCESS;
  return proc(key, name, 0, type, data, size);
}

LONG RedirDeleteValue(const RedirModule* module, HKEY key, const wchar_t* name) {
  auto proc = reinterpret_cast<RedirDeleteValueWProc>(WideProc(module, kRedirDeleteValueW));
  if (!proc) return ERROR_INVALID_ACCESS;
  return proc(key, name);
}

LONG RedirDeleteKey(const RedirModule* module, HKEY key, const wchar_t* subkey) {
  auto proc = reinterpret_cast<RedirDeleteKeyWProc>(WideProc(module, kRedirDeleteKeyW));
  if (!proc) return ERROR_INVALID_ACCESS;
  return proc(key, subkey);
}

LONG RedirEnumKey(const RedirModule* module, HKEY key, DWORD index, wchar_t* name, DWORD* chars) {
  auto proc = reinterpret_cast<RedirEnumKeyExWProc>(WideProc(module, kRedirEnumKeyW));
  if (!proc) return ERROR_INVALID_ACCESS;
  // The nulls stand for the reserved argument, the class name with its size and the last write
  // time, which are not asked for.
  return proc(key, index, name, chars, nullptr, nullptr, nullptr, nullptr);
}

LONG RedirCreateKey(HKEY root, const wchar_t* subkey, REGSAM access, HKEY* result) {
  // The temporary reference lives until the end of the full expression, so the library cannot be
  // unloaded by an unbinding during the call.
  return RedirCreateKey(ActiveRedirModule().get(), root, subkey, access, result);
}
LONG RedirOpenKey(HKEY root, const wchar_t* subkey, REGSAM access, HKEY* result) {
  return RedirOpenKey(ActiveRedirModule().get(), root, subkey, access, result);
}
// The library is looked up now, not remembered from the opening. Where it may have changed since,
// the form taking a module names the right one.
LONG RedirCloseKey(HKEY key) { return RedirCloseKey(ActiveRedirModule().get(), key); }
LONG RedirQueryValue(HKEY key, const wchar_t* name, LPDWORD type, LPBYTE data, LPDWORD size) {
  return RedirQueryValue(ActiveRedirModule().get(), key, name, type, data, size);
}

}  // namespace pellark
