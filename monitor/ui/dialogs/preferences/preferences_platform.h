// What the preferences ask of the system that tests must answer: the
// monitoring service's state, whether the user is an administrator, the
// notice boxes and the help viewer.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "common/platform/seam.h"

namespace pellark {

class ServiceStateQuery {
 public:
  virtual ~ServiceStateQuery() = default;
  // -2 no service manager, -1 no such service, 0 status unknown, 2 running,
  // 1 otherwise.
  virtual int State(const std::wstring& serviceName) = 0;
};
common::SeamSlot<ServiceStateQuery>& ServiceStateSeam();

class AdministratorQuestion {
 public:
  virtual ~AdministratorQuestion() = default;
  // The thread's token (else the process's) lists BUILTIN\Administrators.
  virtual bool IsAdministrator() = 0;
};
common::SeamSlot<AdministratorQuestion>& AdministratorSeam();

class NoticeBox {
 public:
  virtual ~NoticeBox() = default;
  virtual int Show(HWND owner, const std::wstring& text, const std::wstring& caption, UINT style) = 0;
};
common::SeamSlot<NoticeBox>& NoticeBoxSeam();

// The help calls of the preferences: HTML Help for a ".chm" file, else the
// older help engine.
class HelpViewer {
 public:
  virtual ~HelpViewer() = default;
  // A topic of the dialog's help file; the HTML Help window (null for the
  // older engine, or when none opened).
  virtual HWND ShowTopic(HWND owner, const std::wstring& helpFile, bool html, uint32_t topic) = 0;
  // HTML Help's topic in the help window type "RkvHH_Context", asked for at
  // `at` (screen coordinates).
  virtual void ShowContextTopic(HWND owner, const std::wstring& helpFile, uint32_t topic, POINT at) = 0;
  // The help engine's pop-up for `control` with the dialog's help table
  // ({control, topic} pairs ending in 0, 0); F1 (`keyboard`) or the
  // context menu.
  virtual void ShowPopup(HWND control, const std::wstring& helpFile, bool html, const DWORD* table,
                         bool keyboard) = 0;
};
common::SeamSlot<HelpViewer>& HelpViewerSeam();

}  // namespace pellark
