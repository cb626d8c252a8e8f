// What the query protocol asks of the exchange with the query program: the
// seam between the two-call rules and the registry and process start.
#pragma once

#include <cstdint>

#include "monitor/query64/client/reply_reader.h"

namespace ferrox {

struct QueryRequest {
  int function = kPicNone;  // kPicNone: the status read
  uint32_t statusLevel = 1; // " /LV" of the status read
  uint32_t parameter = 0;   // "PicLevel" (1 to 4) or "PicColorCode" (6)
};

class Exchange {
 public:
  virtual ~Exchange() = default;
  // Writes the request values of functions 1 to 6.
  virtual void WriteRequest(const QueryRequest& request) = 0;
  // Starts the query program and waits for it; false when it could not be
  // started or did not end within the wait (no answer either way).
  virtual bool Run(const QueryRequest& request) = 0;
  virtual bool ReadStatus(StatusReply& reply) = 0;
  virtual bool ReadPic(int function, PicReply& reply) = 0;
  virtual void DeleteStatusValues() = 0;
  virtual void DeleteInfoValues() = 0;
  // Both groups, the printer's key, and the parent when no printer is left.
  virtual void DeleteAll() = 0;
};

}  // namespace ferrox
