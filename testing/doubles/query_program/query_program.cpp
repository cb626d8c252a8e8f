// Stand-in for the query program. It reads " /P", " /PIC" and " /LV" from its
// command line, appends the command line to the file named by
// FERROX_QP_LOG, and answers under the printer's reply key as the scenario
// in FERROX_QP_SCENARIO says:
//   full      a full answer (the default)
//   none      nothing
//   late      sleeps FERROX_QP_LATE_MS, then a full answer
//   foreign   a status answer naming another driver
//   short     "Data" one byte shorter than "Length" / "PicData" than its length
//   long      "Data" one byte longer than "Length"; information answers full
//   stray     information answers full, after the status values of a full
//             status answer at level 1
//   huge      "Length" and "PicDataLength" 0xFFFFFFFF
//   negative  a status answer "Length" 5 with "Sign" 1; information result -5
//   unsupported  information result -58 (level not supported), no data
//   pellark   the status read asked of the status library named by
//             FERROX_QP_PELLARK (its x86_64 build): PrGetPrinterStatus at
//             level 1, PrGetPrinterStatus2 at level 2, its answer written as
//             the real program writes it
// Information answers hold bytes that depend on the level or colour code
// asked for: byte i = level + 7 i (the patterns the tests expect).
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <string>
#include <vector>

#include "monitor/core/api/pellark_api.h"
#include "testing/doubles/query_program/reply_pattern.h"

namespace {

std::wstring Env(const wchar_t* name) {
  wchar_t buffer[1024] = {};
  DWORD n = ::GetEnvironmentVariableW(name, buffer, 1024);
  return (n == 0 || n >= 1024) ? std::wstring() : std::wstring(buffer);
}

// The quoted argument after `flag`, or empty.
std::wstring Argument(const std::wstring& line, const std::wstring& flag) {
  size_t at = line.find(flag + L" \"");
  if (at == std::wstring::npos) return L"";
  size_t start = at + flag.size() + 2;
  size_t end = line.find(L'"', start);
  return end == std::wstring::npos ? L"" : line.substr(start, end - start);
}

std::wstring DriverOf(const std::wstring& printer) {
  HANDLE handle = nullptr;
  if (!::OpenPrinterW(const_cast<wchar_t*>(printer.c_str()), &handle, nullptr)) return L"";
  DWORD needed = 0;
  ::GetPrinterW(handle, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed + 16);
  std::wstring driver;
  if (::GetPrinterW(handle, 2, buffer.data(), needed, &needed)) {
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
    if (info->pDriverName) driver = info->pDriverName;
  }
  ::ClosePrinter(handle);
  return driver;
}

std::vector<uint8_t> Pattern(size_t n, uint32_t seed) { return ferrox_test::ReplyPattern(n, seed); }

class Key {
 public:
  explicit Key(const std::wstring& path) {
    ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0,
                      KEY_READ | KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, &key_, nullptr);
  }
  ~Key() {
    if (key_) ::RegCloseKey(key_);
  }
  void Dword(const wchar_t* name, DWORD value) {
    ::RegSetValueExW(key_, name, 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), sizeof(value));
  }
  DWORD ReadDword(const wchar_t* name) {
    DWORD value = 0, size = sizeof(value);
    return ::RegQueryValueExW(key_, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) == 0 ? value : 0;
  }
  void Binary(const wchar_t* name, const std::vector<BYTE>& bytes) {
    ::RegSetValueExW(key_, name, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
  }
  void Sized(const wchar_t* data, const wchar_t* length, const std::vector<BYTE>& bytes, const std::wstring& scenario) {
    std::vector<BYTE> stored = bytes;
    if (scenario == L"short" && !stored.empty()) stored.pop_back();
    Binary(data, stored);
    Dword(length, scenario == L"huge" ? 0xFFFFFFFF : static_cast<DWORD>(bytes.size()));
  }
  void Text(const wchar_t* name, const std::wstring& text) {
    ::RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }

 private:
  HKEY key_ = nullptr;
};

void AnswerStatus(Key& key, const std::wstring& printer, DWORD level, const std::wstring& scenario) {
  key.Text(L"DriverName", scenario == L"foreign" ? L"Another Driver" : DriverOf(printer));
  if (scenario == L"negative") {
    key.Dword(L"Length", 5);
    key.Dword(L"Sign", 1);
    return;
  }
  std::vector<BYTE> data = Pattern(5, level);
  key.Dword(L"Length", scenario == L"huge" ? 0xFFFFFFFF : 5);
  key.Dword(L"Sign", 0);
  if (scenario == L"short") data.pop_back();
  if (scenario == L"long") data.push_back(0xAB);
  key.Binary(L"Data", data);
  key.Dword(L"Genuine", 0x100 + level);
}

