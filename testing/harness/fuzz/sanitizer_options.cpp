// AddressSanitizer's settings for every fuzz target (ASAN_OPTIONS still
// overrides them for a run).
//
// A freed block waits in quarantine before its memory is handed out again,
// so that a use after the free is caught. The default quarantine of 256 MB
// means each allocation of a fuzz run lands on memory not touched for
// thousands of inputs: page faults, cold caches and the allocator's refills
// cost more than the code under test (half of the compressed stage's time).
// With 16 MB a block used after its free is still reported unless 16 MB
// of other blocks were freed in between, far more than one input of most
// targets frees.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
