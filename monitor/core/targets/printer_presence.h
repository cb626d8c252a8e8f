// Whether a monitored printer still exists, as far as the spooler can say.
// Only a spooler that names the printer unknown makes it gone: a server that
// cannot be reached for a moment must not cost the user the printer's
// preferences. Tests put in their own answers.
#pragma once

#include <string>

#include "common/platform/seam.h"

namespace pellark {

enum class PrinterPresence {
  kPresent,  // opened (or known but not readable)
  kGone,     // the spooler does not know it, or it has no driver or print processor
  kUnknown,  // the spooler could not be asked (kept)
};

class PrinterPresenceSource {
 public:
  virtual ~PrinterPresenceSource() = default;
  virtual PrinterPresence Query(const std::wstring& printer) = 0;
};
common::SeamSlot<PrinterPresenceSource>& PrinterPresenceSeam();

}  // namespace pellark
