// CInkInfoDlg: the chip data of the nine ink slots in a grid (template
// IDD_INK_INFO). It asks the printer for one slot's chip at a time on a
// command channel of its own and fills that slot's row when the reply
// arrives; the dialog then stays open until the user or its owner closes it.
//
// The status window reaches it through the plain entry: DoModal with an
// owner, the profile, the printer and a copy of the current status's ink
// codes and flag word, and Close while it runs. The dialog keeps copies:
// the status it was given may be replaced while it is open.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "common/win32/unique_handle.h"
#include "monitor/core/bidi/duo_api_base.h"
#include "monitor/core/cartridge/csic_record.h"
#include "monitor/core/cartridge/csic_profile.h"
#include "monitor/core/command/duo_cmd_chnl.h"
#include "monitor/core/status/status_services.h"
#include "monitor/ui/base/base_dialogs.h"
#include "monitor/ui/dialogs/ink_info/ink_info_model.h"

namespace pellark {

class CInkInfoDlg : public CBaseDlg {
 public:
  // `profile` and `texts` null: the profile file and the monitor context's
  // resource library.
  explicit CInkInfoDlg(HWND owner = nullptr, CDuoApiBase* duo = &CDuoApiBase::Instance(),
                       const ProfileReader* profile = nullptr, const StatusTexts* texts = nullptr);
  ~CInkInfoDlg() override;

  // `inkCodes`: the first nine ink codes of the current status, copied;
  // null when there is no status. `flagWord`: the status's logo-check and
  // RC flags, or kNoInkFlagWord. The form without a flag word keeps the
  // one given before.
  INT_PTR DoModal(const std::wstring& profile, const std::wstring& printer, const uint16_t* inkCodes,
                  uint32_t flagWord);
  INT_PTR DoModal(const std::wstring& profile, const std::wstring& printer, const uint16_t* inkCodes);
  using CBaseDlg::DoModal;

  // Gives the icon controls the icons of the nine codes once per opening:
  // 1 (also when they were given already), 0 for no codes.
  int SetInkIcon(const uint16_t* inkCodes);
  // Closes an open dialog (as WM_CLOSE does); nothing while it does not run.
  void Close();
  bool IsRunning() const { return running_; }

  INT_PTR DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  // What the walk reached (for the owner and tests).
  int state() const { return walk_.state(); }
  int currentSlot() const { return walk_.slot(); }
  const CsicInfoRecord& Record(size_t slot) const { return records_[slot < kCsicSlots ? slot : kCsicSlots - 1]; }

 protected:
  void OnInitDialog();
  void OnDuoSendRev(WPARAM wParam, LPARAM lParam);
  // -1 every row, 0 the current slot without a value, 1 the current slot's
  // chip data.
  void ShowCsicInfo(int mode);
  void CloseCommandChannel();

 private:
  void ShowRow(size_t slot, const InkInfoCells& cells);
  void SendQuery();

  CDuoApiBase* duo_;
  std::unique_ptr<ProfileReader> ownProfile_;  // when none was given
  std::unique_ptr<StatusTexts> ownTexts_;
  const ProfileReader* profileReader_;
  const StatusTexts* texts_;
  std::wstring profile_;
  std::wstring printer_;
  bool running_ = false;
  InkInfoWalk walk_;
  CsicInfoRecord records_[kCsicSlots];
  bool iconsSet_ = false;
  bool haveCodes_ = false;
  std::array<uint16_t, kCsicSlots> inkCodes_{};
  uint32_t flagWord_ = kNoInkFlagWord;
  std::array<common::UniqueIcon, kCsicSlots> icons_;  // given to the icon controls, freed here
  std::unique_ptr<CDuoCmdChnl> channel_;               // last: its worker ends first
};

}  // namespace pellark
