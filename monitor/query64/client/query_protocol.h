// The rules of the query exports: the status read, and the two-call protocol
// of the information exports, in which the reply of a first call that only
// learnt the size stays in the exchange key for the second call.
//
// A reply in the key counts as pending only when this process's last call
// left it there: same printer, function, level or colour code and data
// length. A reply written by another process, by a program that ran past the
// wait, or for another request is deleted, never handed on.
#pragma once

#include <cstdint>
#include <string>

#include "monitor/core/api/pellark_api.h"
#include "monitor/query64/client/exchange.h"

namespace ferrox {

// What this process's last information call left in the key.
struct PendingCall {
  bool valid = false;
  std::u16string printer;
  int function = kPicNone;
  uint32_t parameter = 0;
  uint32_t dataLength = 0;
};

// The size the caller's data must have for a reply: the record's size for
// functions 3 and 4, the data's for 1 and 2, characters with a terminator
// for 6.
uint32_t ReplyDataLength(int function, const PicReply& reply);

// Functions 1 to 4. `data` is the caller's buffer or request record.
int32_t RunInfoQuery(Exchange& exchange, PendingCall& pending, const std::u16string& printer, int function,
                     uint32_t level, uint32_t* supportLevel, void* data, uint32_t* dataBytes);
int32_t RunMonitorTimerQuery(Exchange& exchange, PendingCall& pending, const std::u16string& printer,
                             uint32_t* monitor, uint32_t* timer);
// `nameChars` counts UTF-16 characters, terminator included.
int32_t RunInkNameQuery(Exchange& exchange, PendingCall& pending, const std::u16string& printer, uint32_t colorCode,
                        char16_t* name, uint32_t* nameChars);

// The status read at `level`. The reply, when positive, is copied into a
// block from `allocate` (length + 1 zeroed bytes) and handed to the caller
// through *reply; otherwise *reply is null when an answer came, unchanged
// when none did. Allocation failure is no reply.
using ReplyAllocator = uint8_t* (*)(size_t bytes);
int32_t RunStatusQuery(Exchange& exchange, PendingCall& pending, uint32_t level, ReplyAllocator allocate,
                       uint8_t** reply, uint8_t* genuine);

}  // namespace ferrox
