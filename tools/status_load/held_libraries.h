// Libraries the load program keeps loaded for its whole run, so that what
// their own loads and unloads keep does not count in what it measures.
#pragma once

#include <string>
#include <vector>

namespace status_load {

// Loads each library (full paths) and keeps it loaded; false with a message
// on stderr when one does not load.
bool HoldLibraries(const std::vector<std::wstring>& paths);

// The comma-separated list of --hold=, as paths.
std::vector<std::wstring> SplitLibraryList(const std::string& list);

// The stand-ins of the outside modules that a call on the first test
// printer loads and frees: the simulated printer under the names the library
// and the first driver load it by (system folder), the redirection library
// (driver folder) and the QRX module (install folder). Held, their own
// loads and unloads do not count in what a call keeps (they kept the thread
// library's records of a calling thread, 760 bytes a load, until each DLL
// gave back that library's heap at an unload). Empty when the printer's
// driver folder is not found.
std::vector<std::wstring> OutsideLibraries();

}  // namespace status_load
