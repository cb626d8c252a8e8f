// A library that takes a thread-local-storage slot when it is loaded and
// never frees it, as the thread library inside each of our DLLs does: the
// DLL entry keeps a list of such slots and gives them back at an unload.
#include <windows.h>

namespace {

const DWORD g_slot = ::TlsAlloc();

}  // namespace

extern "C" __declspec(dllexport) DWORD KeptSlot() { return g_slot; }
