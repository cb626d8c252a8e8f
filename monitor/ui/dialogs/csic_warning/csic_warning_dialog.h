// The four cartridge warning dialogs (templates 132 to 135): which
// cartridges are not genuine, in texts, colours, fonts and an icon placement
// that all come from the resource library by id. One code serves the four;
// each class only names its row of the member table.
//
// While open, a warning with a progress meter is the meter's notice
// window; a progress or wait notice ends it with 16 (a wait notice is first
// passed on to the notify window unchanged). Results: 1 OK, 2 Cancel or
// closed, 16 a notice or no wait reason pending, -1 no dialog.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/platform/seam.h"
#include "common/win32/gdi.h"
#include "monitor/core/progress/progress_meter.h"
#include "monitor/core/status/status_services.h"
#include "monitor/ui/base/base_dialogs.h"
#include "monitor/ui/dialogs/csic_warning/csic_warning_model.h"

namespace pellark {

// Help files and web addresses: the system's help viewers and shell, or a
// test's record.
class WarningShell {
 public:
  virtual ~WarningShell() = default;
  virtual void ShowHelp(const std::wstring& path, bool htmlHelp) = 0;
  virtual void Open(HWND owner, const std::wstring& target) = 0;
};
common::SeamSlot<WarningShell>& WarningShellSeam();

// Where a warning's outside facts come from.
struct WarningSources {
  const StatusTexts* texts = nullptr;                 // null: the resource library
  std::function<std::wstring(int slot)> slotText;     // empty: the monitored printer's cartridge texts
  std::function<std::wstring()> installFolder;        // empty: the monitored printer's "InstallPath"
};

class CCsicFY06WrDlg : public CBaseDlg {
 public:
  explicit CCsicFY06WrDlg(WarningSources sources = WarningSources()) : CCsicFY06WrDlg(0, std::move(sources)) {}
  ~CCsicFY06WrDlg() override;

  HWND hNotifyWnd = nullptr;  // set by the opener

  // `flags`: nine entries, 1 = slot's logo check failed.
  INT_PTR DoModal(const uint32_t flags[kWarningInkLines], CProgressMeter* meter, int helpFlag);
  using CBaseDlg::DoModal;
  INT_PTR DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  const CsicWarningMember& Member() const { return member_; }
  const WarningStyle& Style() const { return style_; }
  const std::wstring& HelpFilePath() const { return helpFile_; }

 protected:
  CCsicFY06WrDlg(size_t member, WarningSources sources);

  void OnInitDialog();
  void MakeMsgString();
  void ShowTexts();
  void SetControlAttributes();
  void SelectIcon();
  void DrawIcon(HDC dc) const;
  void OnHelp();
  void OnHowToBuyBtn();
  void OnProgressIFStatus();
  void OnProgressIFWait(WPARAM wParam, LPARAM lParam);
  void EndWarning(INT_PTR result);

 private:
  std::wstring Text(int id) const;
  CColorTextCtrl* StyledControl(HWND control);
  // The dialog's background: the style's once the texts are shown.
  HBRUSH BackgroundBrush() const;

  const CsicWarningMember& member_;
  WarningSources sources_;
  std::unique_ptr<StatusTexts> ownTexts_;
  int helpFlag_ = 0;
  uint32_t flags_[kWarningInkLines] = {};
  CProgressMeter* meter_ = nullptr;
  HWND savedNotice_ = nullptr;
  bool noticeTaken_ = false;
  bool ended_ = false;
  bool shown_ = false;
  common::UniqueGdiObject background_;
  std::wstring helpFile_;
  std::wstring howToBuy_;
  HMODULE iconModule_ = nullptr;
  int iconId_ = 0;
  WarningStyle style_;
  std::wstring heading_;
  std::array<std::wstring, kWarningInkLines> inkLines_;
  std::array<std::wstring, 4> bodies_;
  CColorTextCtrl headingCtrl_;
  std::array<CColorTextCtrl, kWarningInkLines> inkCtrls_;
  std::array<CColorTextCtrl, 4> bodyCtrls_;
};

class CCsicFY06WrDlg2 : public CCsicFY06WrDlg {
 public:
  explicit CCsicFY06WrDlg2(WarningSources sources = WarningSources()) : CCsicFY06WrDlg(1, std::move(sources)) {}
};
class CCsicFY06WrDlg3 : public CCsicFY06WrDlg {
 public:
  explicit CCsicFY06WrDlg3(WarningSources sources = WarningSources()) : CCsicFY06WrDlg(2, std::move(sources)) {}
};
class CCsicFY06WrDlg4 : public CCsicFY06WrDlg {
 public:
  explicit CCsicFY06WrDlg4(WarningSources sources = WarningSources()) : CCsicFY06WrDlg(3, std::move(sources)) {}
};

// The warning of a dialog kind (1..3, else the first), as the resource
// library holds its templates; `notify` its notify window.
INT_PTR ShowCsicWarning(int kind, const uint32_t flags[kWarningInkLines], CProgressMeter* meter, int helpFlag,
                        HWND notify, WarningSources sources = WarningSources());

}  // namespace pellark
