// The language handler of the x86_64 guarded call.
#include <windows.h>

extern "C" char pellark_guard_recover[];

extern "C" EXCEPTION_DISPOSITION pellark_guard_handler(EXCEPTION_RECORD* record, void* establisherFrame,
                                                       CONTEXT* context, void* dispatcherContext) {
  (void)context;
  // During an unwind (ours or anybody's) this frame has nothing to clean up.
  if (record->ExceptionFlags & EXCEPTION_UNWIND) return ExceptionContinueSearch;
  auto* dispatch = static_cast<DISPATCHER_CONTEXT*>(dispatcherContext);
  // First pass: nobody inside the library took the exception. Unwind the
  // library's frames and continue at the recovery point of our frame.
  ::RtlUnwindEx(establisherFrame, pellark_guard_recover, record, nullptr, dispatch->ContextRecord,
                dispatch->HistoryTable);
  return ExceptionContinueSearch;  // not reached
}
