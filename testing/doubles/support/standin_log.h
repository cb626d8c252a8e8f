// The call log of the printing side's stand-in DLLs: each call appends one
// line to the file named by the environment variable STANDIN_LOG (nothing
// is written when it is unset), so a test reads back what a stand-in saw.
#pragma once

namespace doubles {

void StandinLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace doubles
