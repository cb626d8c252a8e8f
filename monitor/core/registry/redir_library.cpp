#include "monitor/core/registry/redir_library.h"

#include <cstring>
#include <mutex>

#include "common/win32/library_loader.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/datafile/os_version.h"
#include "monitor/core/registry/redir_locator.h"
#include "monitor/core/registry/trovask_types.h"

namespace pellark {
namespace {

// The process-wide binding. It is only ever destroyed when the status
// library is unloaded, that is under the loader lock, where no library may be
// freed; whatever is still loaded then stays until the process ends.
struct RedirState {
  std::mutex mutex;
  common::UniqueModule module;
  FARPROC wide[9] = {};
  FARPROC ansi[11] = {};
  std::wstring locatedPath;
  bool inUse = false;
};

RedirState& State() {
  static RedirState* state = new RedirState();  // never destroyed: see above
  return *state;
}

template <size_t N>
bool BindSet(HMODULE module, const WORD (&ordinals)[N], FARPROC (&procs)[N]) {
  for (size_t i = 0; i < N; ++i) {
    procs[i] = ::GetProcAddress(module, MAKEINTRESOURCEA(ordinals[i]));
    if (!procs[i]) {
      for (FARPROC& p : procs) p = nullptr;
      return false;
    }
  }
  return true;
}

void ClearSets(RedirState& s) {
  for (FARPROC& p : s.wide) p = nullptr;
  for (FARPROC& p : s.ansi) p = nullptr;
}

// Loads the library at `path` unless one is loaded already, and binds both
// sets from it; a set the library cannot give whole stays empty, and the
// library stays loaded. Caller holds the lock.
int LoadAndBindLocked(RedirState& s, const std::wstring& path) {
  if (s.module) return 1;  // every later binding reuses the first library
  s.locatedPath = path;
  std::wstring file = common::ResolveOutsideLibraryPath(path);
  if (file.empty() || ::GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) return 0;
  common::UniqueModule module = common::LoadOutsideModule(path);
  if (!module) return 0;
  BindSet(module.get(), kRedirWideOrdinals, s.wide);
  BindSet(module.get(), kRedirAnsiOrdinals, s.ansi);
  s.module = std::move(module);
  return 1;
}

int Bind(const wchar_t* name, const RedirLibraryNames& names,
         bool (*locate)(const std::wstring&, std::wstring&, const RedirLibraryNames&)) {
  if (!name || !IsNt5OrLater(QueryOsVersion())) return 0;
  RedirState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.module) return 1;
  std::wstring path;
  if (!locate(name, path, names)) return 0;
  return LoadAndBindLocked(s, path);
}

bool LocateByDataFile(const std::wstring& dataFile, std::wstring& path, const RedirLibraryNames& names) {
  path = RedirPathByDataFile(dataFile, names);
  return true;
}

bool LocateByPath(const std::wstring& libraryPath, std::wstring& path, const RedirLibraryNames&) {
  path = libraryPath;
  return true;
}

FARPROC WideProc(WORD ordinal) {
  RedirState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (size_t i = 0; i < 9; ++i) {
    if (kRedirWideOrdinals[i] == ordinal) return s.wide[i];
  }
  return nullptr;
}

FARPROC AnsiProc(WORD ordinal) {
  RedirState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (size_t i = 0; i < 11; ++i) {
    if (kRedirAnsiOrdinals[i] == ordinal) return s.ansi[i];
  }
  return nullptr;
}

// The subkey as a copy on the process heap, freed after the call.
class HeapText {
 public:
  explicit HeapText(const wchar_t* text) {
    if (!text) return;
    size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
    copy_ = static_cast<wchar_t*>(::HeapAlloc(::GetProcessHeap(), 0, bytes));
    if (copy_) std::memcpy(copy_, text, bytes);
  }
  ~HeapText() {
    if (copy_) ::HeapFree(::GetProcessHeap(), 0, copy_);
  }
  HeapText(const HeapText&) = delete;
  HeapText& operator=(const HeapText&) = delete;
  const wchar_t* get() const { return copy_; }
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
int BindRedirByPath(const wchar_t* libraryPath) { return Bind(libraryPath, kRedirNames32, &LocateByPath); }

void UnbindRedir() {
  RedirState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  ClearSets(s);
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
  s.inUse = true;
  return 1;
}

bool LocateRegistryRedirection(int lookupType, const wchar_t* name, std::wstring& path,
                               const RedirLibraryNames& names) {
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

void UnloadRegistryRedirection() {
  if (!RedirectionInUse()) return;
  UnbindRedir();
  RedirState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.inUse = false;
}

LONG RedirCreateKey(HKEY root, const wchar_t* subkey, REGSAM access, HKEY* result) {
  auto proc = reinterpret_cast<RedirCreateKeyExWProc>(WideProc(kRedirCreateKeyW));
  if (!proc) return ERROR_INVALID_ACCESS;
  HeapText copy(subkey);
  if (copy.failed(subkey)) return ERROR_NOT_ENOUGH_MEMORY;
  DWORD disposition = 0;
  return proc(root, copy.get(), 0, nullptr, 0, access, nullptr, result, &disposition);
}

LONG RedirOpenKey(HKEY root, const wchar_t* subkey, REGSAM access, HKEY* result) {
  auto proc = reinterpret_cast<RedirOpenKeyExWProc>(WideProc(kRedirOpenKeyW));
  if (!proc) return ERROR_INVALID_ACCESS;
  HeapText copy(subkey);
  if (copy.failed(subkey)) return ERROR_NOT_ENOUGH_MEMORY;
  return proc(root, copy.get(), 0, access, result);
}

LONG RedirCloseKey(HKEY key) {
  auto proc = reinterpret_cast<RedirCloseKeyProc>(AnsiProc(kRedirCloseKey));
  if (!proc) return ERROR_INVALID_ACCESS;
  return proc(key);
}

LONG RedirQueryValue(HKEY key, const wchar_t* name, LPDWORD type, LPBYTE data, LPDWORD size) {
  auto proc = reinterpret_cast<RedirQueryValueExWProc>(WideProc(kRedirQueryValueW));
  if (!proc) return ERROR_INVALID_ACCESS;
  return proc(key, name, nullptr, type, data, size);
}

LONG RedirSetValue(HKEY key, const wchar_t* name, DWORD type, const BYTE* data, DWORD size) {
  auto proc = reinterpret_cast<RedirSetValueExWProc>(WideProc(kRedirSetValueW));
  if (!proc) return ERROR_INVALID_ACCESS;
  return proc(key, name, 0, type, data, size);
}

LONG RedirDeleteValue(HKEY key, const wchar_t* name) {
  auto proc = reinterpret_cast<RedirDeleteValueWProc>(WideProc(kRedirDeleteValueW));
  if (!proc) return ERROR_INVALID_ACCESS;
  return proc(key, name);
}

LONG RedirDeleteKey(HKEY key, const wchar_t* subkey) {
  auto proc = reinterpret_cast<RedirDeleteKeyWProc>(WideProc(kRedirDeleteKeyW));
  if (!proc) return ERROR_INVALID_ACCESS;
  return proc(key, subkey);
}

LONG RedirEnumKey(HKEY key, DWORD index, wchar_t* name, DWORD* chars) {
  auto proc = reinterpret_cast<RedirEnumKeyExWProc>(WideProc(kRedirEnumKeyW));
  if (!proc) return ERROR_INVALID_ACCESS;
  return proc(key, index, name, chars, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace pellark
