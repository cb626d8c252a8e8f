/*
 * Puts the tank and media figures into the status window's controls and keeps the two views in
 * step. Each call the container makes on CMaintenanceTankView is passed on to its media_ member,
 * which holds its own origin, visibility and validity. SetViewStatus turns the record into display
 * values, stores the near-full flags and repaints the value controls; OnCtlColor later reads those
 * flags when a control asks for its colour. A status takes effect in a view only while that view
 * is visible.
 */
#include "monitor/ui/views/maintenance/maintenance_view.h"

#include <string>
#include <utility>

#include "monitor/core/context/monitor_context.h"
#include "monitor/core/status/printer_status.h"
#include "monitor/core/trace/trace_log.h"
#include "monitor/resources/resource_ids.h"

namespace pellark {
namespace {

// Used to enable and move the tank controls as one block. ShowWindow does not use it, because the
// labels and values also depend on the model's tank count.
constexpr int kTankControls[] = {IDC_TANK_GROUP,  IDC_TANK_PICTURE, IDC_TANK1_LABEL, IDC_TANK1_VALUE,
                                 IDC_TANK2_LABEL, IDC_TANK2_VALUE,  IDC_TANK3_LABEL, IDC_TANK3_VALUE};
// Indexed by tank from 0, in step with kTankLabels, TankDisplay and nearFull_. A changed order
// here would put percentages and red text on the wrong tank.
constexpr int kTankValues[kMaintenanceTanks] = {IDC_TANK1_VALUE, IDC_TANK2_VALUE, IDC_TANK3_VALUE};
constexpr int kTankLabels[kMaintenanceTanks] = {IDC_TANK1_LABEL, IDC_TANK2_LABEL, IDC_TANK3_LABEL};
constexpr int kMediaControls[] = {IDC_MEDIA_GROUP, IDC_MEDIA_PICTURE, IDC_MEDIA_TYPE, IDC_MEDIA_SIZE_LABEL,
                                  IDC_MEDIA_REMAIN_LABEL, IDC_MEDIA_SIZE, IDC_MEDIA_REMAIN};
// The texts that come from the status and are emptied without one. The size and paper-left
// captions are not among them, so they keep their wording.
constexpr int kMediaTexts[] = {IDC_MEDIA_TYPE, IDC_MEDIA_SIZE, IDC_MEDIA_REMAIN};

}  // namespace

// ---- CMediaInfoView -------------------------------------------------------

int CMediaInfoView::Initialize(HWND dialog, HMODULE module, const ViewParameters* parameters) {
  CTraceScope trace(L"CMediaInfoView::Initialize");
  CBaseView::Initialize(dialog, module, parameters);
  picture_.Attach(Item(IDC_MEDIA_PICTURE), TRUE);
  picture_.SetModule(GetMonitorContext().GetBitmapModule());
  picture_.SetSize(32, 32);
  picture_.SetBackBrush(static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  ShowItem(IDC_MEDIA_PICTURE, false);
  LayoutFromMarkers(IDC_MARK_BUTTONS, IDC_MARK_TANK_END);
  return 1;
}

int CMediaInfoView::EnableWindow(int enable) {
  CTraceScope trace(L"CMediaInfoView::EnableWindow");
  // Enabling the view before a valid status has come leaves the controls grey; SetViewStatus
  // enables them itself once it gets one.
  for (int id : kMediaControls) EnableItem(id, enable && valid_);
  return CBaseView::EnableWindow(enable);
}

int CMediaInfoView::ShowWindow(int show) {
  CTraceScope trace(L"CMediaInfoView::ShowWindow");
  for (int id : kMediaControls) ShowItem(id, show != 0);
  return CBaseView::ShowWindow(show);
}

int CMediaInfoView::Move(int x, int y) {
  // The controls shift by the difference between the new and the stored origin, so origin_ is
  // updated only afterwards. From (0, 100) to (0, 160) each one gets an offset of 0 and 60.
  MoveItems(kMediaControls, sizeof kMediaControls / sizeof kMediaControls[0], x - origin_.x, y - origin_.y);
  origin_ = ViewPoint{x, y};
  return 1;
}

int CMediaInfoView::SetViewStatus(const CPrinterStatus* status, const CProgressInfo*) {
  // A hidden view drops the status without touching valid_ or the texts, so after being shown it
  // needs a new status to be up to date.
  if (!visible_) return 1;
  if (status && status->IsValid()) {
    valid_ = 1;
    EnableItem(IDC_MEDIA_GROUP, true);
    if (HWND picture = Item(IDC_MEDIA_PICTURE)) {
      ::ShowWindow(picture, SW_SHOWNORMAL);
      ::EnableWindow(picture, TRUE);
    }
    for (int id : {IDC_MEDIA_TYPE, IDC_MEDIA_SIZE_LABEL, IDC_MEDIA_REMAIN_LABEL, IDC_MEDIA_SIZE, IDC_MEDIA_REMAIN}) {
      EnableItem(id, true);
    }
    const MediaLines lines = MediaLinesOf(*status, [this](int id) { return Text(id); });
    // Repeated statuses with the same medium leave the picture alone; only a changed id stops it
    // and sets a new bitmap.
    if (lines.pictureId != picture_.State().bitmapId) {
      picture_.Stop();
      picture_.SetBitmap(lines.pictureId);
    }
    // The pairs point into `lines`, which has to outlive the loop below.
    const std::pair<int, const std::wstring*> texts[] = {
        {IDC_MEDIA_TYPE, &lines.type}, {IDC_MEDIA_SIZE, &lines.size}, {IDC_MEDIA_REMAIN, &lines.remain}};
    for (const auto& [id, text] : texts) {
      HWND control = Item(id);
      // Writing only a changed text spares the control a repaint at each status.
      if (control && ItemText(id) != *text) ::SetWindowTextW(control, text->c_str());
    }
  } else {
    for (int id : kMediaTexts) {
      if (HWND control = Item(id)) ::SetWindowTextW(control, L"");
    }
    // Cleared so that a later EnableWindow(1) does not enable controls that have nothing to show.
    valid_ = 0;
    for (int id : kMediaControls) EnableItem(id, false);
    ShowItem(IDC_MEDIA_PICTURE, false);
  }
  return 1;
}

// ---- CMaintenanceTankView ---------------------------------------------------

CMaintenanceTankView::CMaintenanceTankView() : modelTanks_(GetMonitorContext().Settings().MaintenanceTankNum) {}

int CMaintenanceTankView::Initialize(HWND dialog, HMODULE module, const ViewParameters* parameters) {
  CTraceScope trace(L"CMaintenanceTankView::Initialize");
  CBaseView::Initialize(dialog, module, parameters);
  // The media view gets the same dialog and lays itself out from the same two markers, so both
  // views cover one band.
  media_.Initialize(dialog, module, parameters);
  picture_.Attach(Item(IDC_TANK_PICTURE), TRUE);
  picture_.SetModule(GetMonitorContext().GetBitmapModule());
  picture_.SetSize(73, 42);
  picture_.SetBitmap(IDB_TANK);
  picture_.SetBackBrush(static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  LayoutFromMarkers(IDC_MARK_BUTTONS, IDC_MARK_TANK_END);
  return 1;
}

void CMaintenanceTankView::EnableTanks(bool enable) {
  for (int id : kTankControls) EnableItem(id, enable);
}

int CMaintenanceTankView::EnableWindow(int enable) {
  CTraceScope trace(L"CMaintenanceTankView::EnableWindow");
  // As in the media view, enabling has no visible effect on the tanks until a record has been
  // accepted.
  EnableTanks(enable && valid_ == 1);
  media_.EnableWindow(enable);
  return CBaseView::EnableWindow(enable);
}

int CMaintenanceTankView::ShowWindow(int show) {
  CTraceScope trace(L"CMaintenanceTankView::ShowWindow");
  for (int id : {IDC_TANK_GROUP, IDC_TANK_PICTURE}) ShowItem(id, show != 0);
  for (int j = 0; j < kMaintenanceTanks; ++j) {
    ShowItem(kTankLabels[j], show != 0 && TankShown(j, modelTanks_));
    ShowItem(kTankValues[j], show != 0 && TankShown(j, modelTanks_));
  }
  media_.ShowWindow(show);
  return CBaseView::ShowWindow(show);
}

int CMaintenanceTankView::Move(int x, int y) {
  MoveItems(kTankControls, sizeof kTankControls / sizeof kTankControls[0], x - origin_.x, y - origin_.y);
  // The media view gets the absolute position, not the offset, since it works out the difference
  // from its own origin_.
  media_.Move(x, y);
  origin_ = ViewPoint{x, y};
  return 1;
}

int CMaintenanceTankView::SetViewStatus(const CPrinterStatus* status, const CProgressInfo* job) {
  if (!visible_) return media_.SetViewStatus(status, job);
  StatusBuff record{};
  if (!status || !status->GetStatusBuff(&record)) {
    valid_ = 0;
    // What an earlier state showed is not known now: no badge, no red text.
    const PictureBadge none{0, 10, 0, 32, 32, 0};
    picture_.SetBadge(&none);
    // OnCtlColor paints red only for 1, so 0 here and the initial -1 both give the normal text
    // colour.
    for (int& flag : nearFull_) flag = 0;
    EnableTanks(false);
    media_.EnableWindow(0);
    return 1;
  }
  if (record.byTankCount != modelTanks_) {
    EnableTanks(false);
    media_.SetViewStatus(status, job);
    return 1;
  }
  valid_ = 1;
  for (int id : kTankControls) {
    if (id != IDC_TANK_PICTURE) EnableItem(id, true);
  }
  const TankDisplay display = TanksOf(record);
  // The flags must be stored before the values are invalidated below, because the repaint fetches
  // its colour through OnCtlColor, which reads them.
  for (int j = 0; j < kMaintenanceTanks; ++j) nearFull_[j] = display.nearFull[j] ? 1 : 0;
  const PictureBadge badge{display.badgeIcon, 10, 0, 32, 32, 0};
  picture_.SetBadge(&badge);
  // A value needs both a usable byte and a place in the model. In a one-tank model a second byte
  // of 0 still yields the text "0%" and shown as true, but TankShown(1, 1) is false and the
  // control stays hidden.
  for (int j = 0; j < kMaintenanceTanks; ++j) {
    if (HWND value = Item(kTankValues[j])) {
      ::SetWindowTextW(value, display.text[j].c_str());
      ::ShowWindow(value, display.shown[j] && TankShown(j, modelTanks_) ? SW_SHOW : SW_HIDE);
      ::InvalidateRect(value, nullptr, TRUE);  // the colour may have changed
    }
  }
  media_.SetViewStatus(status, job);
  return 1;
}

HBRUSH CMaintenanceTankView::OnCtlColor(HDC dc, HWND control) {
  // Item can return null for a control the dialog lacks, so a null `control` would otherwise match
  // such a tank value.
  if (!visible_ || !control) return nullptr;
  for (int j = 0; j < kMaintenanceTanks; ++j) {
    if (control == Item(kTankValues[j])) {
      ::SetTextColor(dc, nearFull_[j] == 1 ? RGB(255, 0, 0) : ::GetSysColor(COLOR_BTNTEXT));
      // A stock brush belongs to the system, so nobody has to delete the returned handle.
      return static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    }
  }
  // Null tells the caller that the control is not a tank value and that no colour was set.
  return nullptr;
}

}  // namespace pellark
