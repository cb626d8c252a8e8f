// The process-wide binding of the bidirectional library: loads the file
// once, binds its twelve functions, initialises it, counts its users and
// unloads it when the last one goes; serialises the two queries that
// identify a printer (channel list, device ID) and keeps their answers per
// printer (name kind and name) until the library is unloaded.
//
// Loading, initialising, counting and unloading happen under one lock, so
// handles can be made and dropped on any number of threads; the lock is
// never held during a data call. Handles and explicit references are
// counted apart: an unpaired explicit release cannot unload the library
// under a live handle.
#pragma once

#include <windows.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "common/win32/critical_section.h"
#include "common/win32/unique_handle.h"
#include "monitor/core/bidi/duoapi_types.h"
#include "monitor/core/bidi/duo_entry_points.h"
#include "monitor/core/bidi/duo_library_source.h"

namespace pellark {

class CDuoApiBase {
 public:
  // Loads nothing. Without a source the configured file is empty and only
  // "DUOAPI.DLL" from the system folder is tried.
  explicit CDuoApiBase(std::shared_ptr<DuoLibrarySource> source = nullptr);
  // Drops every reference and unloads.
  ~CDuoApiBase();
  CDuoApiBase(const CDuoApiBase&) = delete;
  CDuoApiBase& operator=(const CDuoApiBase&) = delete;

  // The one instance of the process.
  static CDuoApiBase& Instance();

  // Names the file to load from the next load on (the monitored printer's
  // driver decides it).
  void SetLibrarySource(std::shared_ptr<DuoLibrarySource> source);

  // Loads, binds and initialises when not ready; answers m_bEnable.
  int Initialize();
  // Unloads when no handle and no explicit reference is left.
  void Destroy();

  // Channel count (entries in `list`) or the library's failing answer; -1
  // when not ready or without a name; -99 on an exception.
  int32_t DUOGetAvailableChannel(int32_t kind, const wchar_t* name, std::vector<DuoChannelEntry>* list = nullptr);
  // The printer's device ID text; empty when not available.
  std::wstring DUOGetDeviceID(int32_t kind, const wchar_t* name);
  // Handle of 0 or more; -1 not ready, no name or not convertible; -99.
  int32_t DUOOpenChannel(int32_t kind, const wchar_t* name, uint32_t channel);

  // Handles (CDuoApi): Attach raises the handle count, initialises when not
  // ready and copies the entry points when ready; Detach lowers it and
  // unloads at the end.
  int Attach(DuoEntryPoints& copy);
  void Detach();
  // Explicit references; the answer is the new total of handles and
  // explicit references.
  int AddRef();
  int Release();

  int IsEnable() const { return enable_.load(); }
  int32_t GetDeviceIDResult() const { return deviceIdResult_.load(); }
  int ReferenceCount() const;
  bool IsLoaded() const;

 private:
  struct PrinterKey {
    int32_t kind;
    std::wstring name;
    bool operator<(const PrinterKey& o) const { return kind != o.kind ? kind < o.kind : name < o.name; }
  };

  int InitializeLocked();
  void DestroyLocked();
  common::UniqueModule LoadLocked();
  bool Ready(DuoEntryPoints& entries) const;

  mutable std::mutex lifeLock_;  // load, bind, initialise, counts, unload
  std::shared_ptr<DuoLibrarySource> source_;
  common::UniqueModule module_;
  int32_t hDuoApi_ = -1;
  DuoEntryPoints entries_;
  int handles_ = 0;
  int explicitRefs_ = 0;
  std::atomic<int> enable_{0};

  common::CriticalSection csChannels_;  // m_CsDUOGetAvailableChannel
  common::CriticalSection csDeviceId_;  // m_CsDUOGetDeviceID
  std::map<PrinterKey, std::vector<DuoChannelEntry>> channelLists_;
  std::map<PrinterKey, std::wstring> deviceIds_;
  std::atomic<int32_t> deviceIdResult_{0};
};

}  // namespace pellark
