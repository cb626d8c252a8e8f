/*
 * Stateless choices for the alert window, which keeps the shown flag itself and passes it in with
 * each poll result or status byte.
 */
#include "monitor/ui/dialogs/pw_alert/pw_alert_model.h"

#include "monitor/core/helpers/decimal_text.h"

namespace pellark {
namespace {

int32_t PeriodOr(const std::wstring& text, int32_t fallback) {
  int32_t value = 0;
  // Text "0" parses but is below 1, and "99999999999" does not fit 32 bits; both give the
  // fallback.
  if (!ParseDecimal(text, value) || value < 1) return fallback;
  return value;
}

}  // namespace

AlertPollPeriods ChooseAlertPollPeriods(int32_t libraryPeriod, bool keyOpened, const std::wstring& localText,
                                        const std::wstring& networkText) {
  AlertPollPeriods periods;
  periods.local = libraryPeriod;
  periods.network = kJobAlertNetworkPeriod;
  if (!keyOpened) return periods;
  periods.local = PeriodOr(localText, periods.local);
  periods.network = PeriodOr(networkText, periods.network);
  return periods;
}

AlertStep AlertStepForPoll(int32_t pollResult, bool shown) {
  if (pollResult == 1) return AlertStep::kReadStatus;
  if (pollResult < 0 && !shown) return AlertStep::kEndGoOn;
  return AlertStep::kNothing;
}

AlertStep AlertStepForStatus(uint8_t byJobAlertFlags, bool shown) {
  // Only bit 0x08 counts: 0xFF ends the alert, while 0xF7, with the other seven bits set, is still
  // clear.
  if (byJobAlertFlags & kJobAlertGoAheadBit) return AlertStep::kEndGoOn;
  return shown ? AlertStep::kNothing : AlertStep::kShow;
}

}  // namespace pellark
