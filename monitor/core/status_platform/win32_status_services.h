// The Windows side of the status model's interfaces: texts and pages from
// the resource library, and the system (monitor context, spooler, shell,
// trouble-shooting data file, channel, utility library).
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "common/win32/unique_handle.h"
#include "monitor/core/status/status_services.h"

namespace pellark {

class Win32StatusTexts : public StatusTexts {
 public:
  // Null: the monitor context's resource module at each call.
  explicit Win32StatusTexts(HMODULE module = nullptr) : module_(module) {}
  bool LoadText(int id, std::wstring& out) const override;
  const void* FindPage(uint32_t type, int id) const override;

 private:
  HMODULE Module() const;
  HMODULE module_;
};

class Win32UtilityLibrary : public UtilityLibrary {
 public:
  // Owns `module`: the library is freed with this object.
  Win32UtilityLibrary(common::UniqueModule module, std::wstring printer, std::wstring driver);
  bool Has(const char* entryPoint) const override;
  uint16_t IsSupportType(int kind) const override;

 private:
  common::UniqueModule module_;
  std::wstring printer_;
  std::wstring driver_;
};

class Win32StatusPlatform : public StatusPlatform {
 public:
  int InkColorNum() const override;
  bool SetupUtility() const override;
  int64_t QueuedJobBytes() const override;
  bool IsPrinterOffline(const std::wstring& printer) const override;
  bool HasHtmHandler() const override;
  int TroubleIniInt(const std::wstring& file, const std::wstring& key) const override;
  bool IsLocalConnection() const override;
  std::wstring UtilityLibraryName() const override;
  std::unique_ptr<UtilityLibrary> LoadUtilityLibrary(const std::wstring& name) const override;
  void Trace(const std::wstring& line) const override;
};

// 1 when the spooler's level-1 information of the job (on the printer, or
// on the port when the printer name is null) has the data type "EMF".
int IsEMFSpool(uint32_t jobId, const wchar_t* printer, const wchar_t* port);

}  // namespace pellark
