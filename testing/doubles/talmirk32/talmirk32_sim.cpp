// Stand-in for the driver's settings library: its twelve procedures exist
// and do nothing; the status library only binds them.
#include <windows.h>

extern "C" {

int WINAPI SimNvdmProcedure() { return 0; }

}  // extern "C"
