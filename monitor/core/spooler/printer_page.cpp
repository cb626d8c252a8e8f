/*
 * Prints a single page through GDI on a DC made from the caller's device mode bytes, handing each
 * step's answer to the caller's report.
 */
#include "monitor/core/spooler/printer_page.h"

#include <cstddef>

#include "common/win32/gdi.h"

namespace pellark {

bool PrintOnePage(const std::wstring& printer, const std::vector<unsigned char>& devMode,
                  const wchar_t* documentName, const std::function<void(HDC)>& draw, const PrintStepReport& report) {
  // The bytes must reach through dmDriverExtra, 72 in all, since a reader of the structure learns
  // its full length from dmSize and dmDriverExtra.
  const size_t sizesEnd = offsetof(DEVMODEW, dmDriverExtra) + sizeof(DEVMODEW::dmDriverExtra);
  if (devMode.size() < sizesEnd) return false;
  common::UniquePrinterDc dc(
      ::CreateDCW(nullptr, printer.c_str(), nullptr, reinterpret_cast<const DEVMODEW*>(devMode.data())));
  if (!dc) return false;
  const auto step = [&](PrintStepName name, int result) {
    // The error is taken before report runs, as the callback's own calls could change it.
    const PrintStep answered{result, ::GetLastError()};
    if (report) report(name, answered);
  };
  DOCINFOW doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = documentName;
  step(PrintStepName::kStartDoc, ::StartDocW(dc.get(), &doc));
  step(PrintStepName::kStartPage, ::StartPage(dc.get()));
  if (draw) draw(dc.get());
  step(PrintStepName::kEndPage, ::EndPage(dc.get()));
  step(PrintStepName::kEndDoc, ::EndDoc(dc.get()));
  return true;
}

}  // namespace pellark
