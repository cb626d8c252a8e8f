// Move-only owners of Win32 handles. One template over the handle type, its
// close function and its invalid value; each kind is a one-line alias.
// Closing keeps the thread's last error, so cleanup never masks the failure
// that made a caller give up.
#pragma once

#include <windows.h>

#include <utility>

namespace common {

template <typename T, typename Traits>
class UniqueAny {
 public:
  UniqueAny() = default;
  explicit UniqueAny(T value) : value_(value) {}
  UniqueAny(const UniqueAny&) = delete;
  UniqueAny& operator=(const UniqueAny&) = delete;
  UniqueAny(UniqueAny&& other) noexcept : value_(other.release()) {}
  UniqueAny& operator=(UniqueAny&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ~UniqueAny() { reset(); }

  T get() const { return value_; }
  explicit operator bool() const { return value_ != Traits::Invalid(); }
  T release() { return std::exchange(value_, Traits::Invalid()); }
  void reset(T value = Traits::Invalid()) {
    T old = std::exchange(value_, value);
    if (old != Traits::Invalid()) {
      DWORD lastError = ::GetLastError();
      Traits::Close(old);
      ::SetLastError(lastError);
    }
  }
  // For out-parameters: closes the old value first, so nothing leaks.
  T* put() {
    reset();
    return &value_;
  }

 private:
  T value_ = Traits::Invalid();
};

struct NullHandleTraits {
  static HANDLE Invalid() { return nullptr; }
  static void Close(HANDLE h) { ::CloseHandle(h); }
};
struct FileHandleTraits {
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(HANDLE h) { ::CloseHandle(h); }
};
struct ModuleTraits {
  static HMODULE Invalid() { return nullptr; }
  static void Close(HMODULE h) { ::FreeLibrary(h); }
};
struct RegKeyTraits {
  static HKEY Invalid() { return nullptr; }
  static void Close(HKEY h) { ::RegCloseKey(h); }
};
struct GlobalTraits {
  static HGLOBAL Invalid() { return nullptr; }
  static void Close(HGLOBAL h) { ::GlobalFree(h); }
};

struct IconTraits {
  static HICON Invalid() { return nullptr; }
  static void Close(HICON h) { ::DestroyIcon(h); }
};

struct HookTraits {
  static HHOOK Invalid() { return nullptr; }
  static void Close(HHOOK h) { ::UnhookWindowsHookEx(h); }
};

using UniqueHandle = UniqueAny<HANDLE, NullHandleTraits>;  // events, mutexes, threads, processes
using UniqueFile = UniqueAny<HANDLE, FileHandleTraits>;    // CreateFile results
using UniqueModule = UniqueAny<HMODULE, ModuleTraits>;
using UniqueKey = UniqueAny<HKEY, RegKeyTraits>;
using UniqueGlobal = UniqueAny<HGLOBAL, GlobalTraits>;
using UniqueIcon = UniqueAny<HICON, IconTraits>;
using UniqueHook = UniqueAny<HHOOK, HookTraits>;  // SetWindowsHookEx results

}  // namespace common
