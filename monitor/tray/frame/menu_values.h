// The driver's values the tray menu's extra items come from: the Menu value
// of each id, and the programs whose file names mark the ink-order and the
// driver-update items. Read through the status data file by printer name;
// the names are the frame's own, read as they stand at each call.
#pragma once

#include <string>

#include "monitor/core/datafile/dat_file.h"

namespace quillon {

class CMenuValues {
 public:
  CMenuValues(const std::wstring& printer, const std::wstring& driver) : printer_(printer), driver_(driver) {}
  CMenuValues(const CMenuValues&) = delete;
  CMenuValues& operator=(const CMenuValues&) = delete;

  // The item's Menu value ("920" to "999"); empty when not set.
  std::wstring MenuValue(int id) const;
  // The ink-order program's file name (after the last backslash of
  // "DepExe", upper-cased); 1 when "DepExe" is set.
  int GetDepExeName(std::wstring& name) const;
  // 1 when the item's Menu value names the program and "MENU".
  int IsInkOrderMenu(int id, const std::wstring& name) const;
  // 1 when the driver's ordering key offers ink ordering.
  int IsEnableInkOrder() const;
  // The driver-update program's file name, upper-cased, and its folder; 1
  // when "DriverUpdateName" is set.
  int GetDriverUpdateExeName(std::wstring& name, std::wstring* folder) const;
  // 1 when the item's Menu value names the program.
  int IsDriverUpdateMenu(int id, const std::wstring& name) const;
  int IsDriverUpdateItem(int id) const;
  // The first extra id that is the ink-order item; 0 when none is.
  int InkOrderId() const;

  // All Menu values from one load of the status data file, for the menu's
  // build.
  class Snapshot {
   public:
    explicit Snapshot(const CMenuValues& values);
    std::wstring Get(const std::wstring& name) const;

   private:
    std::wstring key_;
    pellark::DatFile file_;
    bool loaded_ = false;
  };

 private:
  const std::wstring& printer_;
  const std::wstring& driver_;
};

}  // namespace quillon
