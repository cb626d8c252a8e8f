// What the status window needs of the ink information dialog it embeds: is
// it open, close it, hand it the ink codes of a new status. The dialog is
// built apart and connected where the window is made; until then (and in
// tests) another implementation stands in.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pellark {

class InkInfoDialogPort {
 public:
  virtual ~InkInfoDialogPort() = default;
  virtual bool IsOpen() const = 0;
  // Closes an open dialog (WM_CLOSE).
  virtual void Close() = 0;
  // The ink codes of the new status, or none (null) when the status tells
  // nothing about the inks.
  virtual void SetInkCodes(const uint16_t* codes, size_t count) = 0;
};

// No dialog: never open.
class NoInkInfoDialog : public InkInfoDialogPort {
 public:
  bool IsOpen() const override { return false; }
  void Close() override {}
  void SetInkCodes(const uint16_t*, size_t) override {}
};

}  // namespace pellark
