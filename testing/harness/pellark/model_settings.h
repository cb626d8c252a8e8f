// A model's settings in the monitor context for one test: the profile lines
// given (e.g. "INKCOLORNUM=8") are written into a model section of a
// profile of the test's own and read as the status library reads them; the
// defaults come back when the object goes.
#pragma once

#include <fstream>
#include <string>

#include "monitor/core/context/monitor_context.h"
#include "testing/harness/pellark/test_support.h"

namespace pellark_test {

class ModelSettingsInContext {
 public:
  explicit ModelSettingsInContext(const std::string& lines) {
    std::ofstream(Narrow(profile_)) << "[Model]\r\n" << lines << "\r\n";
    pellark::GetMonitorContext().ReadModelSettings(L"Model", profile_);
  }
  ~ModelSettingsInContext() { pellark::GetMonitorContext().ReadModelSettings(L"Model", folder_.File(L"none.ini")); }
  ModelSettingsInContext(const ModelSettingsInContext&) = delete;
  ModelSettingsInContext& operator=(const ModelSettingsInContext&) = delete;

 private:
  TempFolder folder_;
  std::wstring profile_ = folder_.File(L"model.ini");
};

}  // namespace pellark_test
