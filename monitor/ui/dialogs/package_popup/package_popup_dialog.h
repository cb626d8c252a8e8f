// The ink-package popup: tells that one ink is low or used up, shows its
// package, prints the picture, opens the ordering page (second version) and
// offers "do not show again" for that ink. CallPackagePopUp runs it for one
// ink of one printer; only one popup per printer and ink at a time.
#pragma once

#include <windows.h>

#include <string>

#include "common/platform/seam.h"
#include "common/win32/unique_handle.h"
#include "monitor/ui/base/base_dialogs.h"
#include "monitor/ui/dialogs/package_popup/package_popup_model.h"

namespace pellark {

// What one popup works with; each popup has its own (no two popups, on
// whatever threads, share it).
struct InkPackageContext {
  HMODULE resources = nullptr;
  HMODULE bitmaps = nullptr;
  std::wstring printerKey;  // the printer's monitoring-target record under HKCU
};

struct PackagePopupFields {
  std::wstring printer, driver, port, inkNumber, statusWord, modelId, siteNumber, urlTemplate;
};

// The ordering service's site number of a printer ("" when it has none);
// the ordering exports answer it once they are bound.
class PackageSiteNumber {
 public:
  virtual ~PackageSiteNumber() = default;
  virtual std::wstring SiteNumber(const std::wstring& printer, const std::wstring& modelId,
                                  const std::wstring& profile) = 0;
};
common::SeamSlot<PackageSiteNumber>& PackageSiteNumberSeam();

// Opens the ordering address with the shell; the shell's result (above 32
// on success).
class PackageUrlOpener {
 public:
  virtual ~PackageUrlOpener() = default;
  virtual INT_PTR Open(HWND owner, const std::wstring& url) = 0;
};
common::SeamSlot<PackageUrlOpener>& PackageUrlOpenerSeam();

// What both versions of the popup share: the fields, the texts, the
// picture and its printing. (The tray agent's main frame is another class.)
class CPackagePopupBase : public CBaseLoopDlg {
 public:
  CPackagePopupBase(UINT templateId, const InkPackageContext& context, const PackagePopupFields& fields);

  INT_PTR DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  // Chooses the picture and the ink text; false when the ink's key is missing.
  virtual bool SelectInkInfo() = 0;

  uint16_t BitmapId() const { return bitmapId_; }
  const std::wstring& InkText() const { return inkText_; }
  POINT PictureOffset() const { return offset_; }

 protected:
  virtual BOOL OnInitDialog();
  virtual void OnPaint() {}
  virtual void OnClose();
  virtual void OnCancel();
  virtual void OnDrawItem(const DRAWITEMSTRUCT& item);
  virtual void OnPrintImage() = 0;
  // The second version's ordering button; false for any other command.
  virtual bool OnExtraCommand(int) { return false; }
  // The texts this version sets: control id and string id; ends at {0, 0}.
  using TextRow = int[2];
  virtual const TextRow* Texts() const;

  // Asks first, prints when the user agrees; the buttons given are
  // disabled meanwhile.
  void PrintWithConfirmation(const wchar_t* traceName, std::initializer_list<int> buttons);
  void OnPrintImageType1_2();
  // The per-ink key's "Color"; false when the key does not open.
  bool ReadColourWord(std::wstring& word) const;

  InkPackageContext context_;
  PackagePopupFields fields_;
  uint16_t bitmapId_ = kDefaultPackageBitmap;
  std::wstring inkText_;
  POINT offset_{};
};

// The first version (template IDD_PACKAGE_POPUP): print, close, do not
// show again.
class CPackagePopupV1 : public CPackagePopupBase {
 public:
  CPackagePopupV1(const InkPackageContext& context, const PackagePopupFields& fields);
  bool SelectInkInfo() override;

 protected:
  void OnPrintImage() override;
};

// The second version (template IDD_PACKAGE_POPUP2), run when the ordering
// service is set up: the first version's buttons and the ordering page.
class CPackagePopupV2 : public CPackagePopupBase {
 public:
  CPackagePopupV2(const InkPackageContext& context, const PackagePopupFields& fields);
  bool SelectInkInfo() override;
  // The address the ordering button opens; empty when the template does
  // not take the values.
  std::wstring OrderUrl() const;

 protected:
  void OnPrintImage() override;
  bool OnExtraCommand(int id) override;
  const TextRow* Texts() const override;
  void OnOpenUrl();
};

// Asks before printing (template 121); IDOK to print.
class CConfirm : public CBaseDlg {
 public:
  CConfirm(HMODULE resources, HWND owner);
  INT_PTR DoModal() override;
  INT_PTR DlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  HMODULE resources_;
};

// The popup's named mutex: made here, or found to exist (a popup for this
// printer and ink is open). The create itself answers that, so two calls
// can never both pass.
class PackagePopupMutex {
 public:
  explicit PackagePopupMutex(const std::wstring& name);
  ~PackagePopupMutex();
  PackagePopupMutex(const PackagePopupMutex&) = delete;
  PackagePopupMutex& operator=(const PackagePopupMutex&) = delete;
  bool Created() const { return handle_ && !existed_; }
  bool Existed() const { return existed_; }

 private:
  common::UniqueHandle handle_;
  bool existed_ = false;
};

// Runs the popup for one ink; always 0 (failures end it silently).
int CallPackagePopUp(const std::wstring& printer, const std::wstring& driver, const std::wstring& port,
                     const std::wstring& modelId, const std::wstring& inkNumber, const std::wstring& inkStatus);

}  // namespace pellark
