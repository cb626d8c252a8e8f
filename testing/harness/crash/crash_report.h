// What a test program says when it crashes: wine's own message names only
// the faulting address, which for a call through a null pointer is 0. The
// report adds the frames that led there, each as module and offset, so a
// crash seen once on a busy machine can be traced to its line afterwards
// (testing/README.md says how).
#pragma once

namespace harness_crash {

// Puts the report in front of the filter the program had; the crash then
// goes on as before (wine's message, the exception code as the exit status).
// For the main of a test program, before its first thread starts.
void ReportCrashes();

}  // namespace harness_crash
