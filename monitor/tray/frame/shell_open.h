// Opening a program or document through the shell ("open" verb, no owner,
// no folder, shown normally). Tests put in their own opener.
#pragma once

#include <string>

#include "common/platform/seam.h"

namespace quillon {

class ShellOpener {
 public:
  virtual ~ShellOpener() = default;
  // True when the shell took the request.
  virtual bool Open(const std::wstring& target, const std::wstring& arguments) = 0;
};
common::SeamSlot<ShellOpener>& ShellOpenSeam();

}  // namespace quillon
