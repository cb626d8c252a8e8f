#include "tools/render_page/caller_watch.h"

#include <windows.h>

#include <thread>

namespace render_page {

void CallerWatch::Start() {
  std::thread([gone = gone_] {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    char buffer[256];
    DWORD got = 0;
    // Nothing is ever written: a read returns only when the writer is gone
    // (0 bytes, or a broken pipe).
    while (ReadFile(input, buffer, sizeof buffer, &got, nullptr) && got != 0) {
    }
    gone->store(true);
  }).detach();
}

}  // namespace render_page
