// CBaseView: a group of the status window's template controls that shows,
// hides, enables and moves as one band and is refreshed from the current
// status and job record. Slot order of the virtual operations: destructor,
// Initialize, Uninitialize, IsEnabled, EnableWindow, IsVisible, ShowWindow,
// SetDefaultFocus, GetSize, Move, SetViewStatus, OnDrawItem, MoveControl.
#pragma once

#include <windows.h>

#include <string>

#include "monitor/ui/views/base/view_model.h"

namespace pellark {

class CPrinterStatus;
class CProgressInfo;

// The container's two texts of the status window; no view reads them.
struct ViewParameters {
  const wchar_t* first = nullptr;
  const wchar_t* second = nullptr;
};

class CBaseView {
 public:
  CBaseView() = default;
  virtual ~CBaseView() = default;
  CBaseView(const CBaseView&) = delete;
  CBaseView& operator=(const CBaseView&) = delete;

  virtual int Initialize(HWND dialog, HMODULE module, const ViewParameters* parameters);
  virtual void Uninitialize() {}
  virtual int IsEnabled() { return enabled_; }
  virtual int EnableWindow(int enable);
  virtual int IsVisible() { return visible_; }
  virtual int ShowWindow(int show);
  virtual int SetDefaultFocus() { return 0; }
  virtual void GetSize(int* width, int* height) = 0;
  virtual int Move(int x, int y) = 0;
  virtual int SetViewStatus(const CPrinterStatus* status, const CProgressInfo* job) = 0;
  virtual void OnDrawItem(int id, DRAWITEMSTRUCT* item) {}
  virtual int MoveControl(HWND control, int dx, int dy);

  const ViewRect& Rect() const { return rect_; }
  const ViewPoint& Origin() const { return origin_; }

 protected:
  // The common GetSize: the view rectangle's width and height.
  void RectSize(int* width, int* height) const;
  // Measures anchor and marker (the marker is hidden) into the rectangle
  // and origin; false when either control is missing.
  bool LayoutFromMarkers(int anchorId, int markerId);
  HWND Item(int id) const { return dialog_ ? ::GetDlgItem(dialog_, id) : nullptr; }
  // A string of the view's resource module (empty when it does not load)
  // and the current text of a control.
  std::wstring Text(int id) const;
  std::wstring ItemText(int id) const;
  // Each skips a missing control.
  void EnableItem(int id, bool enable) const;
  void ShowItem(int id, bool show) const;
  void MoveItems(const int* ids, size_t count, int dx, int dy);
  // A control's state bits (visible, enabled) and setting them while the
  // view allows: the views that report single controls answer with these.
  uint16_t ItemState(int id) const;
  void SetItemState(int id, uint16_t flags) const;

  HWND dialog_ = nullptr;
  int enabled_ = 0;
  int visible_ = 0;
  HMODULE module_ = nullptr;
  ViewRect rect_;
  ViewPoint origin_;
};

// The dialog's screen rectangle and a control's top, as the layout uses them.
ViewRect ScreenRect(HWND window);

}  // namespace pellark
