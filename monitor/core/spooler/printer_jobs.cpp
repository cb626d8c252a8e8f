/*
 * Asks the spooler about the jobs on an already opened printer, and cancels one of them. The reads
 * take two calls, a size query without a buffer and then the fill; the records stand at the front
 * of the buffer and their strings are reached through pointers into it. Nothing is kept between
 * calls, and the handle stays the caller's to close.
 */
#include "monitor/core/spooler/printer_jobs.h"

#include <winspool.h>

namespace pellark {

DWORD JobListBytes(HANDLE printer, DWORD count) {
  DWORD needed = 0;
  DWORD returned = 0;
  ::EnumJobsW(printer, 0, count, 1, nullptr, 0, &needed, &returned);
  return needed;
}

std::vector<uint32_t> ListJobIds(HANDLE printer, DWORD count) {
  std::vector<uint32_t> ids;
  if (count == 0) return ids;
  DWORD needed = JobListBytes(printer, count);
  if (needed < sizeof(JOB_INFO_1W)) return ids;
  std::vector<uint8_t> buffer(needed);
  DWORD returned = 0;
  // A list that has outgrown the size query's answer fails here for want of space, giving no ids
  // rather than part of them.
  if (!::EnumJobsW(printer, 0, count, 1, buffer.data(), needed, &needed, &returned)) return ids;
  // The spooler's count, bounded by what the buffer holds.
  const size_t fits = buffer.size() / sizeof(JOB_INFO_1W);
  const auto* jobs = reinterpret_cast<const JOB_INFO_1W*>(buffer.data());
  for (size_t i = 0; i < returned && i < fits && i < count; ++i) ids.push_back(jobs[i].JobId);
  return ids;
}

DWORD JobRecordBytes(HANDLE printer, uint32_t jobId, DWORD level) {
  DWORD needed = 0;
  ::SetLastError(ERROR_SUCCESS);
  ::GetJobW(printer, jobId, level, nullptr, 0, &needed);
  return needed;
}

bool ReadJobDatatype(HANDLE printer, uint32_t jobId, DWORD level, std::wstring& datatype) {
  if (level != 1 && level != 2) return false;
  const size_t recordSize = level == 1 ? sizeof(JOB_INFO_1W) : sizeof(JOB_INFO_2W);
  DWORD needed = 0;
  ::GetJobW(printer, jobId, level, nullptr, 0, &needed);
  if (needed < recordSize) return false;
  std::vector<uint8_t> buffer(needed);
  if (!::GetJobW(printer, jobId, level, buffer.data(), needed, &needed)) return false;
  const wchar_t* type = level == 1 ? reinterpret_cast<const JOB_INFO_1W*>(buffer.data())->pDatatype
                                   : reinterpret_cast<const JOB_INFO_2W*>(buffer.data())->pDatatype;
  // The pointer leads into buffer, so the text is copied out before buffer is freed.
  datatype = type ? std::wstring(type) : std::wstring();
  return true;
}

bool CancelPrintJob(HANDLE printer, uint32_t jobId) {
  return ::SetJobW(printer, jobId, 0, nullptr, JOB_CONTROL_CANCEL) != FALSE;
}

}  // namespace pellark
