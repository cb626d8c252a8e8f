// StatusMonitorSetting: the body of the export that opens a printer's
// monitoring preferences, in the form the driver and the model call for.
#pragma once

#include <string>

namespace pellark {

// The results of StatusMonitorSetting.
constexpr int kPreferencesConfirmed = 0;
constexpr int kPreferencesCancelled = 1;
constexpr int kPreferencesNotBuilt = -1;
constexpr int kPreferencesEndedOtherwise = -3;

// Runs the chosen preferences dialog over the profile `datFile` and the
// resource library `resource`; after OK registers or removes the tray
// agent's start-up entry and starts or stops it, as the dialog's tray
// setting says.
int StatusMonitorSetting(const std::wstring& printer, const std::wstring& driver, const std::wstring& port,
                         const std::wstring& model, const std::wstring& datFile, const std::wstring& resource);

}  // namespace pellark
