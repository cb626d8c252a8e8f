/*
 * Turns the numbers and strings of a job record into the bar update and the texts that
 * CProgressView::Show puts into its controls; no function here keeps state.
 */
#include "monitor/ui/views/progress/progress_model.h"

#include "monitor/core/status/text_template.h"

namespace pellark {

BarUpdate ProgressBar(uint32_t done, uint32_t total) {
  const auto signedDone = static_cast<int32_t>(done);
  const auto signedTotal = static_cast<int32_t>(total);
  BarUpdate bar;
  // A total of 0x80000000 is negative as int32_t and lands here too; the other BarUpdate defaults
  // already describe the empty 0..100 bar.
  if (signedTotal <= 0) {
    bar.change = true;
    return bar;
  }
  if (signedDone < 0) return bar;
  bar.change = true;
  bar.maximum = signedTotal;
  bar.position = signedDone;
  return bar;
}

std::wstring RemainingTimeText(bool present, uint32_t seconds, const std::wstring& minutesTemplate,
                               const std::wstring& secondsTemplate) {
  if (!present) return std::wstring();
  // The division drops the rest: 150 seconds give 2 minutes, while 59 give 0 and so select the
  // seconds template.
  const uint32_t minutes = seconds / 60;
  return minutes != 0 ? FormatIntTemplate(minutesTemplate, minutes) : FormatIntTemplate(secondsTemplate, seconds);
}

std::wstring SheetsText(const std::wstring& sheetsTemplate, uint32_t first, uint32_t second) {
  std::wstring text;
  FormatTemplateArgs(sheetsTemplate, {TemplateArg::Int(first), TemplateArg::Int(second)}, text);
  return text;  // the template as it stands when it does not take two integers
}

std::wstring PropertyText(const std::wstring& mediaLabel, const std::wstring& mediaType,
                          const std::wstring& sizeLabel, const std::wstring& paperSize) {
  return mediaLabel + L" : " + mediaType + L"\r\n" + sizeLabel + L" : " + paperSize + L"\r\n";
}

}  // namespace pellark
