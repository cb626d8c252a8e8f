// What the progress meter reads from the progress interface and hands to the
// status window: the job record, the job-info ids, the job commands, the
// wait-reason bits and the notice messages.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace pellark {

constexpr size_t kProgressTextChars = 64;
// Texts are read through a buffer of this many bytes; a field keeps at most
// kProgressTextChars - 1 characters and its terminator.
constexpr uint32_t kProgressTextReadBytes = 130;
constexpr size_t kHostInfoBytes = 32;
constexpr uint32_t kHostInfoReadBytes = 34;

#pragma pack(push, 4)
struct ProgressJobInfo {
  uint32_t dwJobId;
  uint32_t dwParam;  // non-zero: the meter is enabled for the job
  wchar_t szDocument[kProgressTextChars];
  uint16_t paperCodes[3];
  wchar_t PaperSource[kProgressTextChars];
  wchar_t MediaType[kProgressTextChars];
  wchar_t PaperSize[kProgressTextChars];
  uint32_t dwJobStatus;
  uint32_t sheets[2];
  uint32_t progress[2];  // done, total
  uint32_t jobTimePresent;
  uint32_t jobTime;  // seconds
  uint8_t hostInfo[kHostInfoBytes];
  uint32_t hostInfoTail;  // bytes 33 and 34 of the host information
  uint32_t hostInfoRead;
};
#pragma pack(pop)
static_assert(sizeof(wchar_t) == 2, "the record holds UTF-16 text");
static_assert(offsetof(ProgressJobInfo, szDocument) == 8, "record layout");
static_assert(offsetof(ProgressJobInfo, paperCodes) == 136, "record layout");
static_assert(offsetof(ProgressJobInfo, PaperSource) == 142, "record layout");
static_assert(offsetof(ProgressJobInfo, dwJobStatus) == 528, "record layout");
static_assert(offsetof(ProgressJobInfo, hostInfo) == 556, "record layout");
static_assert(sizeof(ProgressJobInfo) == 596, "record layout");
// What GetJobHostInfo hands out: the host information, its tail and read flag.
constexpr size_t kJobHostInfoBytes = kHostInfoBytes + 8;
static_assert(offsetof(ProgressJobInfo, hostInfoRead) + 4 - offsetof(ProgressJobInfo, hostInfo) == kJobHostInfoBytes,
              "host information, tail and flag are contiguous");

// The ink-set data of job-info id 22: a count and at most 31 ink codes.
constexpr size_t kInkSetCodes = 31;
struct InkSetData {
  uint16_t wICNum;
  uint16_t wOPIC[kInkSetCodes];
};
static_assert(sizeof(InkSetData) == 64, "ink-set data layout");

// Job-info ids.
enum : uint32_t {
  NVM_JOBINFO_WINJOBID = 3,
  NVM_JOBINFO_HOSTINFO = 4,
  NVM_JOBINFO_PAPER = 21,
  NVM_JOBINFO_INKSET = 22,
  NVM_JOBINFO_DOCUMENT = 23,
  NVM_JOBINFO_PAPERSOURCE = 24,
  NVM_JOBINFO_MEDIATYPE = 25,
  NVM_JOBINFO_PAPERSIZE = 26,
  NVM_JOBINFO_JOBSTATUS = 101,
  NVM_JOBINFO_SHEETS = 102,
  NVM_JOBINFO_PROGRESS = 103,
  NVM_JOBINFO_JOBTIME = 104,
  NVM_JOBINFO_COMMAND = 201,
  NVM_JOBINFO_DELREASON = 202,
  NVM_JOBINFO_WAITREASON = 203,
};

// Job commands (values of NVM_JOBINFO_COMMAND).
enum : uint32_t {
  NVM_COMMAND_NONE = 0,
  NVM_COMMAND_PAUSE = 1,
  NVM_COMMAND_RESUME = 2,
  NVM_COMMAND_DELETE = 3,
  NVM_COMMAND_BKSAVE = 10,
  NVM_COMMAND_CONTIN_MSGON = 11,
  NVM_COMMAND_CONTIN_MSGOFF = 12,
  NVM_COMMAND_CLSAVE = 13,
  NVM_COMMAND_CLCONT_MSGON = 14,
  NVM_COMMAND_CLCONT_MSGOFF = 15,
};

// Job status bits (NVM_JOBINFO_JOBSTATUS).
constexpr uint32_t kJobStatusNoPauseResume = 0x8;
constexpr uint32_t kJobStatusPaused = 0x10;

// Wait-reason bits (NVM_JOBINFO_WAITREASON).
constexpr uint32_t kWaitReadAck = 0x80000000u;  // cleared at the interface after each read
constexpr uint32_t kWaitInkSet = 0x8;           // the ink-set data is wanted
constexpr uint32_t NVM_WAIT_REMAINPAPER = 0x2000;

// Notices to the status window (word parameter 0).
constexpr UINT WM_PROGRESSIF_STATUS = WM_USER + 30;   // posted; long parameter: Windows job id
constexpr UINT WM_PROGRESSIF_WAIT = WM_USER + 31;     // posted; long parameter: Windows job id
constexpr UINT WM_PROGRESSIF_JOBINIT = WM_USER + 32;  // sent; long parameter 0
static_assert(WM_PROGRESSIF_STATUS == 0x41E && WM_PROGRESSIF_JOBINIT == 0x420, "message values");

}  // namespace pellark
