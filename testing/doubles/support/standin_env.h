// The environment variables through which a test scripts a stand-in DLL.
#pragma once

#include <cstdint>
#include <string>

namespace doubles {

// The variable's text; empty when it is unset or longer than the stand-ins
// ever need (1023 characters).
std::string EnvText(const char* name);
std::wstring EnvWide(const wchar_t* name);

// The variable read as a decimal number; `fallback` when it is unset.
int32_t EnvNumber(const char* name, int32_t fallback);

}  // namespace doubles
