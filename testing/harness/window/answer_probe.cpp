#include "testing/harness/window/answer_probe.h"

#include <algorithm>
#include <utility>

namespace window {

AnsweringCall::AnsweringCall(std::function<INT_PTR()> call)
    : call_([this, call = std::move(call)] {
        // Message-only: no search for the call's own windows meets it.
        HWND own = ::CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        window_ = own;
        made_ = true;
        const INT_PTR result = call();
        returned_ = true;
        if (own) ::DestroyWindow(own);
        return result;
      }) {}

ProbeResult AnsweringCall::Probe(DWORD timeoutMs, const std::function<bool()>& done) {
  ProbeResult result;
  const ULONGLONG start = ::GetTickCount64();
  while (!made_ && ::GetTickCount64() - start < timeoutMs) ::Sleep(5);
  for (;;) {
    if (done ? done() : returned_.load()) {
      // Waited for the call: its result is in place once its thread ends.
      result.done = done || call_.Wait(10000);
      return result;
    }
    const ULONGLONG now = ::GetTickCount64();
    if (now - start >= timeoutMs) return result;
    DWORD_PTR answer = 0;
    ::SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(timeoutMs - (now - start)), &answer);
    result.longestMs = std::max(result.longestMs, static_cast<DWORD>(::GetTickCount64() - now));
    ::Sleep(20);
  }
}

}  // namespace window
