// Whether a window handle found in the shared window table is one of this
// system's windows of that kind: another process may have left any value
// there, and a live window of an unrelated program must not be handed to.
#pragma once

#include <windows.h>

#include <string>

namespace pellark {

// The class a window of the kind has: "#32770" (dialog) for kinds 0 to 2,
// "TrayIconWClass" for kind 3; empty for any other kind.
std::wstring ExpectedWindowClass(int kind);

// The tray agent's program file, which does not load this library.
constexpr wchar_t kTrayAgentProgram[] = L"morvane.EXE";

// True when the process has loaded a module of that file name (any case).
bool ProcessHasModule(DWORD processId, const std::wstring& moduleName);
// The file name of the module that holds this code.
std::wstring OwnModuleName();

// A live window of the kind's class whose process has this library loaded
// (or, for kind 3, is the tray agent).
bool IsProjectWindow(HWND window, int kind);

}  // namespace pellark
