// CRkvEnvDlg: the monitoring preferences of one printer (template 100), and
// CRkvEnvDlg2, its form with the ink-order settings (template 101). The
// caller fills in the names and paths, calls LoadResource, runs DoModal when
// IsInitialized, and after OK reads GetTrayIconEnable.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/win32/gdi.h"
#include "common/win32/unique_handle.h"
#include "monitor/ui/dialogs/preferences/notify_check_list.h"
#include "monitor/ui/dialogs/preferences/preferences_model.h"
#include "monitor/ui/dialogs/preferences/tray_picture_selector.h"

namespace pellark {

class CRkvEnvDlg {
 public:
  explicit CRkvEnvDlg(HWND parent);
  virtual ~CRkvEnvDlg();
  CRkvEnvDlg(const CRkvEnvDlg&) = delete;
  CRkvEnvDlg& operator=(const CRkvEnvDlg&) = delete;

  virtual int IsInitialized() const { return initialized_ ? 1 : 0; }
  virtual int GetTrayIconEnable() const { return trayShown_ ? 1 : 0; }
  virtual int GetFromReg();
  virtual int SetToReg();
  virtual int LoadResource();
  virtual void UpdateData(bool save);
  virtual INT_PTR DoModal();

  int ChkSRP();
  int SetSRP(bool install);
  // 1 with the destination when it is missing or older (last write) than
  // `source`; 0 with it when not; -1 no destination; -3 source unreadable.
  int IsServiceFileNewer(const std::wstring& source, std::wstring& destination);
  int UpdateService();
  bool IsEnableSharedCheck();
  bool IsAdministrator();
  bool IsNwLink();
  void InitSharedCheck();
  int CreateNtfyList();

  std::wstring PrinterName;
  std::wstring DriverName;
  std::wstring PortName;
  std::wstring ModelID;
  std::wstring ResourcePath;
  std::wstring ProfilePath;

  HWND hWnd = nullptr;
  const NotifyCheckList& List() const { return list_; }
  const TrayPictureSelector& Selector() const { return selector_; }

 protected:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR RunTemplate(UINT templateId);
  virtual BOOL OnInitDialog();
  virtual INT_PTR OnCommand(int id);
  virtual void OnNotify(const NMHDR& header);
  virtual void OnContextMenu(HWND window, int x, int y);
  virtual void OnHelpInfo(const HELPINFO& info);
  virtual bool InkOrderForm() const { return false; }
  void OnDestroy();
  void OnOK();
  void OnRestoreDefault();
  void OnTrayIconCheck();
  void OnSharedCheck();
  void OnHelpButton();
  // A help request on control `id` (0 for the dialog) with its topic.
  HelpRequest Request(int id, uint32_t topic) const;
  void UpdatePreview();
  void ShowNetwareNotice();
  uint32_t ProfileNumber(const wchar_t* key) const;
  bool Checked(int id) const;
  void SetCheck(int id, bool on) const;
  HMODULE Resources() const { return resources_.get(); }
  HMODULE Bitmaps() const;

  HWND parent_ = nullptr;
  std::wstring keyPath_;
  std::wstring helpFile_;
  std::wstring serviceName_;
  common::UniqueModule resources_;
  common::UniqueModule bitmaps_;  // only when loaded apart from the resources
  common::UniqueGdiObject previews_[4];  // 500, 501, 502, 503
  uint32_t sound_ = 0;
  bool trayShown_ = false;
  uint32_t picture_ = 0;
  bool agentAllowed_ = false;
  bool agentAllowedStart_ = false;
  bool noSound_ = false;
  bool sharedApplicable_ = true;
  bool sharedDisabled_ = false;
  bool smart_ = false;
  std::vector<NotifyRow> records_;
  uint32_t platformId_ = 2;
  int generation_ = 0;
  bool initialized_ = false;
  bool closedAtStart_ = false;
  common::UniqueHandle mapping_;
  NotifyCheckList list_;
  TrayPictureSelector selector_;
};

class CRkvEnvDlg2 : public CRkvEnvDlg {
 public:
  explicit CRkvEnvDlg2(HWND parent) : CRkvEnvDlg(parent) {}

  int GetFromReg() override;
  int SetToReg() override;
  void UpdateData(bool save) override;
  INT_PTR DoModal() override;

 protected:
  BOOL OnInitDialog() override;
  bool InkOrderForm() const override { return true; }
  void OnContextMenu(HWND window, int x, int y) override;

 private:
  bool HasControl(int id) const { return hWnd && ::GetDlgItem(hWnd, id) != nullptr; }
  void CloseUpHiddenRows();

  bool noInkOrderKey_ = false;
  bool promotionHidden_ = false;
  bool promotionEnabled_ = false;
  uint32_t inkOrderOffers_ = 0;
  uint32_t banner_ = 0;
  bool noPackageControl_ = true;
  uint32_t packageCheck_ = 1;
};

}  // namespace pellark
