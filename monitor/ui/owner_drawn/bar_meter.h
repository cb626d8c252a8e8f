// CBarMeter: a static control of a dialog template drawn as a solid
// progress bar (directions as in SplitBar).
#pragma once

#include <windows.h>

#include "monitor/ui/owner_drawn/owner_drawn_model.h"
#include "monitor/ui/owner_drawn/subclassed_control.h"

namespace pellark {

class CBarMeter : public SubclassedControl {
 public:
  explicit CBarMeter(int direction = 0);

  void SetRange(int32_t minimum, int32_t maximum, BOOL redraw);
  void SetPos(int32_t position, BOOL redraw);
  void SetBarColor(COLORREF colour, BOOL redraw);
  void SetBackColor(COLORREF colour, BOOL redraw);

  int32_t Position() const { return position_; }
  int32_t Minimum() const { return minimum_; }
  int32_t Maximum() const { return maximum_; }
  bool IsEmpty() const { return split_.empty; }

  // Draws the bar into `dc` (client coordinates).
  void Paint(HDC dc);

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Resize();
  void Changed(BOOL redraw);

  int32_t position_ = 0;
  int32_t maximum_ = 100;
  int32_t minimum_ = 0;
  int direction_ = 0;
  COLORREF bar_;
  COLORREF background_;
  UiRect client_;
  BarSplit split_;
};

}  // namespace pellark
