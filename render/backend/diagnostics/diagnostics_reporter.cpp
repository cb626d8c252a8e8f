/*
 * Formats one halftone event and writes it as a warning with three strings: a fixed word, the
 * reporter's name and the message text. The source is registered before the text is built, so a
 * refused text leaves through the source's destructor, which closes the registration. Each report
 * opens and closes its own source, and nothing is kept between reports except the name pointer.
 */
#include "render/backend/diagnostics/diagnostics_reporter.h"

#include <cstdio>

#include "render/backend/diagnostics/event_log_source.h"

namespace chromel {
namespace {

constexpr char kSourceName[] = "PRINT";
constexpr char kFirstString[] = "Halftone";

// snprintf returns the length the whole text needs, without its zero, so a result equal to the
// capacity already means a cut text. The text of event 13 has 38 characters: it fits 39 bytes and
// is refused at 38.
bool Fits(int written, size_t capacity) { return written >= 0 && static_cast<size_t>(written) < capacity; }

}  // namespace

bool FormatHalftoneEventText(int32_t eventNumber, int32_t recordCount, const HalftoneSettingsRecord* records,
                             char* buffer, size_t capacity) {
  switch (eventNumber) {
    case kEventRetrySucceeded:
    case kEventRetryFailed: {
      // Both records are read: refuse rather than read past a short array.
      if (!records || recordCount < 2) return false;
      const HalftoneSettingsRecord& d = records[0];
      const HalftoneSettingsRecord& r = records[1];
      return Fits(std::snprintf(buffer, capacity,
                                "\nID:%d\n"
                                "[Driver Setting] Color:%d, Intent1:%d, Intent2:%d, Media:%d, Resolution:%d,%d\n"
                                "[Retry Setting] Color:%d, Intent1:%d, Intent2:%d, Media:%d, Resolution:%d,%d",
                                static_cast<int>(eventNumber), static_cast<int>(d.color),
                                static_cast<int>(d.intent1), static_cast<int>(d.intent2),
                                static_cast<int>(d.media), static_cast<int>(d.resolutionX),
                                static_cast<int>(d.resolutionY), static_cast<int>(r.color),
                                static_cast<int>(r.intent1), static_cast<int>(r.intent2),
                                static_cast<int>(r.media), static_cast<int>(r.resolutionX),
                                static_cast<int>(r.resolutionY)),
                  capacity);
    }
    case kEventAllRetriesFailed:
      return Fits(std::snprintf(buffer, capacity, "\nID:%d\nHalftone Initialization Failure",
                                static_cast<int>(eventNumber)),
                  capacity);
    default:
      return false;
  }
}

int DiagnosticsReporter::Report(int32_t eventNumber, int32_t recordCount,
                                const HalftoneSettingsRecord* records) const {
  EventLogSource source;
  if (!source.Register(nullptr, kSourceName)) return 0;
  char text[kEventTextLimit + 1];
  if (!FormatHalftoneEventText(eventNumber, recordCount, records, text, sizeof(text))) return 0;
  // The log gets an empty string for a null name, so no entry of the array is null.
  const char* strings[] = {kFirstString, name_ ? name_ : "", text};
  const int written = source.Write(kEventTypeWarning, 0, kHalftoneEventId, strings, 3);
  // This clears the handle, so the destructor that follows does nothing.
  source.Deregister();
  return written;
}

}  // namespace chromel
