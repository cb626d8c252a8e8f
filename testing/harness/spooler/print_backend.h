// The print backend of wine's spooler client, loaded before a program's
// threads start. Wine 8's winspool.drv loads its backend at the first
// spooler call, and every thread whose first call found no backend yet
// loads it again under its lock, clearing the shared table of entry points
// before filling it anew: a thread already calling through the table then
// calls address 0. Threads that make a process's first spooler calls at
// once (a load tool's querying threads, a test's callers side by side)
// crash so now and then: about one process in two hundred, on two cores,
// whose threads did nothing but open and close a printer. Loaded
// once first, the backend is never loaded again. Windows' own spooler
// client has no such fault; the library under test is left as it is.
#pragma once

namespace harness_spooler {

// Opens and closes the local print server, which loads the backend. For a
// program's main, before its first thread starts; a failure changes
// nothing the program then does.
void LoadPrintBackend();

}  // namespace harness_spooler
