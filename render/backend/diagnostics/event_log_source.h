// One registration of an event source for the length of one report: the
// destructor deregisters a source that is still open. Every event carries
// the current user's security identifier when it can be found.
#pragma once

#include <cstdint>

#include "render/backend/diagnostics/event_log.h"

namespace chromel {

class EventLogSource {
 public:
  EventLogSource() = default;
  EventLogSource(const EventLogSource&) = delete;
  EventLogSource& operator=(const EventLogSource&) = delete;
  ~EventLogSource() { Deregister(); }

  // `server` null: the local computer. 1 when the source is registered.
  int Register(const char* server, const char* sourceName);
  // 1 when the event was written; 0 without a registered source.
  int Write(uint16_t type, uint16_t category, uint32_t eventId, const char* const* strings, uint16_t stringCount);
  void Deregister();

 private:
  EventLog::Source handle_ = nullptr;
};

}  // namespace chromel
