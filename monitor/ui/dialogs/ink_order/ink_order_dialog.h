// The ink-order prompt (template 140): names the low or used-up inks, shows
// each ink's meter, and offers buy now, remind me later and cancel, with a
// check box for automatic offers. ExpInkOrderDoModal is the library's entry;
// CInkOrderDialog runs over interfaces a test can replace.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <string>

#include "common/platform/seam.h"
#include "monitor/core/ink_order/ink_order_dialog_port.h"
#include "monitor/core/ink_order/ink_order_info.h"
#include "monitor/ui/base/base_dialogs.h"
#include "monitor/ui/dialogs/ink_order/ink_order_model.h"
#include "monitor/ui/dialogs/ink_order/sector_graph.h"
#include "monitor/ui/owner_drawn/bar_meter.h"
#include "monitor/ui/owner_drawn/flat_button.h"
#include "monitor/ui/owner_drawn/picture_ctrl.h"

namespace pellark {

// Opens the ordering page: `owner` may be null, `status` is the status
// parameter appended to the address (empty here).
class BuyNowAction {
 public:
  virtual ~BuyNowAction() = default;
  virtual void OpenBuyNowURL(HWND owner, const std::wstring& status) = 0;
};
// Until the ordering exports are bound, buy now does nothing.
common::SeamSlot<BuyNowAction>& BuyNowSeam();

// What the prompt needs of the world; every member outlives the dialog.
struct InkOrderDialogServices {
  InkOrderSettings* settings = nullptr;
  const InkOrderResources* resources = nullptr;
  InkOrderPrinter* printer = nullptr;
  BuyNowAction* buyNow = nullptr;
  // The profile's "ShutOffDefON" of the model; -1 when it cannot be read.
  int shutOffDefault = -1;
  // The model id the printer must report when ink data is read from it.
  std::wstring modelId;
  // The bitmap library of the picture 31083 (null: the context's).
  HMODULE bitmaps = nullptr;
};

class CInkOrderDialog : public CBaseLoopDlg {
 public:
  CInkOrderDialog(HMODULE resources, const InkOrderDialogServices& services);
  ~CInkOrderDialog() override;

  CInkOrderInfo& Info() { return info_; }
  INT_PTR DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  // What a test reads back.
  int InkDataValid() const { return inkDataValid_; }
  const std::array<int, kMaxOrderInks>& SecondLines() const { return secondLines_; }
  const CSectorGraph& Graph() const { return graph_; }

 private:
  BOOL OnInitDialog();
  void OnBuyNowBtn();
  void OnRemindLater();
  void OnCancel();
  void SavePopupCheck();
  void LoadPopupCheck();
  void CheckSecondLines();
  void SetInkInfo(int inkDataValid);
  void SetUpInkMeters(int inkDataValid);
  void SetInkLevels(int inkDataValid);
  void SetTitle();
  void SetButtonText();
  void SendMeter(HWND meter, InkOrderMeterKind kind, int colourCode, int slot, int quantity);
  // The per-ink meter 31012 + k when it exists and is an ink meter; null
  // past the ninth ink.
  HWND InkMeter(int k) const;
  HWND Item(int id) const { return ::GetDlgItem(hWnd, id); }
  void SetItemText(int id, const std::wstring& text) const;
  void ShowItem(int id, int command) const;
  std::wstring Text(int id) const;

  HMODULE resources_;
  InkOrderDialogServices services_;
  CInkOrderInfo info_;
  CSectorGraph graph_;
  CFontCtrl gaugeText1_, gaugeText2_;
  CBarMeter levelBar_{0};
  CPictureCtrl picture_;
  CColorTextCtrl title_;
  CFlatButton buyButton_;
  std::array<int, kMaxOrderInks> secondLines_ = {};
  int inkDataValid_ = 0;
  int meterCount_ = 0;  // the per-ink meters set up
};

// Runs the prompt for the record; 2 (the cancel code) for every answer and
// when either argument is missing or the record does not build.
int ExpInkOrderDoModal(HMODULE resources, const InkOrderExpInfo* info);

// The prompt as the exports and the status window reach it.
class InkOrderDialogRunner : public InkOrderDialogPort {
 public:
  int DoModal(HMODULE resources, const InkOrderExpInfo* info) override { return ExpInkOrderDoModal(resources, info); }
};

}  // namespace pellark
