// The query client: the process's one object that runs each query export's
// query through the outside query program and the printer's reply key.
//
// The status read asks the program and hands its reply on. The information
// exports follow a two-call protocol: the reply of a call stays in the key as
// the answer of the next call of the same function. A reply in the key is
// pending when it answers the request this process's last call left for the
// printer: same printer, function, and level or colour code, the key still
// holding that request, and every value of the answer written. Who wrote it
// is not looked at, as the key cannot tell: that call's program in time, the
// same program after it ran past the wait (its late answer, the call itself
// having had none), or another process's program asked the very same. When
// the last call told its caller a data length, the reply must have that
// length. Any other reply (to another request or function, or half written)
// is deleted and the program runs anew.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "monitor/query64/client/reply_reader.h"
#include "monitor/query64/client/tovel_host.h"

namespace ferrox {

// The groups of reply values that DeleteReply removes.
enum class ReplyGroup {
  kStatus,  // the status read's values
  kInfo,    // the information exports' values
  kAll,     // both, the printer's key, and the root when no printer is left
};

// Allocates the status reply's block for the caller (zeroed), null on failure.
using ReplyAllocator = uint8_t* (*)(size_t bytes);

class CTovelClient {
 public:
  explicit CTovelClient(TovelHost& host) : host_(host) {}
  CTovelClient(const CTovelClient&) = delete;
  CTovelClient& operator=(const CTovelClient&) = delete;

  // The status read at `statusLevel` (1, or 2 for the second export with a
  // genuine byte). A positive reply is copied into a block from `allocate`
  // (length + 1 zeroed bytes) and handed over through *reply; otherwise
  // *reply is null when an answer came, unchanged when none did.
  // Allocation failure is no reply.
  int32_t GetPrinterStatusFromTovel(const std::u16string& printer, uint32_t statusLevel, ReplyAllocator allocate,
                                    uint8_t** reply, uint8_t* genuine);
  // Functions 1 to 4; `data` is the caller's buffer or request record.
  int32_t GetRkvSpecFromTovel(const std::u16string& printer, uint32_t level, uint32_t* supportLevel, void* data,
                              uint32_t* dataBytes);
  int32_t GetStaticInkInfoFromTovel(const std::u16string& printer, uint32_t level, uint32_t* supportLevel,
                                    void* data, uint32_t* dataBytes);
  int32_t GetInkStatusFromTovel(const std::u16string& printer, uint32_t level, uint32_t* supportLevel, void* data,
                                uint32_t* dataBytes);
  int32_t GetInkStatusExFromTovel(const std::u16string& printer, uint32_t level, uint32_t* supportLevel, void* data,
                                  uint32_t* dataBytes);
  int32_t GetRkvMonitorTimerFromTovel(const std::u16string& printer, uint32_t* monitor, uint32_t* timer);
  // `nameChars` counts UTF-16 characters, terminator included.
  int32_t GetInkNameFromTovel(const std::u16string& printer, uint32_t colorCode, char16_t* name,
                              uint32_t* nameChars);

  // The steps of a query.
  // Clears the replies held, runs the program for the function set and
  // reads its answer; false when no answer came (the program did not run,
  // did not end in time, or left no answer).
  bool Query();
  // Finds the driver and the program's path, builds the command line, starts
  // the program and waits; false when any of it failed.
  bool RunHelper();
  // Read the key's answer into the client; false when it holds none.
  bool ReadStatusReply();
  bool ReadPicReply();
  // "PicLevel" (functions 1 to 4) or "PicColorCode" (6); nothing for 5.
  void WriteRequest();
  void DeleteReply(ReplyGroup which);
  // "VQ64EXE" through the redirection first, then directly. A service never
  // takes it from the redirection: it starts the program with its own
  // rights or the console user's, and the per-user key is that user's to
  // write. False when neither gives a path.
  bool GetHelperPath(const std::u16string& driver, std::u16string& path);
  // The printer name with every backslash replaced by a comma.
  static std::u16string GetReplyKeyName(const std::u16string& printer);
  // The program path quoted, then " /P", " /WM" and " /PIC" (a function
  // number) or " /LV" (the status read). False for an empty path or a path
  // or printer name holding a double quote, which would end the quoted
  // argument and let the name add arguments of its own.
  static bool BuildCommandLine(const std::u16string& programPath, const std::u16string& printer, int function,
                               uint32_t statusLevel, std::u16string& commandLine);

 private:
  // The request this process's last information call left in the key.
  struct PendingCall {
    bool valid = false;
    std::u16string printer;
    int function = kPicNone;
    uint32_t parameter = 0;
    bool lengthTold = false;  // the call answered, telling its caller `dataLength`
    uint32_t dataLength = 0;
  };

  int32_t InfoFromTovel(const std::u16string& printer, int function, uint32_t level, uint32_t* supportLevel,
                        void* data, uint32_t* dataBytes);
  void Start(const std::u16string& printer, int function);
  uint32_t Parameter() const;
  bool IsPending() const;
  void Remember(bool answered);
  // Deletes the information values, writes the request and queries; false
  // when no answer came. The request is remembered either way.
  bool FreshQuery();
  std::u16string KeyName() const { return GetReplyKeyName(printer_); }

  TovelHost& host_;
  std::u16string printer_;
  std::u16string driver_;      // learnt when the program is run
  std::u16string helperPath_;  // likewise
  int m_nPicFunction = kPicNone;
  uint32_t m_dwPicLevel = 0;
  uint32_t m_dwPicColorCode = 0;
  uint32_t statusLevel_ = 1;
  bool ran_ = false;  // the last query's program ran and ended
  StatusReply status_;
  PicReply pic_;
  PendingCall pending_;
};

}  // namespace ferrox
