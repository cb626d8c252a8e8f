// The spooler's jobs of one printer: the job list (EnumJobs), a job's
// records (GetJob) and cancelling a job (SetJob), on a printer handle the
// caller opened with OpenPrinterHandle. Each call is one spooler call with
// its answer bounded by the buffer it was given.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pellark {

// The bytes the spooler asks for the level-1 records of the first `count`
// jobs (the size query alone); 0 when there are none or it answers nothing.
DWORD JobListBytes(HANDLE printer, DWORD count);

// The ids of the first `count` jobs, in the spooler's order; none when the
// list cannot be read. Never more than the spooler filled into its buffer.
std::vector<uint32_t> ListJobIds(HANDLE printer, DWORD count);

// The bytes the spooler asks for the job's record of `level` (the size query
// alone). The thread's last error is cleared before the call and left as the
// spooler set it.
DWORD JobRecordBytes(HANDLE printer, uint32_t jobId, DWORD level);

// The data type of the job's record of `level` (1 or 2); false when the
// record cannot be read. A record without a data type gives an empty one.
bool ReadJobDatatype(HANDLE printer, uint32_t jobId, DWORD level, std::wstring& datatype);

// Cancels the job (JOB_CONTROL_CANCEL); true when the spooler took it.
bool CancelPrintJob(HANDLE printer, uint32_t jobId);

}  // namespace pellark
