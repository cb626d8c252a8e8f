// tls_slot_process_end <report file>: loads the witness, then the library
// that keeps a slot, lets the witness watch that slot, and ends the process
// with both loaded; the witness writes at the process's end what became of
// the slot.
#include <windows.h>

#include <string>

namespace {

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  const std::wstring folder = ProgramFolder();
  const HMODULE witness = ::LoadLibraryW((folder + L"tls_slot_witness.dll").c_str());
  const HMODULE keeper = ::LoadLibraryW((folder + L"tls_slot_keeper.dll").c_str());
  if (!witness || !keeper) return 3;
  using KeptSlotFn = DWORD (*)();
  using WatchSlotFn = void (*)(DWORD, const wchar_t*);
  const auto keptSlot = reinterpret_cast<KeptSlotFn>(::GetProcAddress(keeper, "KeptSlot"));
  const auto watchSlot = reinterpret_cast<WatchSlotFn>(::GetProcAddress(witness, "WatchSlot"));
  if (!keptSlot || !watchSlot || keptSlot() == TLS_OUT_OF_INDEXES) return 4;
  watchSlot(keptSlot(), argv[1]);
  return 0;  // the process ends with both libraries loaded
}
