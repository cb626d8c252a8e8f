/*
 * Calls the status library through one process-wide table of function pointers, which
 * BindStatusLibrary fills and the rest only reads. It has to succeed before RunQuery, StartView or
 * MonitoredJob is used, since they call through the pointers without checking them. Each query
 * keeps its buffers on its own stack or heap and reduces to one result code, while a monitored job
 * carries state from Start to End.
 */
#include "tools/status_load/status_calls.h"

#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <vector>

#include "common/win32/unique_handle.h"

#include "monitor/core/api/pellark_api.h"
#include "testing/fixtures/printers/test_printers.h"
#include "testing/harness/pellark/ink_status_call.h"
#include "testing/harness/pellark/pellark_dll.h"

namespace status_load {
namespace {

struct Exports {
  pellark::PrMonitoringStartFn start = nullptr;
  pellark::PrGetChannelFn channel = nullptr;
  pellark::PrGetStatusFn status = nullptr;
  pellark::PrMonitoringEndFn end = nullptr;
  pellark::PrGetPrinterStatusFn printerStatus = nullptr;
  pellark::PrGetPrinterStatus2Fn printerStatus2 = nullptr;
  pellark::PrReleasePrinterStatusFn release = nullptr;
  pellark::PrGetInkStatusFn inkStatus = nullptr;
  pellark::PrGetInkStatusExFn inkStatusEx = nullptr;
  pellark::PrStartViewFn startView = nullptr;
};

// Nothing locks the table, so binding must be finished before other threads start to query.
Exports& Dll() {
  static Exports exports;
  return exports;
}

// The pointer type comes from the field passed as `out`, so each export name must be paired with
// the field of its own signature; a mismatch would still compile.
template <typename Fn>
bool Bind(const char* name, Fn& out) {
  out = pellark_test::PellarkExport<Fn>(name);
  if (!out) std::fprintf(stderr, "status_load: pellark.dll: no export %s\n", name);
  return out != nullptr;
}

constexpr wchar_t kPort[] = L"LPT1:";

// Keeps the low byte of each character, so only plain ASCII names come through unchanged.
std::string Narrow(const wchar_t* text) {
  std::string out;
  for (; *text; ++text) out.push_back(static_cast<char>(*text));
  return out;
}

}  // namespace

bool BindStatusLibrary() {
  if (!pellark_test::PellarkDll()) {
    std::fprintf(stderr, "status_load: pellark.dll does not load from the program's folder\n");
    return false;
  }
  Exports& e = Dll();
  // The chain stops at the first missing export: only that one is reported, and the fields after
  // it stay null.
  return Bind("PrMonitoringStart", e.start) && Bind("PrGetChannel", e.channel) && Bind("PrGetStatus", e.status) &&
         Bind("PrMonitoringEnd", e.end) && Bind("PrGetPrinterStatus", e.printerStatus) &&
         Bind("PrGetPrinterStatus2", e.printerStatus2) && Bind("PrReleasePrinterStatus", e.release) &&
         Bind("PrGetInkStatus", e.inkStatus) && Bind("PrGetInkStatusEx", e.inkStatusEx) && Bind("PrStartView", e.startView);
}

bool QueryByName(const std::string& name, Query& query) {
  // A new Query value has to be added to this list as well as to QueryName, or it cannot be chosen
  // by name. Names are compared with QueryName's own text, so the spelling is kept in one place.
  // `query` is left untouched when nothing matches.
  for (Query q : {Query::kStatus, Query::kStatus2, Query::kInk, Query::kInkEx, Query::kOpenPrinter,
                  Query::kDriverInfo, Query::kDriverList, Query::kBidiLoad}) {
    if (name == QueryName(q)) {
      query = q;
      return true;
    }
  }
  return false;
}

const char* QueryName(Query query) {
  switch (query) {
    case Query::kStatus: return "status";
    case Query::kStatus2: return "status2";
    case Query::kInk: return "ink";
    case Query::kInkEx: return "inkex";
    case Query::kOpenPrinter: return "open-printer";
    case Query::kDriverInfo: return "driver-info";
    case Query::kDriverList: return "driver-list";
    case Query::kBidiLoad: return "bidi-load";
  }
  return "?";
}

// Status queries return the export's own number, which callers expect to be above 0, and the ink
// exports return 0 when done. The system calls are mapped to 0 or -1 so that they can be judged
// like the ink ones.
int32_t RunQuery(Query query, const wchar_t* printer) {
  const Exports& e = Dll();
  switch (query) {
    case Query::kStatus: {
      uint8_t* reply = nullptr;
      const int32_t result = e.printerStatus(Narrow(printer).c_str(), &reply);
      // The release depends on the pointer and not on the result, so a reply handed out along with
      // a failure code does not count as memory kept by the call.
      if (reply) e.release(reply);
      return result;
    }
    case Query::kStatus2: {
      uint8_t* reply = nullptr;
      uint8_t genuine = 0;
      const int32_t result = e.printerStatus2(printer, &reply, &genuine);
      if (reply) e.release(reply);
      return result;
    }
    case Query::kInk: return pellark_test::CallInkStatus(e.inkStatus, printer);
    case Query::kInkEx: {
      pellark::IcStatusEx records[pellark::kRecordSlots] = {};
      pellark::InkStatusExRequest request = {};
      // The size covers the whole array in bytes, not one record, and must follow kRecordSlots.
      request.dwIcStatusExSize = sizeof(records);
      request.lpIcStatusEx = records;
      uint32_t size = pellark::kInkStatusExRequestBytes;
      return e.inkStatusEx(printer, 1, nullptr, &request, &size);
    }
    case Query::kOpenPrinter: {
      HANDLE handle = nullptr;
      if (!::OpenPrinterW(const_cast<wchar_t*>(printer), &handle, nullptr)) return -1;
      ::ClosePrinter(handle);
      return 0;
    }
    case Query::kDriverInfo: {
      HANDLE handle = nullptr;
      if (!::OpenPrinterW(const_cast<wchar_t*>(printer), &handle, nullptr)) return -1;
      DWORD needed = 0;
      ::GetPrinterDriverW(handle, nullptr, 3, nullptr, 0, &needed);
      // At least one byte is allocated so that data() is a real pointer even when the size call
      // gave 0; `needed` itself is still passed as 0, so the second call then fails and the query
      // answers -1.
      std::vector<BYTE> info(needed ? needed : 1);
      const BOOL got = ::GetPrinterDriverW(handle, nullptr, 3, info.data(), needed, &needed);
      ::ClosePrinter(handle);
      return got ? 0 : -1;
    }
    case Query::kDriverList: {
      DWORD needed = 0, count = 0;
      ::EnumPrinterDriversW(nullptr, nullptr, 2, nullptr, 0, &needed, &count);
      std::vector<BYTE> list(needed ? needed : 1);
      return ::EnumPrinterDriversW(nullptr, nullptr, 2, list.data(), needed, &needed, &count) ? 0 : -1;
    }
    case Query::kBidiLoad: {
      // The module is freed when it leaves this scope, so each call measures a full load and
      // unload unless something else already holds the same library.
      common::UniqueModule module(::LoadLibraryW((pellark_test::ProgramFolder() + L"DUOAPI.DLL").c_str()));
      return module ? 0 : -1;
    }
  }
  return -1;
}

const TestPrinter kPrinterA = {fixtures::kTestPrinterA, fixtures::kTestDriver, fixtures::kTestModelW};
const TestPrinter kPrinterB = {fixtures::kTestPrinterB, fixtures::kTestDriver, fixtures::kTestModelW};
const TestPrinter kPrinterD = {fixtures::kTestPrinterD, fixtures::kTestDriver2, fixtures::kTestModel2W};

int32_t StartView(const TestPrinter& printer, const std::wstring& resources) {
  return Dll().startView(pellark::kViewDetail, printer.name, printer.driver, kPort, printer.model, nullptr,
                         resources.c_str(), nullptr, 0);
}

// Only 0 counts as started. The channel number is asked for because the printing side does so, and
// is then dropped; its own result does not change what Start returns.
int32_t MonitoredJob::Start() {
  const int32_t result =
      Dll().start(nullptr, printer_.name, printer_.driver, kPort, printer_.model, nullptr, nullptr, nullptr);
  started_ = result == 0;
  if (started_) {
    uint32_t channel = 0;
    Dll().channel(&channel);
  }
  return result;
}

// The export needs somewhere to write its five values, but only its return code is passed on; the
// load modes count anything other than 1 as a failed read.
int32_t MonitoredJob::Status() {
  int32_t popup = 0, sound = 0, printing = 0, real = 0, simple = 0;
  return Dll().status(0, &popup, &sound, &printing, &real, &simple);
}

// Does nothing after a refused Start or a second End, so the library's end is called once per
// successful start. No destructor does this, so whoever starts a job must also end it.
void MonitoredJob::End() {
  if (started_) Dll().end();
  started_ = false;
}

}  // namespace status_load
