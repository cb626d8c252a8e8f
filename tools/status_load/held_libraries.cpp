/*
 * Loads libraries by full path and never frees them, so a measurement made later sees none of
 * their own load and unload effects. The paths come either from a comma-separated option or from
 * OutsideLibraries, which builds them from the system folder and the driver folder the spooler
 * reports; HoldLibraries takes both lists alike.
 */
#include "tools/status_load/held_libraries.h"

#include <windows.h>
#include <winspool.h>

#include <cstdio>

#include "testing/fixtures/printers/test_printers.h"

namespace status_load {
namespace {

std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out.push_back(static_cast<char>(c));
  return out;
}

// The folder of the first test driver's files, as the spooler reports it.
std::wstring DriverFolder() {
  HANDLE printer = nullptr;
  if (!::OpenPrinterW(const_cast<wchar_t*>(fixtures::kTestPrinterA), &printer, nullptr)) return {};
  DWORD needed = 0;
  ::GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
  // The first call only yields the size in `needed`. The extra structure's worth of room keeps the
  // buffer at least one DRIVER_INFO_3W long.
  std::vector<BYTE> info(needed + sizeof(DRIVER_INFO_3W));
  std::wstring folder;
  if (needed && ::GetPrinterDriverW(printer, nullptr, 3, info.data(), static_cast<DWORD>(info.size()), &needed)) {
    const std::wstring path = reinterpret_cast<const DRIVER_INFO_3W*>(info.data())->pDriverPath;
    // Keeps the trailing backslash, so a file name can be appended directly. A path without one
    // gives npos + 1, which is 0, and so an empty folder, which OutsideLibraries takes as not
    // found.
    folder = path.substr(0, path.rfind(L'\\') + 1);
  }
  ::ClosePrinter(printer);
  return folder;
}

}  // namespace

bool HoldLibraries(const std::vector<std::wstring>& paths) {
  for (const std::wstring& path : paths) {
    // The handle is dropped on purpose: with no FreeLibrary to match, the reference lasts until
    // the process ends. Libraries loaded before a failing one stay loaded too.
    if (!::LoadLibraryW(path.c_str())) {
      std::fprintf(stderr, "status_load: %s does not load\n", Narrow(path).c_str());
      return false;
    }
    std::printf("held:    %s\n", Narrow(path).c_str());
  }
  return true;
}

std::vector<std::wstring> SplitLibraryList(const std::string& list) {
  std::vector<std::wstring> paths;
  size_t at = 0;
  while (at < list.size()) {
    size_t comma = list.find(',', at);
    if (comma == std::string::npos) comma = list.size();
    paths.emplace_back(list.begin() + static_cast<std::ptrdiff_t>(at), list.begin() + static_cast<std::ptrdiff_t>(comma));
    // For "a,b" the passes take 0 to 1 and 2 to 3, then `at` is 4 and the loop ends. A trailing
    // comma adds nothing, but "a,,b" gives an empty path in the middle.
    at = comma + 1;
  }
  return paths;
}

std::vector<std::wstring> OutsideLibraries() {
  const std::wstring drivers = DriverFolder();
  wchar_t system[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
  // GetSystemDirectoryW returns the length without the terminator, or the size it needs when the
  // buffer is too small, so a value of MAX_PATH or more means no usable path.
  if (drivers.empty() || length == 0 || length >= MAX_PATH) return {};
  const std::wstring systemFolder = std::wstring(system, length) + L"\\";
  return {systemFolder + L"DUOAPI.DLL", systemFolder + L"DUOAPI3.DLL", drivers + fixtures::kRedirLibrary,
          drivers + fixtures::kInstallFolder + L"\\RKVQRX.DLL"};
}

}  // namespace status_load
