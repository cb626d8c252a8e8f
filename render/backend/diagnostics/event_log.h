// The event-log seam: register a source, write one event, deregister. Under
// Windows it is RegisterEventSourceA/ReportEventA/DeregisterEventSource;
// natively no event log exists and registering fails. Tests install a
// recording double (recording_event_log.h).
#pragma once

#include <cstdint>

#include "common/platform/seam.h"

namespace chromel {

// Event types as the Windows event log numbers them.
enum : uint16_t { kEventTypeWarning = 0x0002 };

class EventLog {
 public:
  using Source = void*;  // an event-source handle; null when registering failed

  virtual ~EventLog() = default;
  // `server` null means the local computer.
  virtual Source Register(const char* server, const char* sourceName) = 0;
  // `sid` (may be null) is the security identifier of the user the event is
  // written for. False when the event was not written.
  virtual bool Write(Source source, uint16_t type, uint16_t category, uint32_t eventId, const void* sid,
                     const char* const* strings, uint16_t stringCount) = 0;
  virtual void Deregister(Source source) = 0;
};

common::SeamSlot<EventLog>& EventLogSeam();
inline EventLog& ActiveEventLog() { return EventLogSeam().Active(); }

}  // namespace chromel
