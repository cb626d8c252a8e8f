// The body of the status window export: describes the printer, loads the
// caller's resource library (and the model's bitmap library when it has
// one) for the window's run, offers the tray icon's start-up entry through
// the status program when the user wants the icon but has no entry, and
// runs the status window until it ends. The libraries are freed and the
// context holds none of their handles afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace pellark {

class CDetail;

// Results of the export.
constexpr int32_t kStartViewRan = 0;
constexpr int32_t kStartViewRefused = 1;

struct StartViewCall {
  int32_t viewType = 2;  // 1 popup, 2 detail, 3 progress
  std::wstring printer;
  std::wstring driver;
  std::wstring port;
  std::wstring model;
  std::wstring datFile;
  std::wstring resource;  // the resource library, loaded as given
  const uint8_t* jobData = nullptr;
  uint32_t jobDataSize = 0;
};

// Makes the status window once the libraries and the model's settings are
// in place (its views take both when they are built).
using DetailFactory = std::function<std::unique_ptr<CDetail>()>;

// Runs the window `makeWindow` gives for the call, waits for its end and
// destroys it. kStartViewRefused when monitoring is off for the printer,
// the description fails, the resource library does not load or the window
// fails at its start (nothing shown).
int32_t StartView(const StartViewCall& call, const DetailFactory& makeWindow);
// The same with a status window on the system's printer binding.
int32_t StartView(const StartViewCall& call);

// The job data a window of `viewType` receives: a progress window's block of
// at least 4 bytes, nothing otherwise.
struct ViewJobData {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
};
ViewJobData JobDataForView(int32_t viewType, const uint8_t* data, uint32_t size);

// The entry-icon command file's text: "/TD", then "/P" with the name's
// length in characters and the name in double quotes.
std::wstring EntryIconCommandText(const std::wstring& printer);

// The tray icon's start-up check: when the printer's record wants the icon
// and the user's Run key has no entry for it, the status program is started
// with the entry-icon command file (unless the printer's entry-icon dialog
// already shows). Failures are traced only.
void OfferTrayIconStartup(const std::wstring& printer, const std::wstring& driver, const std::wstring& port,
                          const std::wstring& model, const std::wstring& recordKey);

}  // namespace pellark
