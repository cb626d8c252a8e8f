// Message boxes go through a seam: the back end runs inside the spooler and
// inside test programs, where a box that waits for a click would hang the
// process. The platform implementation shows a box only on an interactive
// window station; tests install a recorder.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/platform/seam.h"

namespace chromel {

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // An owner-less box with an OK button, brought to the foreground.
  virtual void Show(const char* caption, const char* text) = 0;
};

common::SeamSlot<MessageBoxes>& MessageBoxSeam();

// Shows `text` under `caption` through the active implementation.
void ShowMessage(const char* caption, const char* text);

// Test double: keeps every message instead of showing it.
class RecordingMessageBoxes : public MessageBoxes {
 public:
  void Show(const char* caption, const char* text) override {
    shown.emplace_back(caption ? caption : "", text ? text : "");
  }
  std::vector<std::pair<std::string, std::string>> shown;
};

}  // namespace chromel
