// The progress view's rules without a window: the bar for a job's done and
// total, the remaining-time text, the sheets text, the property text and
// the pause caption.
#pragma once

#include <cstdint>
#include <string>

namespace pellark {

struct BarUpdate {
  bool change = false;  // false: the bar stays as it is
  int32_t minimum = 0;
  int32_t maximum = 100;
  int32_t position = 0;
};

// Total <= 0: range 0..100 at 0; done >= 0: range 0..total at done; a
// negative done with a positive total leaves the bar. Both compared as
// signed 32-bit values.
BarUpdate ProgressBar(uint32_t done, uint32_t total);

// The remaining time: the minutes template for a minute or more, the
// seconds template below; empty without a job time.
std::wstring RemainingTimeText(bool present, uint32_t seconds, const std::wstring& minutesTemplate,
                               const std::wstring& secondsTemplate);

// The sheets template with the two sheet values in record order.
std::wstring SheetsText(const std::wstring& sheetsTemplate, uint32_t first, uint32_t second);

// "<media label> : <media type>\r\n<size label> : <paper size>\r\n".
std::wstring PropertyText(const std::wstring& mediaLabel, const std::wstring& mediaType,
                          const std::wstring& sizeLabel, const std::wstring& paperSize);

constexpr uint32_t kJobPausedBit = 0x10;

}  // namespace pellark
