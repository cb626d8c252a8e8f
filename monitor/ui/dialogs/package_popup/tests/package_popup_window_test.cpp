// The ink-package popup over the house libraries, run on a thread of its
// own: the package picture and ink text by colour word, the status words,
// "do not show again", the ordering address, a missing ink key, the popup
// mutex, and the second version as the user sees it (golden image).
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "monitor/core/registry/registry_key.h"
#include "monitor/resources/resource_ids.h"
#include "monitor/ui/dialogs/package_popup/package_popup_dialog.h"
#include "testing/fixtures/resource_library/resource_library_builder.h"
#include "testing/harness/window/modal_call.h"
#include "testing/harness/window/window_capture.h"
#include "testing/harness/window/window_driver.h"

namespace pellark {
namespace {

// Stands in for the opener behind PackageUrlOpenerSeam, so an order click starts no browser and
// the test can read the finished address.
class RecordingOpener : public PackageUrlOpener {
 public:
  std::vector<std::wstring> urls;
  INT_PTR Open(HWND, const std::wstring& url) override {
    urls.push_back(url);
    return 33;
  }
};

// Holds what one popup needs: the libraries, a registry key of its own, the fields and the thread
// that runs the dialog. Members are destroyed in reverse order, the two modules first, so a test
// closes the dialog and calls Finish before the rig goes out of scope.
class PopupRig {
 public:
  PopupRig()
      : resources_(::LoadLibraryW((fixtures::ProgramFolder() + L"house_res_enu.dll").c_str())),
        bitmaps_(::LoadLibraryW((fixtures::ProgramFolder() + L"house_bmp.dll").c_str())) {
    context.resources = resources_.get();
    context.bitmaps = bitmaps_.get();
    // The process id keeps test runs at the same time from sharing a key.
    context.printerKey = L"Software\\PackagePopupTest" + std::to_wstring(::GetCurrentProcessId());
    fields.printer = L"House Printer";
    fields.driver = L"House Driver";
    fields.port = L"USB001";
    fields.inkNumber = L"3";
    fields.statusWord = L"Low";
    fields.modelId = L"M9";
    fields.siteNumber = L"07";
    fields.urlTemplate = common_url();
  }
  ~PopupRig() {
    CRegistryKey root(HKEY_CURRENT_USER, L"Software", false, KEY_ALL_ACCESS);
    // The root is already open at "Software", so the nine characters of "Software\" are cut off
    // and the rest is the subkey to delete with all below it.
    root.RecurseDeleteKey(context.printerKey.substr(9).c_str());
  }
  static std::wstring common_url() { return L"https://shop.example/order?model=%s&ink=%s&site=%s"; }

