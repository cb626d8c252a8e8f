// Runs a call into an outside library inside a frame-based structured
// exception handler: an exception that leaves the library (an access
// violation, a raised exception, a C++ exception nobody inside caught) is
// stopped at this frame and reported, while one that the library handles
// itself never reaches it. The handler frame is written per architecture
// (seh_guard_x86_64.S, seh_guard_i686.S): GCC has no __try/__except.
#pragma once

#include <utility>

extern "C" {
// Calls fn(context); 0 when it returned, 1 when an exception left it.
int pellark_guarded_invoke(void (*fn)(void*), void* context);
}

namespace pellark {

// Runs `f` guarded; false when an exception left it (whatever `f` was about
// to store is then not stored).
template <typename F>
bool RunGuarded(F&& f) {
  using Fn = typename std::remove_reference<F>::type;
  void (*thunk)(void*) = [](void* c) { (*static_cast<Fn*>(c))(); };
  return pellark_guarded_invoke(thunk, const_cast<void*>(static_cast<const void*>(&f))) == 0;
}

}  // namespace pellark
