/*
 * Works out, for one printer and driver, which extra tray menu items have a Menu value and which
 * stand for the ink-order or the driver-update program. The program names come from the driver's
 * key in the status data file, and an item is matched by finding such a name in its Menu value.
 * Single lookups read afresh at each call, while a Snapshot loads the file once and answers from
 * that. The printer and driver names are held by reference, so their owner must outlive the
 * object.
 */
#include "monitor/tray/frame/menu_values.h"

#include <windows.h>

#include "monitor/core/datafile/dat_reader.h"
#include "monitor/core/install/driver_values.h"
#include "monitor/core/registry/redir_reg_key.h"
#include "monitor/core/registry/registry_key.h"
#include "monitor/tray/frame/menu_ids.h"
#include "monitor/tray/frame/tray_menu_model.h"
#include "monitor/tray/log/tray_log.h"

namespace quillon {

namespace {

std::wstring MenuKey(const std::wstring& driver) { return pellark::DriverKeyPath(driver) + L"\\Menu"; }

}  // namespace

CMenuValues::Snapshot::Snapshot(const CMenuValues& values) : key_(MenuKey(values.driver_)) {
  // Both names must be set and the load must succeed, else loaded_ stays false and Get answers
  // each name with an empty text.
  loaded_ = !values.printer_.empty() && !values.driver_.empty() && file_.Load(values.printer_) == 1;
}

std::wstring CMenuValues::Snapshot::Get(const std::wstring& name) const {
  std::wstring text;
  if (loaded_) file_.FindString(key_, name, text);
  return text;
}

std::wstring CMenuValues::MenuValue(int id) const {
  return pellark::CDatReader().GetPrivateRegString(printer_, MenuKey(driver_), std::to_wstring(id));
}

int CMenuValues::GetDepExeName(std::wstring& name) const {
  name.clear();
  const std::wstring value =
      pellark::CDatReader().GetPrivateRegString(printer_, pellark::DriverKeyPath(driver_), pellark::driver_value::kDepExe);
  if (value.empty()) return 0;
  name = FileNameAfterLastBackslash(value);
  return 1;
}

int CMenuValues::IsInkOrderMenu(int id, const std::wstring& name) const {
  std::wstring value;
  // If this key opens, it alone decides: a value missing there reads as empty, and the data file
  // is asked only when the key does not open.
  pellark::CRegistryKey machine(HKEY_LOCAL_MACHINE, MenuKey(driver_).c_str(), false, KEY_READ);
  if (machine.IsOpen()) {
    value = machine.QueryString(std::to_wstring(id).c_str(), L"");
  } else {
    value = MenuValue(id);
  }
  value = UpperText(value);
  return ContainsName(value, name) && value.find(L"MENU") != std::wstring::npos ? 1 : 0;
}

int CMenuValues::IsEnableInkOrder() const {
  if (driver_.empty()) return 0;
  // The suffix is part of the key's own name, as in Software\NAVIR\X IO_URL for driver X. Only the
  // key's existence counts; no value in it is read.
  const std::wstring key = L"Software\\NAVIR\\" + driver_ + L" IO_URL";
  if (pellark::CRegistryKey(HKEY_LOCAL_MACHINE, key.c_str(), false, KEY_READ).IsOpen()) return 1;
  return pellark::CRedirRegKey(HKEY_LOCAL_MACHINE, key.c_str(), false, KEY_READ).IsOpen() ? 1 : 0;
}

int CMenuValues::GetDriverUpdateExeName(std::wstring& name, std::wstring* folder) const {
  name.clear();
  if (folder) folder->clear();
  const std::wstring value =
      pellark::CDatReader().GetPrivateRegString(printer_, pellark::DriverKeyPath(driver_), L"DriverUpdateName");
  if (value.empty()) return 0;
  wchar_t drive[_MAX_DRIVE] = {};
  wchar_t dir[_MAX_DIR] = {};
  wchar_t file[_MAX_FNAME] = {};
  wchar_t ext[_MAX_EXT] = {};
  if (value.size() < MAX_PATH) {
    ::_wsplitpath_s(value.c_str(), drive, _MAX_DRIVE, dir, _MAX_DIR, file, _MAX_FNAME, ext, _MAX_EXT);
  }
  name = UpperText(std::wstring(file) + ext);
  if (folder) *folder = std::wstring(drive) + dir;
  return 1;
}

int CMenuValues::IsDriverUpdateMenu(int id, const std::wstring& name) const {
  return ContainsName(UpperText(MenuValue(id)), name) ? 1 : 0;
}

int CMenuValues::IsDriverUpdateItem(int id) const {
  std::wstring name;
  return GetDriverUpdateExeName(name, nullptr) && IsDriverUpdateMenu(id, name) ? 1 : 0;
}

int CMenuValues::InkOrderId() const {
  std::wstring depName;
  GetDepExeName(depName);
  int inkOrderId = 0;
  // An empty program name names no item.
  for (int id = kFirstExtraId; !depName.empty() && id <= kLastExtraId; ++id) {
    if (IsInkOrderMenu(id, depName)) {
      inkOrderId = id;
      break;
    }
  }
  TrayLogInt(L"InkOrderId", inkOrderId);
  return inkOrderId;
}

}  // namespace quillon
