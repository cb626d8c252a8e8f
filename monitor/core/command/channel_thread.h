// The start both printer channels give their worker thread: the run flag
// stands before the thread can look at it, the thread owns its start
// arguments, and a thread that cannot be made leaves the flag clear and the
// arguments freed.
#pragma once

#include <windows.h>

#include <process.h>

#include <atomic>
#include <cstdint>
#include <utility>

#include "common/win32/unique_handle.h"

namespace pellark {

// Starts `main` on a new thread with a copy of `args` it must delete; the
// thread's handle and id go to `thread` and `threadId`. False, with `run`
// clear and nothing else changed, when no thread could be made.
template <typename Args>
bool StartChannelThread(std::atomic<int>& run, unsigned(__stdcall* main)(void*), Args args,
                        common::UniqueHandle& thread, std::atomic<DWORD>& threadId) {
  run.store(1);
  auto* owned = new Args(std::move(args));
  unsigned id = 0;
  const uintptr_t handle = ::_beginthreadex(nullptr, 0, main, owned, 0, &id);
  if (handle == 0) {
    delete owned;
    run.store(0);
    return false;
  }
  threadId.store(id);
  thread.reset(reinterpret_cast<HANDLE>(handle));
  return true;
}

}  // namespace pellark
