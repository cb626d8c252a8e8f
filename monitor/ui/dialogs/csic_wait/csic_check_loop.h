// The hidden loop dialog the cartridge checks run in (template 107, never
// shown): it hands the check its start and the channels' notices, and ends
// when the check ends it or when its window goes.
#pragma once

#include <windows.h>

#include "monitor/core/cartridge/csic_check_loop.h"
#include "monitor/ui/base/base_dialogs.h"

namespace pellark {

class CsicCheckLoopDlg : public CBaseLoopDlg, public CsicCheckLoop {
 public:
  // `parent`: the window the check runs for (disabled while it runs).
  // `parentLoops`: the parent runs a loop of its own in this thread; a
  // quit that ends this loop without the check having ended it (the parent
  // ended, or went) is then passed on to the parent's loop, which would
  // otherwise wait for ever.
  CsicCheckLoopDlg(HWND parent, bool parentLoops);

  INT_PTR RunLoop(CsicLoopClient& client) override;
  void EndLoop(INT_PTR result) override;
  INT_PTR DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool parentLoops_;
  CsicLoopClient* client_ = nullptr;  // the check of the running loop
  bool checkEnded_ = false;           // the check ended this run's loop
};

}  // namespace pellark
