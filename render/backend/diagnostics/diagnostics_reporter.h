// Writes the outcome of a refused halftone initialisation to the event log
// under the source "PRINT", so that a support technician can see which
// settings failed and which fallback was used. A report never fails the
// job: when no event can be written the result is simply 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/backend/diagnostics/halftone_settings.h"

namespace chromel {

enum : int32_t {
  kEventRetrySucceeded = 11,  // with the driver's and the retry's settings
  kEventRetryFailed = 12,     // with the driver's and the retry's settings
  kEventAllRetriesFailed = 13,  // without settings
};

enum : uint32_t { kHalftoneEventId = 0xC000003A };

constexpr size_t kEventTextLimit = 1023;  // characters of the message text

// The message text of an event into `buffer` (`capacity` bytes, zero
// included). False for an event number without a text, for missing
// settings, or when the text does not fit.
bool FormatHalftoneEventText(int32_t eventNumber, int32_t recordCount, const HalftoneSettingsRecord* records,
                             char* buffer, size_t capacity);

class DiagnosticsReporter {
 public:
  // `name`: the first resource module's file name, the event's second
  // string; not owned.
  explicit DiagnosticsReporter(const char* name) : name_(name) {}

  // 1 when an event was written, 0 otherwise. Events 11 and 12 need two
  // records (driver's, retry's); event 13 needs none.
  int Report(int32_t eventNumber, int32_t recordCount, const HalftoneSettingsRecord* records) const;

 private:
  const char* name_;
};

}  // namespace chromel
