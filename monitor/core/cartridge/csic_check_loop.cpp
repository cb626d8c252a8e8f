#include "monitor/core/cartridge/csic_check_loop.h"

#include "monitor/core/trace/trace_log.h"

namespace pellark {

CsicLoopRun RunCheckInLoop(CsicCheckLoop* loop, bool& useWindow, CsicLoopClient& client,
                           const std::atomic<bool>& ended, CTraceScope& trace, const wchar_t* failedText) {
  if (!useWindow || !loop) {
    trace.Printf(L"Not create window\n");
    return CsicLoopRun::kWithoutWindow;
  }
  const INT_PTR result = loop->RunLoop(client);
  if (result == -1) {
    trace.Printf(L"%ls", failedText);
    useWindow = false;
    return CsicLoopRun::kWithoutWindow;
  }
  // A loop that ended before the check did (its window went) answers
  // nothing: the check did not finish.
  return ended && (result == 1 || result == 2) ? CsicLoopRun::kEnded : CsicLoopRun::kBroken;
}

void WaitForCheckThread(CTraceScope& trace, HANDLE thread) {
  trace.Printf(L"Before WaitObject\n");
  if (thread) ::WaitForSingleObject(thread, INFINITE);
  trace.Printf(L"After WaitObject\n");
}

}  // namespace pellark
