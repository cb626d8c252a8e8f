// The printing side's monitoring: the preferences written with the model's
// defaults, the monitoring record opened, given a status channel, asked for
// the model and the period, and closed. Each function is one export's work
// (the export layer adds the frame and the guard).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "monitor/core/monitoring/port_file_job.h"

namespace pellark {

// The three preferences of the profile's section and its notification
// items into the record key below HKEY_CURRENT_USER: 0 written; 1 the key
// does not open; 4 the notification items were not written.
int SetRegDefaultValue(const std::wstring& profile, const std::wstring& section, const std::wstring& keyPath);

int RegisterDefaultValues(const std::wstring& printer, const std::wstring& driver, const std::wstring& port,
                          const std::wstring& model, const std::wstring& datFile);
int ReleaseRegistry(const std::wstring& printer, const std::wstring& driver, const std::wstring& port,
                    const std::wstring& model);

// ReadPortFileJob over job data that comes without its size.
int IsPrintingPortFile(const uint8_t* jobData, int* jobId);
// Follows the job through the progress meter until the meter's thread ends
// by itself: 1; 0 when the meter does not start.
int WaitForPrintingCompletion(const std::wstring& printer, const std::wstring& port, uint32_t jobId);

int MonitoringStart(HWND monitorWindow, const std::wstring& printer, const std::wstring& driver,
                    const std::wstring& port, const std::wstring& model, const std::wstring& datFile,
                    const std::wstring& resource, const uint8_t* jobData);
int GetMonitoringChannel(uint32_t* channel);
int CheckMonitoredModel();
int GetMonitoringTimer(uint32_t channel, int32_t* isNetwork);
int MonitoringEnd();

}  // namespace pellark