// The status library's own answer: its result's magnitude and sign, the
// reply's bytes and the genuine byte.
void AnswerStatusFromPellark(Key& key, const std::wstring& printer, DWORD level) {
  HMODULE pellark = ::LoadLibraryW(Env(L"FERROX_QP_PELLARK").c_str());
  if (!pellark) return;
  auto get = reinterpret_cast<pellark::PrGetPrinterStatusFn>(::GetProcAddress(pellark, "PrGetPrinterStatus"));
  auto get2 = reinterpret_cast<pellark::PrGetPrinterStatus2Fn>(::GetProcAddress(pellark, "PrGetPrinterStatus2"));
  auto release =
      reinterpret_cast<pellark::PrReleasePrinterStatusFn>(::GetProcAddress(pellark, "PrReleasePrinterStatus"));
  if (get && get2 && release) {
    uint8_t* reply = nullptr;
    uint8_t genuine = 0;
    int32_t result = 0;
    if (level == 2) {
      result = get2(printer.c_str(), &reply, &genuine);
    } else {
      std::string ansi(printer.begin(), printer.end());  // the test printers' names are ASCII
      result = get(ansi.c_str(), &reply);
    }
    key.Text(L"DriverName", DriverOf(printer));
    key.Dword(L"Length", static_cast<DWORD>(result < 0 ? -static_cast<int64_t>(result) : result));
    key.Dword(L"Sign", result < 0 ? 1 : 0);
    if (result > 0 && reply) key.Binary(L"Data", std::vector<BYTE>(reply, reply + result));
    key.Dword(L"Genuine", genuine);
    if (reply) release(reply);
  }
  ::FreeLibrary(pellark);
}

void AnswerInfo(Key& key, int function, const std::wstring& scenario) {
  DWORD asked = key.ReadDword(function == 6 ? L"PicColorCode" : L"PicLevel");
  key.Dword(L"PicNo", function);
  if (scenario == L"unsupported") {
    key.Dword(L"PicResult", 58);
    key.Dword(L"PicResultSign", 1);
    key.Dword(L"PicSupportLevel", 1);
    return;
  }
  key.Dword(L"PicResult", scenario == L"negative" ? 5 : 0);
  key.Dword(L"PicResultSign", scenario == L"negative" ? 1 : 0);
  key.Dword(L"PicSupportLevel", 1);
  switch (function) {
    case 1: key.Sized(L"PicData", L"PicDataLength", Pattern(560, asked), scenario); break;
    case 2: key.Sized(L"PicData", L"PicDataLength", Pattern(396, asked), scenario); break;
    case 3:
      key.Sized(L"PicData", L"PicDataLength", Pattern(32, asked), scenario);
      key.Sized(L"PicIcData", L"PicIcDataLength", Pattern(432, asked), scenario);
      key.Sized(L"PicTankData", L"PicTankDataLength", Pattern(4, asked), scenario);
      key.Dword(L"PicIcNum", 9);
      key.Dword(L"PicTankNum", 2);
      break;
    case 4:
      key.Sized(L"PicData", L"PicDataLength", Pattern(12, asked), scenario);
      key.Sized(L"PicIcData", L"PicIcDataLength", Pattern(828, asked), scenario);
      break;
    case 5:
      key.Dword(L"PicMonitor", 1);
      key.Dword(L"PicTimer", 30);
      break;
    case 6: {
      key.Dword(L"PicResultColorCode", asked);
      std::wstring name = asked == 4 ? L"Yellow" : L"Cyan";
      std::vector<BYTE> bytes(reinterpret_cast<const BYTE*>(name.c_str()),
                              reinterpret_cast<const BYTE*>(name.c_str() + name.size() + 1));
      key.Sized(L"PicData", L"PicDataLength", bytes, scenario);
      break;
    }
  }
}

}  // namespace

int wmain() {
  const std::wstring line = ::GetCommandLineW();
  const std::wstring log = Env(L"FERROX_QP_LOG");
  if (!log.empty()) {
    // UTF-8 without a byte-order mark, one line per run.
    int bytes = ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string text(bytes > 0 ? bytes - 1 : 0, '\0');
    if (bytes > 1) ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, &text[0], bytes, nullptr, nullptr);
    FILE* f = _wfopen(log.c_str(), L"ab");
    if (f) {
      fprintf(f, "%s\n", text.c_str());
      fclose(f);
    }
  }
  std::wstring scenario = Env(L"FERROX_QP_SCENARIO");
  if (scenario.empty()) scenario = L"full";
  if (scenario == L"none") return 0;
  if (scenario == L"late") ::Sleep(wcstoul(Env(L"FERROX_QP_LATE_MS").c_str(), nullptr, 10));

  const std::wstring printer = Argument(line, L"/P");
  std::wstring keyName = printer;
  for (wchar_t& c : keyName) {
    if (c == L'\\') c = L',';
  }
  Key key(L"Software\\NAVIR\\RKV3\\PRNSTATUS\\" + keyName);
  const std::wstring pic = Argument(line, L"/PIC");
  if (!pic.empty()) {
    if (scenario == L"stray") AnswerStatus(key, printer, 1, L"full");
    AnswerInfo(key, static_cast<int>(wcstol(pic.c_str(), nullptr, 10)), scenario);
  } else if (scenario == L"pellark") {
    AnswerStatusFromPellark(key, printer, wcstoul(Argument(line, L"/LV").c_str(), nullptr, 10));
  } else {
    AnswerStatus(key, printer, wcstoul(Argument(line, L"/LV").c_str(), nullptr, 10), scenario);
  }
  return 0;
}
