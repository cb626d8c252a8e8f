#include "monitor/core/bidi/critical_section.h"

namespace pellark {

int CCriticalSection::Initialize() {
  if (initialized_) return 1;
  // The form that reports a lack of memory by its answer instead of raising.
  initialized_ = ::InitializeCriticalSectionAndSpinCount(&cs_, 0) != FALSE;
  return initialized_ ? 1 : 0;
}

void CCriticalSection::Enter() {
  if (initialized_) ::EnterCriticalSection(&cs_);
}

void CCriticalSection::Leave() {
  if (initialized_) ::LeaveCriticalSection(&cs_);
}

void CCriticalSection::Delete() {
  if (!initialized_) return;
  ::DeleteCriticalSection(&cs_);
  initialized_ = false;
}

}  // namespace pellark
