// The address of one kind of ordering or support page for a printer, as
// PrGetLunveyUrl hands it out: from the machine's ordering and support keys
// for the four categories it knows, else from the driver's support-URL
// module.
#pragma once

#include <cstdint>
#include <string>

namespace pellark {

struct SupportUrlRequest {
  std::wstring printer;
  std::wstring driver;
  std::wstring port;
  std::wstring model;
  int32_t category = 0;
  const wchar_t* additional = nullptr;  // may be null or empty
};

// 0 the address (UTF-16 with its terminator) is in `buffer`; 1 no address
// (also for a null size); 2 the buffer is too small; -1 the printer
// description is incomplete. The size is set to the bytes needed whenever
// an address was found; a null buffer counts as one of size 0.
int GetSupportUrl(const SupportUrlRequest& request, int32_t* sizeBytes, wchar_t* buffer);

}  // namespace pellark
