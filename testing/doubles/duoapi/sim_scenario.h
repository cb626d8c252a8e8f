// What the simulated printer answers: a scenario that a test writes to a
// file and names in the environment variable SIM_DUOAPI_SCENARIO before the
// code under test loads the stand-in library. The stand-in appends every call
// to the file named by SIM_DUOAPI_LOG.
//
// File format: one "key=value" per line, the value running to the end of the
// line (device IDs hold semicolons). Keys:
//   device_id=<text>              the device ID text
//   device_id_size=<n>            size reported by the size query (default: text length)
//   channels=<id>:<mode>,...      channel list, hexadecimal
//   channel_size=<n>              size reported by the size query (default: 8 per entry)
//   channel_count=<n>             count answered by the second call (default: entries)
//   status=hex:<bytes> | corpus:<name>   the status reply
//   status_size=<n>               size reported by the size query (default: reply length)
//   status_length=<n>             answer of the second call (default: reply length)
//   open_handle=<n>|each          answer of DUOOpenChannel (default 1; each:
//                                 1, 2, 3, ... in the order of the opens, so
//                                 that each channel receives its own replies)
//   result.<Function>[.<call>]=<n>   answer of that function (its n-th call in
//                                    this load of the library, or every call)
//   raise.<Function>[.<call>]=seh|av|cpp   raise an exception inside it: a raised
//                                 exception, an access violation, or a C++
//                                 exception as the platform's compiler raises it
//   handle.<Function>[.<call>]=1  raise exceptions inside it and handle them there
//   delay.<Function>=<ms>         sleep before answering
//   block.<Function>[.<call>]=<name>  set the event "<name>_entered", then wait
//                                 (at most a minute) for the event "<name>_go"
//   reply.<xx>=OK|NG|none|text:<t>|hex:<bytes>   what the printer answers to
//                                 command "xx" sent with DUOSend (default
//                                 "xx:OK;"); none: nothing to receive;
//                                 reply.*= answers every command without its own
//   reply.ii.<slot>=...           the chip-data query of one ink slot (0..8)
//                                 first, then reply.ii, then reply.*
//   receive_size=<n>, receive_length=<n>  size reported by DUOReceive's size
//                                 query, and the length its second call reports
//   receive_wait=cancel           a receive with nothing to receive waits for
//                                 DUOReceiveCancel (or its time-out); it logs
//                                 "receive waiting" once a cancel would end it
//   snmp_forward=<port>           on channel 0x00000004, every sent frame goes
//                                 to the UDP agent at 127.0.0.1:<port> and its
//                                 answer is what DUOReceive delivers
//   snmp_timeout=<ms>             how long to wait for the agent (default 1500)
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sim {

struct Scenario {
  std::string deviceId;
  std::vector<std::pair<uint32_t, uint16_t>> channels;
  std::vector<uint8_t> status;
  std::map<std::string, std::string> settings;  // every other key as written

  // Serialises the scenario in the file format above.
  std::string Format() const;
  static Scenario Parse(const std::string& text);

  // A setting as a number; `fallback` when absent.
  bool Has(const std::string& key) const { return settings.count(key) != 0; }
  int64_t Number(const std::string& key, int64_t fallback) const;
  std::string Text(const std::string& key) const;

  // Convenience for tests.
  Scenario& Set(const std::string& key, const std::string& value) {
    settings[key] = value;
    return *this;
  }
  Scenario& Set(const std::string& key, int64_t value) { return Set(key, std::to_string(value)); }
};

// A device ID and channel list that pass the model check for `model` and
// offer channel 0x00000004 with the status bit, and a valid binary reply.
Scenario HealthyPrinter(const std::string& model);

std::string ToHex(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> FromHex(const std::string& hex);

}  // namespace sim
