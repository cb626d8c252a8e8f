// CInkTankView: one ink meter per tank (390..398) with its label
// (359..367), and in the detail window the cartridge-chip group (30600,
// 30602) with the non-genuine text 30601. Only the model's tanks show, and
// they share the labels' row between them. The meters' classes are
// registered under the resource module when the view is made and given
// back at Uninitialize (or when the view goes); windows of other threads
// holding them on the same module keep them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "monitor/ui/views/base/base_view.h"
#include "monitor/ui/views/ink_tank/ink_label_source.h"
#include "monitor/ui/views/ink_tank/ink_tank_model.h"
#include "ui/controls/ink_meter/ink_meter_window.h"
#include "ui/controls/library/control_class_use.h"

namespace pellark {

struct StatusBuff;
class CTraceScope;

class CInkTankView : public CBaseView {
 public:
  CInkTankView();
  ~CInkTankView() override;

  int Initialize(HWND dialog, HMODULE module, const ViewParameters* parameters) override;
  void Uninitialize() override;
  int EnableWindow(int enable) override;
  int ShowWindow(int show) override;
  void GetSize(int* width, int* height) override;
  int Move(int x, int y) override;
  int SetViewStatus(const CPrinterStatus* status, const CProgressInfo* job) override;

  int SetMode(int mode);
  void SetInkMeters(HWND dialog, const uint16_t codes[kInkMeters]);
  void SetInkNames(const uint16_t* codes, const uint8_t* extras);
  void SetInkNonGenuineStr(const StatusBuff& record);
  void ChangeTankCsicRemainSeparate(const int32_t* values);
  void ShowNonGenuineText(int flag);
  void SetInkLabelSource(const InkLabelSource* labels) { labels_ = labels ? labels : &noLabels_; }

  int Active() const { return active_; }
  int DetailCsicGroup() const { return detailCsicGroup_; }
  int SlotCount() const { return slots_; }

 private:
  void Send(int meterId, int32_t kind, bool withData);
  void ApplyConditions(CTraceScope& trace, uint64_t mask, const std::vector<InkConditionRow>& table);
  void Hatch();
  void NoStatus(int statusNo);
  // Spreads the model's meters and labels evenly over the labels' row.
  void PlaceSlots();
  int GroupControl() const;

  int mode_ = 0;
  int active_ = 0;
  int detailCsicGroup_ = 1;
  controls::InkMeterData data_{};
  int slots_ = 0;
  uint16_t codes_[kInkMeters] = {};
  uint8_t extras_[kInkMeters] = {};
  ViewRect rectA_;
  ViewRect rectB_;
  controls::ControlClassUse classes_;
  NoInkLabels noLabels_;
  const InkLabelSource* labels_ = &noLabels_;
};

}  // namespace pellark
