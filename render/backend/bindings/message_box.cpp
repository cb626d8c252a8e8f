#include "render/backend/bindings/message_box.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

namespace chromel {
namespace {

#ifdef _WIN32
// A process whose window station is not visible (a service such as the
// spooler) has nobody to click the box away: there the text goes to the
// debugger output instead.
bool InteractiveWindowStation() {
  HWINSTA station = ::GetProcessWindowStation();
  if (!station) return false;
  USEROBJECTFLAGS flags{};
  if (!::GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, nullptr)) return false;
  return (flags.dwFlags & WSF_VISIBLE) != 0;
}
#endif

class PlatformMessageBoxes : public MessageBoxes {
 public:
  void Show(const char* caption, const char* text) override {
#ifdef _WIN32
    if (InteractiveWindowStation()) {
      ::MessageBoxA(nullptr, text, caption, MB_OK | MB_SETFOREGROUND);
    } else {
      ::OutputDebugStringA(text ? text : "");
    }
#else
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
#endif
  }
};

}  // namespace

common::SeamSlot<MessageBoxes>& MessageBoxSeam() {
  static PlatformMessageBoxes platform;
  static common::SeamSlot<MessageBoxes> slot(platform);
  return slot;
}

void ShowMessage(const char* caption, const char* text) { MessageBoxSeam().Active().Show(caption, text); }

}  // namespace chromel
