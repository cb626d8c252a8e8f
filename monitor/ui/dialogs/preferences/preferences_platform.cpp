// The system's answers for the preferences' seams.
#include "monitor/ui/dialogs/preferences/preferences_platform.h"

#include <mutex>
#include <vector>

#include <htmlhelp.h>

#include "common/win32/unique_handle.h"
#include "monitor/ui/dialogs/preferences/preferences_model.h"

namespace pellark {
namespace {

constexpr wchar_t kHelpWindowType[] = L"RkvHH_Context";


class SystemServiceState : public ServiceStateQuery {
 public:
  // Asks for no more than connect and query rights, so the question does not need an
  // administrator. Callers take 0 and above as a service that exists.
  int State(const std::wstring& name) override {
    SC_HANDLE manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (!manager) return -2;
    SC_HANDLE service = ::OpenServiceW(manager, name.c_str(), SERVICE_QUERY_STATUS);
    // Stands when the service cannot be opened.
    int result = -1;
    if (service) {
      SERVICE_STATUS status{};
      // A state other than running, such as stopped, paused or still starting, gives 1; a failed
      // query gives 0.
      result = !::QueryServiceStatus(service, &status) ? 0 : status.dwCurrentState == SERVICE_RUNNING ? 2 : 1;
      ::CloseServiceHandle(service);
    }
    ::CloseServiceHandle(manager);
    return result;
  }
};

class SystemAdministrator : public AdministratorQuestion {
 public:
  bool IsAdministrator() override {
    HANDLE raw = nullptr;
    // A thread has a token of its own only while it impersonates someone. Otherwise this call
    // fails and the process's token is used.
    if (!::OpenThreadToken(::GetCurrentThread(), TOKEN_QUERY, TRUE, &raw) &&
        !::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw)) {
      return false;
    }
    common::UniqueHandle token(raw);
    // Two sub-authorities under the NT authority, the built-in domain and its administrators
    // alias, make up the well-known group's SID. It is the same on every machine, whatever the
    // group is called in the local language.
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!::AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                    &administrators)) {
      return false;
    }
    // The call without a buffer is expected to fail and only reports the size needed; size stays 0
    // when even that is not known, and the answer is then false.
    DWORD size = 0;
    ::GetTokenInformation(token.get(), TokenGroups, nullptr, 0, &size);
    bool found = false;
    if (size > 0) {
      std::vector<uint8_t> buffer(size);
      if (::GetTokenInformation(token.get(), TokenGroups, buffer.data(), size, &size)) {
        const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
        for (DWORD i = 0; i < groups->GroupCount && !found; ++i) {
          found = ::EqualSid(groups->Groups[i].Sid, administrators) != FALSE;
        }
      }
    }
    ::FreeSid(administrators);
    return found;
  }
};

class SystemNoticeBox : public NoticeBox {
 public:
  int Show(HWND owner, const std::wstring& text, const std::wstring& caption, UINT style) override {
    return ::MessageBoxW(owner, text.c_str(), caption.c_str(), style);
  }
};

// HTML Help is loaded when first asked for: the system's library, never one
// found on the search path.
class SystemHelp : public HelpViewer {
 public:
  HWND ShowTopic(HWND owner, const std::wstring& file, bool html, uint32_t topic) override {
    // Only HTML Help returns a window to the caller; the older engine's branch returns null.
    if (html) return HtmlHelp(owner, file, HH_HELP_CONTEXT, topic);
    ::WinHelpW(owner, file.c_str(), HELP_CONTEXT, topic);
    return nullptr;
  }
  void ShowContextTopic(HWND owner, const std::wstring& file, uint32_t topic, POINT) override {
    HtmlHelp(owner, HelpTopicPath(file, topic, kHelpWindowType), HH_DISPLAY_TOPIC, 0);
  }
  // The keyboard flag picks the engine's command for F1 or for the context menu. Both engines look
  // the control up in the same table.
  void ShowPopup(HWND control, const std::wstring& file, bool html, const DWORD* table, bool keyboard) override {
    if (html) {
      HtmlHelp(control, file, keyboard ? HH_TP_HELP_WM_HELP : HH_TP_HELP_CONTEXTMENU,
               reinterpret_cast<DWORD_PTR>(table));
    } else {
      ::WinHelpW(control, file.c_str(), keyboard ? HELP_WM_HELP : HELP_CONTEXTMENU,
                 reinterpret_cast<ULONG_PTR>(table));
    }
  }

 private:
  using HtmlHelpProc = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);
  HWND HtmlHelp(HWND owner, const std::wstring& file, UINT command, DWORD_PTR data) {
    // Held over loading and calling, so two threads neither load the library twice nor call into
    // it at once.
    std::lock_guard<std::mutex> hold(lock_);
    if (!library_) {
      wchar_t system[MAX_PATH] = {};
      const UINT n = ::GetSystemDirectoryW(system, MAX_PATH);
      // A result of MAX_PATH or more is the size the buffer should have had, not a path.
      if (n == 0 || n >= MAX_PATH) return nullptr;
      // The full path keeps the loader from searching other folders. A failed load leaves library_
      // empty, so the next request tries again.
      library_.reset(::LoadLibraryW((std::wstring(system, n) + L"\\hhctrl.ocx").c_str()));
    }
    auto proc = library_ ? reinterpret_cast<HtmlHelpProc>(::GetProcAddress(library_.get(), "HtmlHelpW")) : nullptr;
    // Without the library or its entry point the caller gets null, as when no help window opened.
    return proc ? proc(owner, file.c_str(), command, data) : nullptr;
  }
  std::mutex lock_;
  common::UniqueModule library_;
};

}  // namespace

common::SeamSlot<ServiceStateQuery>& ServiceStateSeam() {
  // Built on the first call. The system object comes before the slot that refers to it, so at exit
  // it is destroyed after the slot.
  static SystemServiceState system;
  static common::SeamSlot<ServiceStateQuery> slot(system);
  return slot;
}
common::SeamSlot<AdministratorQuestion>& AdministratorSeam() {
  static SystemAdministrator system;
  static common::SeamSlot<AdministratorQuestion> slot(system);
  return slot;
}
common::SeamSlot<NoticeBox>& NoticeBoxSeam() {
  static SystemNoticeBox system;
  static common::SeamSlot<NoticeBox> slot(system);
  return slot;
}
common::SeamSlot<HelpViewer>& HelpViewerSeam() {
  // Owns the loaded HTML Help library, which thus stays loaded until the process ends and not just
  // while a dialog is open.
  static SystemHelp system;
  static common::SeamSlot<HelpViewer> slot(system);
  return slot;
}

}  // namespace pellark
