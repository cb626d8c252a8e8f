// The rules of the ordering and support-address exports that need no
// system: the order type of a Mode text, which addresses may be opened, the
// command line that starts the host program's ordering view for a printer,
// and the copy of an address into the caller's buffer. Platform-free.
#pragma once

#include <cstdint>
#include <string>

namespace pellark {

// "MENU" 3, "AUTO20" 4, "AUTO10" 5, "AUTO05" 6, "AUTO00" 7, without regard
// to case; 0 for any other text (nothing is shown).
int OrderTypeFromMode(const std::wstring& mode);

// True for an address the shell may open: "http://" or "https://" (any
// case) followed by something. Anything else could name a program or file.
bool IsWebAddress(const std::wstring& url);

// The host program's command line for one printer: the program path
// quoted, then " /ASMRT" (smart form) or " /A", then the printer's names.
// False when any text holds a double quote (it could end its quotes).
struct SameDriversTarget {
  std::wstring mode;
  std::wstring printer;
  std::wstring port;
  std::wstring driver;
  std::wstring model;
};
bool BuildSameDriversCommandLine(const std::wstring& program, bool smart, const SameDriversTarget& target,
                                 std::wstring& commandLine);

// Copies `url` with its terminator when the caller's buffer holds it.
// `sizeBytes` in: the buffer's bytes (a null buffer counts as 0); out: the
// bytes needed. 0 copied, 2 too small, 1 the size does not fit an int32 or
// is missing.
int CopyUrlToCaller(const std::wstring& url, int32_t* sizeBytes, wchar_t* buffer);

}  // namespace pellark
