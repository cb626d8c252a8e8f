// The description of the printer the exports currently work for: its names,
// the paths of its profile, resource and bitmap libraries, its monitoring
// target record, install folder, driver key and utility library, and how
// complete it is.
#pragma once

#include <string>

namespace pellark {

enum BaseInfoState : int {
  kBaseInfoNotSet = -1,       // not set, or the last SetPrinterInformation failed
  kBaseInfoNoResource = 0,    // set without a resource library
  kBaseInfoWithResource = 1,  // set with a resource library
};

class CBaseInfo {
 public:
  CBaseInfo() = default;
  virtual ~CBaseInfo() = default;
  CBaseInfo(const CBaseInfo&) = default;
  CBaseInfo& operator=(const CBaseInfo&) = default;

  // Describes the printer; the new state (-1, 0 or 1). The paths derived
  // from a former printer never survive: they are cleared first, so a failed
  // or partial call leaves them empty rather than another printer's. Binds
  // the registry redirection by driver name and keeps that binding.
  // `profile` and `resource` may be empty (then looked up), `created` null.
  int SetPrinterInformation(const std::wstring& printer, const std::wstring& driver, const std::wstring& port,
                            const std::wstring& model, const std::wstring& profile, const std::wstring& resource,
                            int* created);
  int IsEnablePrnInfo() const { return state_; }

  std::wstring PrinterName;
  std::wstring DriverName;
  std::wstring PortName;
  std::wstring ModelID;
  std::wstring ProfileName;
  std::wstring ResourceName;
  std::wstring BmpResName;
  std::wstring CurrentUserKey;
  std::wstring InstallPath;
  std::wstring RkvDriverKey;
  std::wstring UtilityDllName;

 private:
  void ClearDerived();
  int state_ = kBaseInfoNotSet;
};

}  // namespace pellark
