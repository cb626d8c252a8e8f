// The heap of the thread library inside a DLL (runtime_heap.cpp): the DLL's
// entry destroys it when the DLL is unloaded, once no code of the DLL runs.
#pragma once

namespace common {

// Deletes the critical sections the thread library left set up and frees
// everything it allocated. Called by the DLL entry at
// an unload only, after the runtime's own teardown.
void ReleaseRuntimeHeap();

}  // namespace common
