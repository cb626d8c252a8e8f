// What building and showing a status needs from outside the status model:
// the resource library's texts and pages, the ink names of the model's ink
// tables, and the system (model settings, spooler, trouble-shooting data
// file, connection, utility library). Each is a narrow interface with a
// Windows implementation and test implementations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "monitor/core/status/status_buff.h"

namespace pellark {

// Resource types the status model asks for.
constexpr uint32_t kResourceTypeRcData = 10;

class StatusTexts {
 public:
  virtual ~StatusTexts() = default;
  // A resource string of the resource library; false when it is missing.
  virtual bool LoadText(int id, std::wstring& out) const = 0;
  // The handle of a resource of the resource library; null when missing.
  virtual const void* FindPage(uint32_t type, int id) const = 0;
};

class InkNameLookup {
 public:
  virtual ~InkNameLookup() = default;
  // The name of the ink in `slot` from the model's ink tables; empty when
  // there is none.
  virtual std::wstring InkName(const StatusBuff& status, int slot) const = 0;
};

// The maker's utility library, loaded for one decision.
class UtilityLibrary {
 public:
  virtual ~UtilityLibrary() = default;
  virtual bool Has(const char* entryPoint) const = 0;
  // UtIsSupportTypeW (printer, driver, kind): its 16-bit result; 0 when the
  // entry point is missing.
  virtual uint16_t IsSupportType(int kind) const = 0;
};

class StatusPlatform {
 public:
  virtual ~StatusPlatform() = default;
  // The model's ink count (INKCOLORNUM) and its SetupUtility switch.
  virtual int InkColorNum() const = 0;
  virtual bool SetupUtility() const = 0;
  // The bytes the spooler needs for the first jobs of the monitored
  // printer; -1 when the printer cannot be opened.
  virtual int64_t QueuedJobBytes() const = 0;
  virtual bool IsPrinterOffline(const std::wstring& printer) const = 0;
  // Whether the shell has a handler for ".HTM".
  virtual bool HasHtmHandler() const = 0;
  // An integer key of the trouble-shooting data file, in the section of the
  // user's language; 0 when missing.
  virtual int TroubleIniInt(const std::wstring& file, const std::wstring& key) const = 0;
  // Channel 0x10000005 selected with the command bits, without the network bit.
  virtual bool IsLocalConnection() const = 0;
  // The driver's utility library file name (may be empty).
  virtual std::wstring UtilityLibraryName() const = 0;
  // The library loaded; null when it cannot be loaded.
  virtual std::unique_ptr<UtilityLibrary> LoadUtilityLibrary(const std::wstring& name) const = 0;
  // One line of the trace log (the Windows side writes it; tests may keep it).
  virtual void Trace(const std::wstring& line) const { (void)line; }
};

struct StatusServices {
  const StatusPlatform* platform = nullptr;
  const StatusTexts* texts = nullptr;
  const InkNameLookup* inks = nullptr;
};

}  // namespace pellark
