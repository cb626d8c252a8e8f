#include "render/backend/diagnostics/event_log.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace chromel {
namespace {

#ifdef _WIN32
// The type is passed to ReportEventA unconverted, so a differing number must stop the build.
static_assert(kEventTypeWarning == EVENTLOG_WARNING_TYPE, "event types are the system's numbers");

class PlatformEventLog : public EventLog {
 public:
  Source Register(const char* server, const char* sourceName) override {
    return ::RegisterEventSourceA(server, sourceName);
  }
  bool Write(Source source, uint16_t type, uint16_t category, uint32_t eventId, const void* sid,
             const char* const* strings, uint16_t stringCount) override {
    // ReportEventA takes non-const pointers but only reads them.
    return ::ReportEventA(static_cast<HANDLE>(source), type, category, eventId,
                          const_cast<PSID>(sid), stringCount, 0, const_cast<LPCSTR*>(strings), nullptr) != FALSE;
  }
  void Deregister(Source source) override { ::DeregisterEventSource(static_cast<HANDLE>(source)); }
};
#else
// The native build has no event log: every report finds its source missing.
class PlatformEventLog : public EventLog {
 public:
  Source Register(const char*, const char*) override { return nullptr; }
  bool Write(Source, uint16_t, uint16_t, uint32_t, const void*, const char* const*, uint16_t) override {
    return false;
  }
  void Deregister(Source) override {}
};
#endif

}  // namespace

// Both objects are built on the first call and shared by all later ones. The platform log is
// declared before the slot that receives it, so it is built first and destroyed last.
common::SeamSlot<EventLog>& EventLogSeam() {
  static PlatformEventLog platform;
  static common::SeamSlot<EventLog> slot(platform);
  return slot;
}

}  // namespace chromel
