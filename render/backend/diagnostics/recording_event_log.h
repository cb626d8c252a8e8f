// Test double of the event-log seam: keeps every registration and event,
// and can refuse to register or to write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/backend/diagnostics/event_log.h"

namespace chromel {

class RecordingEventLog : public EventLog {
 public:
  struct Event {
    std::string source;  // the name the handle was registered under
    uint16_t type;
    uint16_t category;
    uint32_t eventId;
    bool withSid;
    std::vector<uint8_t> sid;  // the first sidBytes bytes of it
    std::vector<std::string> strings;
  };

  bool refuseRegister = false;
  bool refuseWrite = false;
  // How many bytes of a given identifier to keep (the double cannot ask the
  // system for a SID's length).
  size_t sidBytes = 0;

  std::vector<std::string> registered;  // source names, in order
  int deregistered = 0;
  int open = 0;  // registrations not yet deregistered
  std::vector<Event> events;

  Source Register(const char* server, const char* sourceName) override;
  bool Write(Source source, uint16_t type, uint16_t category, uint32_t eventId, const void* sid,
             const char* const* strings, uint16_t stringCount) override;
  void Deregister(Source source) override;
};

}  // namespace chromel
