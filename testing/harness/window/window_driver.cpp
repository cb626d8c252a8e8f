/*
 * Finds windows, reads their state and feeds them key and mouse messages. The searches that take a
 * time-out go through WaitUntil, which polls a condition and pumps the calling thread's messages
 * between polls, so this thread's windows keep working meanwhile. Sent and posted keys share the
 * same lParam builders, and mouse messages share MousePoint.
 */
#include "testing/harness/window/window_driver.h"

#include <vector>

namespace window {

// The queue is drained at least once, even for 0 ms. Unsigned subtraction keeps the elapsed time
// right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
void PumpMessagesFor(DWORD ms) {
  DWORD start = ::GetTickCount();
  do {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    if (::GetTickCount() - start >= ms) break;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  } while (::GetTickCount() - start < ms);
}

bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  DWORD start = ::GetTickCount();
  for (;;) {
    if (done()) return true;
    // Asked once more at the deadline, as another thread may have made it true since the check
    // above.
    if (::GetTickCount() - start >= timeoutMs) return done();
    PumpMessagesFor(10);
  }
}

namespace {

struct TopSearch {
  const wchar_t* className;
  const wchar_t* title;
  DWORD threadId;
  HWND found;
};

BOOL CALLBACK MatchTop(HWND hwnd, LPARAM param) {
  auto* search = reinterpret_cast<TopSearch*>(param);
  // Returning TRUE moves on to the next window; FALSE ends the enumeration, so the first match is
  // kept.
  if (search->threadId && ::GetWindowThreadProcessId(hwnd, nullptr) != search->threadId) return TRUE;
  if (search->className && ClassOf(hwnd) != search->className) return TRUE;
  if (search->title && TextOf(hwnd) != search->title) return TRUE;
  search->found = hwnd;
  return FALSE;
}

}  // namespace

HWND FindTopWindow(const wchar_t* className, const wchar_t* title, DWORD threadId, DWORD timeoutMs) {
  TopSearch search{className, title, threadId, nullptr};
  WaitUntil([&] {
    if (threadId) {
      ::EnumThreadWindows(threadId, MatchTop, reinterpret_cast<LPARAM>(&search));
    } else {
      ::EnumWindows(MatchTop, reinterpret_cast<LPARAM>(&search));
    }
    return search.found != nullptr;
  }, timeoutMs);
  return search.found;
}

HWND VisibleDialogOf(DWORD threadId) {
  HWND found = nullptr;
  ::EnumThreadWindows(
      threadId,
      [](HWND hwnd, LPARAM param) -> BOOL {
        if (!::IsWindowVisible(hwnd) || ClassOf(hwnd) != L"#32770") return TRUE;
        *reinterpret_cast<HWND*>(param) = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

HWND FindControl(HWND parent, int id, DWORD timeoutMs) {
  HWND found = nullptr;
  WaitUntil([&] { return (found = ::GetDlgItem(parent, id)) != nullptr; }, timeoutMs);
  return found;
}

HWND FindChildOfClass(HWND parent, const wchar_t* className, DWORD timeoutMs) {
  HWND found = nullptr;
  WaitUntil([&] { return (found = ::FindWindowExW(parent, nullptr, className, nullptr)) != nullptr; }, timeoutMs);
  return found;
}

std::wstring TextOf(HWND hwnd) {
  int length = ::GetWindowTextLengthW(hwnd);
  // One more for the terminating null. The text may change between the two calls, so the length
  // comes from what was actually copied.
  std::vector<wchar_t> text(static_cast<size_t>(length) + 1);
  int got = ::GetWindowTextW(hwnd, text.data(), length + 1);
  return std::wstring(text.data(), static_cast<size_t>(got > 0 ? got : 0));
}

std::wstring ClassOf(HWND hwnd) {
  wchar_t name[256] = {};
  int got = ::GetClassNameW(hwnd, name, 256);
  return std::wstring(name, static_cast<size_t>(got > 0 ? got : 0));
}

bool IsShown(HWND hwnd) { return ::IsWindowVisible(hwnd) != FALSE; }

bool IsEnabledWindow(HWND hwnd) { return ::IsWindowEnabled(hwnd) != FALSE; }

namespace {

bool IsExtendedKey(UINT vk) {
  return (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_INSERT || vk == VK_DELETE;
}

LPARAM KeyBits(UINT vk) {
  // Repeat count in bits 0-15, scan code in 16-23, extended flag in 24: the right arrow, scan code
  // 0x4D, gives 0x014D0001.
  LPARAM bits = 1 | (static_cast<LPARAM>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC) & 0xFF) << 16);
  if (IsExtendedKey(vk)) bits |= LPARAM{1} << 24;
  return bits;
}

LPARAM MousePoint(int x, int y) {
  // Masking keeps a negative x out of the y half: (-1, 2) becomes 0x0002FFFF.
  return static_cast<LPARAM>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
}

}  // namespace

LPARAM KeyDownLParam(UINT vk, bool repeat) {
  return KeyBits(vk) | (repeat ? LPARAM{1} << 30 : 0);
}

LPARAM KeyUpLParam(UINT vk) {
  // Bits 30 and 31 mark a key that was down and is now released. Worked out in 32 unsigned bits,
  // so a 64-bit LPARAM gets no sign extension.
  return static_cast<LPARAM>(static_cast<uint32_t>(KeyBits(vk)) | 0xC0000000u);
}

void SendKeyDown(HWND hwnd, UINT vk, bool repeat) { ::SendMessageW(hwnd, WM_KEYDOWN, vk, KeyDownLParam(vk, repeat)); }
void SendKeyUp(HWND hwnd, UINT vk) { ::SendMessageW(hwnd, WM_KEYUP, vk, KeyUpLParam(vk)); }
void PostKeyDown(HWND hwnd, UINT vk, bool repeat) { ::PostMessageW(hwnd, WM_KEYDOWN, vk, KeyDownLParam(vk, repeat)); }
void PostKeyUp(HWND hwnd, UINT vk) { ::PostMessageW(hwnd, WM_KEYUP, vk, KeyUpLParam(vk)); }

void SendLeftDown(HWND hwnd, int x, int y) { ::SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MousePoint(x, y)); }
void SendMouseMove(HWND hwnd, int x, int y, bool leftDown) {
  ::SendMessageW(hwnd, WM_MOUSEMOVE, leftDown ? MK_LBUTTON : 0, MousePoint(x, y));
}
void SendLeftUp(HWND hwnd, int x, int y) { ::SendMessageW(hwnd, WM_LBUTTONUP, 0, MousePoint(x, y)); }

// Both are sent, so the press is fully handled before the release goes out.
void Click(HWND hwnd, int x, int y) {
  SendLeftDown(hwnd, x, y);
  SendLeftUp(hwnd, x, y);
}

}  // namespace window
