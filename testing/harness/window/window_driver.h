// Finding, reading and driving windows from a test: every search waits with
// a time-out while pumping the calling thread's messages, so a window made
// on this thread or by a modal call on another one is found the same way.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace window {

// Long: a window or state that comes at all comes well within it on a busy
// machine; a wait ends as soon as it comes.
constexpr DWORD kDefaultTimeoutMs = 20000;

// Dispatches this thread's pending messages for `ms` milliseconds.
void PumpMessagesFor(DWORD ms);

// Pumps until `done` holds or the time runs out; returns `done`'s last answer.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = kDefaultTimeoutMs);

// A top-level window by class and/or title (null: any), optionally of one thread.
HWND FindTopWindow(const wchar_t* className, const wchar_t* title, DWORD threadId = 0,
                   DWORD timeoutMs = kDefaultTimeoutMs);
// A visible dialog of `threadId` now, without waiting; null when it has none.
HWND VisibleDialogOf(DWORD threadId);
// A child by control id, or the first child of a class.
HWND FindControl(HWND parent, int id, DWORD timeoutMs = kDefaultTimeoutMs);
HWND FindChildOfClass(HWND parent, const wchar_t* className, DWORD timeoutMs = kDefaultTimeoutMs);

std::wstring TextOf(HWND hwnd);
std::wstring ClassOf(HWND hwnd);
bool IsShown(HWND hwnd);
bool IsEnabledWindow(HWND hwnd);

// The lParam of a key message: repeat count 1, the key's scan code, the
// extended bit for the navigation keys, bit 30 when the key was already down.
LPARAM KeyDownLParam(UINT vk, bool repeat);
LPARAM KeyUpLParam(UINT vk);

// Sent directly to the window (no message loop in between).
void SendKeyDown(HWND hwnd, UINT vk, bool repeat = false);
void SendKeyUp(HWND hwnd, UINT vk);
// Posted, so they pass through the receiving thread's loop (and its
// message-filter hooks when that loop is a dialog's).
void PostKeyDown(HWND hwnd, UINT vk, bool repeat = false);
void PostKeyUp(HWND hwnd, UINT vk);

// Mouse messages in client coordinates, sent directly.
void SendLeftDown(HWND hwnd, int x, int y);
void SendMouseMove(HWND hwnd, int x, int y, bool leftDown = true);
void SendLeftUp(HWND hwnd, int x, int y);
void Click(HWND hwnd, int x, int y);

}  // namespace window
