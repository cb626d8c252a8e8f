// Whether a window handle found in the shared window table is one of this
// system's windows of that kind: another process may have left any value
// there, and a live window of an unrelated program must not be handed to.
// The window must be live and of its kind's class; whether its process hosts
// this library is judged as far as the process can be looked into.
#pragma once

#include <windows.h>

#include <string>

namespace pellark {

// The class a window of the kind has: "#32770" (dialog) for kinds 0 to 2,
// "TrayIconWClass" for kind 3; empty for any other kind.
std::wstring ExpectedWindowClass(int kind);
// True when the window has its kind's class; for kinds 0 to 2 also a dialog
// made from a template that names its own class (a class with the dialog's
// window extra bytes).
bool HasKindClass(HWND window, int kind);

// The tray agent's program file, which does not load this library.
constexpr wchar_t kTrayAgentProgram[] = L"morvane.EXE";

// True when the process has loaded a module of that file name (any case).
bool ProcessHasModule(DWORD processId, const std::wstring& moduleName);
// The file name of the module that holds this code.
std::wstring OwnModuleName();
// The full path of the module that holds this code; empty when unknown.
std::wstring OwnModulePath();
// False only when the process's modules could be listed and none of them is
// this library, under its own file name or as a copy under another name
// (a file of the same bytes). A process that cannot be looked into, or a
// library whose own file is unknown, counts as hosting it.
bool ProcessMayHostOwnModule(DWORD processId);

// A live window of the kind's class whose process may host this library
// (or, for kind 3, is the tray agent).
bool IsProjectWindow(HWND window, int kind);

}  // namespace pellark
