// CTipView: a rotating tip (318) with its icon (319), the help button of
// the tip on screen (320) and the switch that shows or hides tips (317),
// checked while tips are shown, under the band's line (216). Band 379 to
// 382; the progress view's job buttons lie in it above the tip text, so
// they stay in the band with tips hidden, and move with it. Tips change
// every 15 seconds on timer 1 of control 318.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "monitor/ui/owner_drawn/subclassed_control.h"
#include "monitor/ui/views/base/base_view.h"
#include "monitor/ui/views/tip/tip_model.h"

namespace pellark {

class CProgressView;

constexpr UINT_PTR kTipTimerId = 1;

class CTipView : public CBaseView {
 public:
  CTipView();
  ~CTipView() override;

  int Initialize(HWND dialog, HMODULE module, const ViewParameters* parameters) override;
  void Uninitialize() override { StopTimer(); }
  int EnableWindow(int enable) override;
  int ShowWindow(int show) override;
  void GetSize(int* width, int* height) override;
  int Move(int x, int y) override;
  int SetViewStatus(const CPrinterStatus* status, const CProgressInfo* job) override;

  void SetTipsShown(int flag);
  // Whether the printer has a help file for the help button (320) to open;
  // none (as at first) greys the button.
  void SetHelpFile(bool found);
  int GetTipsShown() const { return tipsShown_; }
  void ChangeNextTip();
  std::wstring GetTipString() const;
  int32_t GetTipHelpId() const;
  void SetLinkedView(const CProgressView* progress) { linked_ = progress; }

  const TipList& Tips() const { return tips_; }
  int Countdown() const { return countdown_; }
  bool TimerRunning() const { return timer_; }
  // One tick of the tip timer (TipStaticProc's WM_TIMER).
  void OnTipTimer();

 private:
  // TipStaticProc: control 318's procedure; timer ticks reach the view,
  // everything goes on to the static's own procedure.
  class TipStatic : public SubclassedControl {
   public:
    explicit TipStatic(CTipView& view) : view_(view) {}

   protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnControlGone() override { view_.timer_ = false; }

   private:
    CTipView& view_;
  };

  void StartTimer();
  void StopTimer();
  void CheckSwitch() const;
  void ShowCurrentTip();

  TipList tips_;
  TipStatic tipStatic_;
  int tipsShown_ = 0;
  bool helpFile_ = false;
  int fullHeight_ = 0;
  int collapsedHeight_ = 0;
  bool timer_ = false;
  int countdown_ = 0;
  uint32_t lastJobId_ = 0;
  bool updated_ = false;
  uint32_t jobTimePresent_ = 0;
  uint32_t jobTime_ = 0;
  const CProgressView* linked_ = nullptr;
};

}  // namespace pellark
