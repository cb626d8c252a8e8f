// Waits for a handle while the messages that other threads send to this
// thread's windows are delivered, so those windows keep answering (a
// SendMessage to them returns) however long the wait lasts. Posted
// messages stay queued for the thread's own loop: nothing the thread did
// not expect runs while it waits, only what a SendMessage of its own would
// let in too.
#pragma once

#include <windows.h>

namespace common {

// WAIT_OBJECT_0 when the handle is signalled, WAIT_TIMEOUT when `ms` passed
// first (INFINITE: no limit), WAIT_FAILED otherwise.
inline DWORD WaitAnsweringSentMessages(HANDLE handle, DWORD ms) {
  const ULONGLONG start = ::GetTickCount64();
  for (;;) {
    DWORD left = INFINITE;
    if (ms != INFINITE) {
      const ULONGLONG spent = ::GetTickCount64() - start;
      left = spent >= ms ? 0 : static_cast<DWORD>(ms - spent);
    }
    const DWORD wait = ::MsgWaitForMultipleObjects(1, &handle, FALSE, left, QS_SENDMESSAGE);
    if (wait != WAIT_OBJECT_0 + 1) return wait;
    MSG msg;
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

}  // namespace common