  // Creates the ink's key even when word is null; then just the "Color" value is absent. That
  // differs from not calling this at all, which leaves no key and no popup.
  void SetColour(const wchar_t* word) {
    CRegistryKey key(HKEY_CURRENT_USER, PackageInkKey(context.printerKey, fields.inkNumber).c_str(), true,
                     KEY_ALL_ACCESS);
    if (word) key.SetString(L"Color", word);
  }
  DWORD IsPopup() const {
    CRegistryKey key(HKEY_CURRENT_USER, PackageInkKey(context.printerKey, fields.inkNumber).c_str(), false, KEY_READ);
    // A missing value reads as 0, the same as a box left unticked.
    return key.QueryDword(L"IsPopup", 0);
  }
  // Builds the popup from context and fields, so both must be set before this call. DoModal
  // blocks, so it runs inside the ModalCall while this thread waits for a visible window or for
  // the call to end. Null means the dialog ended without showing.
  HWND Start(int version) {
    if (version == 2) {
      popup = std::make_unique<CPackagePopupV2>(context, fields);
    } else {
      popup = std::make_unique<CPackagePopupV1>(context, fields);
    }
    call = std::make_unique<window::ModalCall>([this] { return popup->DoModal(); });
    window::WaitUntil([this] { return (popup->hWnd && ::IsWindowVisible(popup->hWnd)) || call->Wait(0); });
    return call->Wait(0) ? nullptr : popup->hWnd;
  }
  // Waits at most five seconds; -2 marks a dialog still running and cannot be mistaken for IDOK or
  // IDCANCEL.
  INT_PTR Finish() { return call->Wait(5000) ? call->result() : -2; }
  // SendMessage returns after the dialog has handled the command, so its effects can be checked on
  // the next line.
  void Command(int id) { ::SendMessageW(popup->hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  HWND Item(int id) const { return ::GetDlgItem(popup->hWnd, id); }

  InkPackageContext context;
  PackagePopupFields fields;
  std::unique_ptr<CPackagePopupBase> popup;
  std::unique_ptr<window::ModalCall> call;

 private:
  common::UniqueModule resources_;
  common::UniqueModule bitmaps_;
};

TEST(PackagePopupWindow, SecondVersionAsTheUserSeesIt) {
  PopupRig rig;
  rig.SetColour(L"M");
  RecordingOpener opener;
  // The override is in place before Start, and the opener is declared before it so that it
  // outlives the override.
  common::SeamSlot<PackageUrlOpener>::Override use(PackageUrlOpenerSeam(), opener);
  HWND popup = rig.Start(2);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(rig.popup->BitmapId(), 31202);
  EXPECT_EQ(rig.popup->InkText(), L"Magenta");
  EXPECT_EQ(window::TextOf(popup), L"Ink cartridge");
  EXPECT_EQ(window::TextOf(rig.Item(IDC_PACKAGE_ORDER)), L"Order online");
  EXPECT_TRUE(window::IsEnabledWindow(rig.Item(IDC_PACKAGE_PRINT)));
  rig.Command(IDC_PACKAGE_ORDER);
  ASSERT_EQ(opener.urls.size(), 1u);
  // The ink part of the address is the ink text "Magenta", not the colour word "M" or the ink
  // number 3.
  EXPECT_EQ(opener.urls[0], L"https://shop.example/order?model=M9&ink=Magenta&site=07");
  ::RedrawWindow(popup, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  // The capture is taken before the close command, while the window still exists.
  EXPECT_FALSE(window::SaveCapture(window::CaptureClient(popup), "package_popup_v2").empty());
  rig.Command(IDC_PACKAGE_CLOSE);
  EXPECT_EQ(rig.Finish(), IDOK);
  // The box was never ticked, so closing must not turn the popup off for this ink.
  EXPECT_EQ(rig.IsPopup(), 0u);
}

// Each row gets a new rig, so no colour or key is carried over. The second version takes its text
// along with the picture; the first has no ink text, hence the empty strings. Both fall back to
// black for an unknown word.
TEST(PackagePopupWindow, PicturesByColourWord) {
  struct Row {
    const wchar_t* word;
    int version;
    uint16_t bitmap;
    const wchar_t* text;
  } rows[] = {
      {L"C", 2, 31201, L"Cyan"},
      {L"OR", 2, 31221, L"Blue"},  // the table's row of index 11
      {L"CL", 2, 31199, L"Cleaning"},
      {L"XX", 2, 31200, L"Black"},  // unknown: black
      {nullptr, 2, 31200, L"Black"},  // no "Color": "BK"
      {L"LM", 1, 31205, L""},
      {L"XX", 1, 31200, L""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.version << " " << row.bitmap);
    PopupRig rig;
    rig.SetColour(row.word);
    ASSERT_NE(rig.Start(row.version), nullptr);
    EXPECT_EQ(rig.popup->BitmapId(), row.bitmap);
    EXPECT_EQ(rig.popup->InkText(), row.text);
    rig.Command(IDCANCEL);
    // Cancelling a shown popup also returns IDOK; IDCANCEL is the result when the ink key is
    // missing.
    EXPECT_EQ(rig.Finish(), IDOK);
  }
}

TEST(PackagePopupWindow, UsedUpInkOffersNoPrinting) {
  PopupRig rig;
  rig.SetColour(L"Y");
  rig.fields.statusWord = PackageStatusWord(L"E", 1);
  ASSERT_NE(rig.Start(1), nullptr);
  // In the first version the print button is still there but disabled, while the ordering button
  // does not exist at all.
  EXPECT_FALSE(window::IsEnabledWindow(rig.Item(IDC_PACKAGE_PRINT)));
  EXPECT_EQ(rig.Item(IDC_PACKAGE_ORDER), nullptr);
  rig.Command(IDC_PACKAGE_CLOSE);
  EXPECT_EQ(rig.Finish(), IDOK);
}

TEST(PackagePopupWindow, DoNotShowAgainIsKeptForTheInk) {
  PopupRig rig;
  rig.SetColour(L"BK");
  ASSERT_NE(rig.Start(1), nullptr);
  ::SendMessageW(rig.Item(IDC_PACKAGE_NO_MORE), BM_SETCHECK, BST_CHECKED, 0);
  rig.Command(IDC_PACKAGE_CLOSE);
  EXPECT_EQ(rig.Finish(), IDOK);
  // The value is read after Finish, when the dialog has ended. 1 means that the popup is no longer
  // wanted, despite the value's name.
  EXPECT_EQ(rig.IsPopup(), 1u);
}

TEST(PackagePopupWindow, MissingInkKeyShowsNothing) {
  PopupRig rig;
  // SetColour was not called, so there is no ink key: DoModal ends at once and Start returns null
  // instead of waiting for a window.
  EXPECT_EQ(rig.Start(2), nullptr);
  EXPECT_EQ(rig.Finish(), IDCANCEL);
}

TEST(PackagePopupWindow, SecondPopupForTheSameInkIsRefused) {
  // The process id keeps the name apart from other test runs, since a named mutex is seen by other
  // processes.
  const std::wstring name = PackagePopupMutexName(L"\\\\server\\House", L"3") + std::to_wstring(::GetCurrentProcessId());
  auto first = std::make_unique<PackagePopupMutex>(name);
  EXPECT_TRUE(first->Created());
  {
    // The inner scope ends the second object before the name is tried again below; Windows keeps a
    // named mutex for as long as one handle to it is open.
    PackagePopupMutex second(name);
    EXPECT_TRUE(second.Existed());
    EXPECT_FALSE(second.Created());
  }
  PackagePopupMutex otherInk(name + L"4");
  EXPECT_TRUE(otherInk.Created());
  // With the last holder gone the name is free, so the next object creates it anew.
  first.reset();
  PackagePopupMutex again(name);
  EXPECT_TRUE(again.Created());
}

}  // namespace
}  // namespace pellark
