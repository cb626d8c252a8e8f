// The printing side's job data as the FILE: port check reads it: a job data
// block (monitor/core/launch/param_block.h) whose byte list holds a 7 marks
// a job printed to a file, and its item 10 names the job. Platform-free.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pellark {

// The largest job data block the printing side is believed about: the block
// comes without its size, so its own total must not claim more.
constexpr uint32_t kMaxJobDataBytes = 64 * 1024;

// 1 when the job data marks a FILE: port job and carries its job id (in
// `jobId`, 0 otherwise); 0 for no, unreadable or oversized job data. Nothing
// beyond `size` bytes, nor beyond the block's own total, is read.
int ReadPortFileJob(const uint8_t* jobData, size_t size, int* jobId);

}  // namespace pellark
