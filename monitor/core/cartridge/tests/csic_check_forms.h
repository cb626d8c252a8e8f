// The two forms the cartridge checks run in, for suites that run each case
// in both: without a window (here) and in the hidden loop dialog (the
// window side's tests instantiate the same suites with it).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "monitor/core/cartridge/csic_check_loop.h"

namespace pellark {

struct CsicCheckForm {
  std::string name;
  // A loop for the checks of one test; null runs them without a window.
  std::function<std::unique_ptr<CsicCheckLoop>()> makeLoop;
};

inline std::string CsicCheckFormName(const ::testing::TestParamInfo<CsicCheckForm>& info) {
  return info.param.name;
}

class CsicCheckForms : public ::testing::TestWithParam<CsicCheckForm> {
 protected:
  CsicCheckLoop* Loop() { return loop_.get(); }

 private:
  std::unique_ptr<CsicCheckLoop> loop_ = GetParam().makeLoop();
};

class CsicStatusCheckForms : public CsicCheckForms {};
class CsicIIStatusCheckForms : public CsicCheckForms {};

}  // namespace pellark
