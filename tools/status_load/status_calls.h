// The status library's exports as the load program calls them: bound once
// from pellark.dll beside the program, each query as its callers make it
// (the one-shot status reads with their release, the ink exports with their
// records), and the printing side's monitoring of one job.
#pragma once

#include <cstdint>
#include <string>

namespace status_load {

enum class Query {
  kStatus,     // PrGetPrinterStatus, then PrReleasePrinterStatus
  kStatus2,    // PrGetPrinterStatus2 with the genuine byte, then the release
  kInk,        // PrGetInkStatus
  kInkEx,      // PrGetInkStatusEx
  // What the library asks of the system, alone, for comparison:
  kOpenPrinter,  // OpenPrinterW and ClosePrinter
  kDriverInfo,   // GetPrinterDriverW, level 3
  kDriverList,   // EnumPrinterDriversW, level 2
  kBidiLoad,     // the simulated printer's library loaded and freed
};

// False with a message on stderr when the library or an export is missing.
bool BindStatusLibrary();
// "status", "status2", "ink", "inkex", "open-printer", "driver-info",
// "driver-list", "bidi-load"; false for any other name.
bool QueryByName(const std::string& name, Query& query);
const char* QueryName(Query query);

// One call of the query for the printer; the export's result.
int32_t RunQuery(Query query, const wchar_t* printer);

// A test printer as the window and monitoring exports name it.
struct TestPrinter {
  const wchar_t* name;
  const wchar_t* driver;
  const wchar_t* model;
};
// Printer A of the first test driver; B on the same driver; D on the second
// driver, which names another redirection library.
extern const TestPrinter kPrinterA;
extern const TestPrinter kPrinterB;
extern const TestPrinter kPrinterD;

// PrStartView's detail window for the printer with the resource library
// (full path): it returns when the window has closed.
int32_t StartView(const TestPrinter& printer, const std::wstring& resources);

// The monitoring of one job, as the printing side runs it: start and
// channel, then `Status` as often as the job asks, then end.
class MonitoredJob {
 public:
  explicit MonitoredJob(const TestPrinter& printer = kPrinterA) : printer_(printer) {}
  // PrMonitoringStart's answer (0 started, 1 not done); on 0 the channel is
  // asked too.
  int32_t Start();
  // PrGetStatus's answer.
  int32_t Status();
  void End();

 private:
  TestPrinter printer_;
  bool started_ = false;
};

}  // namespace status_load
