// The job-time alert's rules, free of any window: the periods it polls the
// printer at, and what each poll result and status does to the alert. A job
// held with the alert's wait reason goes on once the printer's status sets
// the go-ahead bit; while the bit is clear the alert is shown, once.
#pragma once

#include <cstdint>
#include <string>

namespace pellark {

// The wait reason the alert is for, and the delete reason of a job the user
// stops from it.
constexpr uint32_t kWaitReasonJobAlert = 0x10000;
constexpr uint32_t kJobAlertStopReason = 0x800000;
// The go-ahead bit of the status's byte of binary type 0x28.
constexpr uint8_t kJobAlertGoAheadBit = 0x08;
constexpr int32_t kJobAlertNetworkPeriod = 30;

struct AlertPollPeriods {
  int32_t local = 0;    // seconds
  int32_t network = 0;  // seconds
};

// The periods from the driver key's texts when the key opened; each text is
// a decimal number of seconds. A text that is not a number, or a number
// below 1, leaves that period at its default: the library's monitoring
// period locally, 30 seconds on a network.
AlertPollPeriods ChooseAlertPollPeriods(int32_t libraryPeriod, bool keyOpened, const std::wstring& localText,
                                        const std::wstring& networkText);

enum class AlertStep {
  kNothing,     // wait for the next status
  kEndGoOn,     // end with 1: the job may go on
  kReadStatus,  // read the stored status and decide by its go-ahead bit
  kShow,        // show the alert
};

// What a poll's result does: 1 (a status was stored) reads it; a failed
// read ends an alert not yet shown, a shown one stays; anything else waits.
AlertStep AlertStepForPoll(int32_t pollResult, bool shown);

// What a stored status does: the go-ahead bit ends the alert, shown or not;
// a clear bit shows it once.
AlertStep AlertStepForStatus(uint8_t byJobAlertFlags, bool shown);

}  // namespace pellark
