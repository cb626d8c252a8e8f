// What the query client asks of the system: the printer's driver, the query
// program's path and start, and the printer's reply key. The one seam between
// the client's rules and the spooler, registry and process start, so that the
// rules run natively against a host held in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "monitor/query64/client/reply_values.h"

namespace ferrox {

class TovelHost {
 public:
  virtual ~TovelHost() = default;

  // The printer's driver name; empty when the spooler gives none.
  virtual std::u16string PrinterDriverName(const std::u16string& printer) = 0;
  // "VQ64EXE" of the driver's key, through the per-user redirection or
  // directly from the machine key; empty when missing or too long.
  virtual std::u16string HelperPathValue(const std::u16string& driver, bool redirected) = 0;
  virtual bool RedirectionInUse() = 0;
  // True when the caller runs as the local system account (a service).
  virtual bool CallerIsLocalSystem() = 0;
  // Starts the program (its path as the application name, never taken from
  // the command line) and waits for it; false when it could not be started
  // or did not end within the wait: no answer either way.
  virtual bool StartTovelHelper(const std::u16string& program, const std::u16string& commandLine) = 0;

  // The printer's reply key (its name below the reply root): its values, or
  // null when the key does not exist.
  virtual std::unique_ptr<ReplyValues> OpenReply(const std::u16string& keyName) = 0;
  // Creates the key when needed.
  virtual void SetDword(const std::u16string& keyName, const char* name, uint32_t value) = 0;
  virtual void DeleteValues(const std::u16string& keyName, const std::vector<const char*>& names) = 0;
  // The key with everything below it, then the reply root when no other
  // printer's key is left in it.
  virtual void DeleteReplyKey(const std::u16string& keyName) = 0;
};

}  // namespace ferrox
