// Names of kernel objects that carry a printer or port name: a backslash is
// the namespace separator of object names, so every "\" of the name becomes
// "/".
#pragma once

#include <algorithm>
#include <string>

namespace pellark {

inline std::wstring KernelObjectName(const std::wstring& prefix, std::wstring name) {
  std::replace(name.begin(), name.end(), L'\\', L'/');
  return prefix + name;
}

}  // namespace pellark
