// What the progress meter asks of the system besides the progress
// interface: the driver's settings for the interface (read once by
// Initialize) and the spooler's jobs, which the wine spooler cannot answer.
// Each is a seam with a Windows implementation; tests install their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/platform/seam.h"

namespace pellark {

struct ProgressSettings {
  std::wstring driverLibrary;   // "ProgressDllName" of the driver key; empty: none
  std::wstring dataFileLibrary; // "ProgressMeterI" of the driver's data file; empty: none
  std::wstring serviceName;     // "RKVSRV_INTERNALNAME"; empty: none
  bool enableProgress = false;  // "EnableProgress" of the debug key: the spooler is not asked
};

class ProgressSettingsSource {
 public:
  virtual ~ProgressSettingsSource() = default;
  virtual ProgressSettings Read(const std::wstring& printer) = 0;
};
common::SeamSlot<ProgressSettingsSource>& ProgressSettingsSeam();

// What GetJobW level 1 reports for one job when asked for its size.
struct SpoolerJobSize {
  uint32_t needed = 0;
  uint32_t lastError = 0;
};

class SpoolerJobs {
 public:
  virtual ~SpoolerJobs() = default;
  // One answer per id, in order; when the printer cannot be opened every
  // answer has no size and the open's error.
  virtual std::vector<SpoolerJobSize> JobSizes(const std::wstring& printer, const std::vector<uint32_t>& jobIds) = 0;
  // pDatatype of GetJobW level 2; empty when the job or printer is unknown.
  virtual std::wstring JobDatatype(const std::wstring& printer, uint32_t jobId) = 0;
  // The ids of the printer's first `count` jobs (EnumJobsW level 1 from job
  // 0), opened for use and administration; none when it does not open.
  virtual std::vector<uint32_t> FirstJobIds(const std::wstring& printer, uint32_t count) = 0;
  // SetJobW JOB_CONTROL_CANCEL on the job; true when the spooler took it.
  virtual bool CancelJob(const std::wstring& printer, uint32_t jobId) = 0;
};
common::SeamSlot<SpoolerJobs>& SpoolerJobsSeam();

}  // namespace pellark
