/*
 * Builds the utility's command line: the program, then switches for printer, driver, port and
 * model, the option, and the window.
 */
#include "monitor/ui/dialogs/launch_wait/launch_wait_model.h"

#include "monitor/core/launch/launch_params.h"

namespace pellark {

bool BuildLaunchWaitCommandLine(const LaunchWaitParameters& p, int32_t window, std::wstring& commandLine) {
  commandLine.clear();
  if (p.program.empty()) return false;
  std::wstring program, printer, driver, port, model;
  // Quoting goes into locals first, so one refused argument leaves commandLine empty, not half
  // built.
  if (!QuoteCommandArgument(p.program, program) || !QuoteCommandArgument(p.printer, printer) ||
      !QuoteCommandArgument(p.driver, driver) || !QuoteCommandArgument(p.port, port) ||
      !QuoteCommandArgument(p.model, model)) {
    return false;
  }
  // The window is written in decimal: 1234 ends the line as /H "1234".
  commandLine = program + L" /P " + printer + L" /D " + driver + L" /O " + port + L" /M " + model + L" " + p.option +
                L" /H \"" + std::to_wstring(window) + L"\"";
  return true;
}

}  // namespace pellark
