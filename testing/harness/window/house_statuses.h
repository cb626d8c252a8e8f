// Status objects for the window tests, made from a ready printer reply with
// a forced status number and the texts of a house resource library, on a
// platform that reports a quiet local printer of four inks (or of the ink
// count given, with the ink names of a lookup). Tests that use it link
// pellark_status_platform, pellark_test_harness and pellark_bidi_rules.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "monitor/core/bidi/status_channels.h"
#include "monitor/core/status/status_info.h"
#include "monitor/core/status_platform/win32_status_services.h"
#include "testing/harness/pellark/status_reply_builders.h"

namespace window {

class QuietPlatform : public pellark::StatusPlatform {
 public:
  explicit QuietPlatform(int inks = 4) : inks_(inks) {}
  int InkColorNum() const override { return inks_; }
  bool SetupUtility() const override { return false; }
  int64_t QueuedJobBytes() const override { return 0; }
  bool IsPrinterOffline(const std::wstring&) const override { return false; }
  bool HasHtmHandler() const override { return false; }
  int TroubleIniInt(const std::wstring&, const std::wstring&) const override { return 1; }  // every page on
  bool IsLocalConnection() const override { return true; }
  std::wstring UtilityLibraryName() const override { return L""; }
  std::unique_ptr<pellark::UtilityLibrary> LoadUtilityLibrary(const std::wstring&) const override {
    return nullptr;
  }

 private:
  int inks_;
};

class HouseStatuses {
 public:
  explicit HouseStatuses(HMODULE texts) : texts_(texts) {}
  // A model of `inks` inks whose names `names` gives (kept, not owned).
  HouseStatuses(HMODULE texts, int inks, const pellark::InkNameLookup* names)
      : platform_(inks), texts_(texts), names_(names) {}
  // `forced` picks the status number over the ready reply.
  std::unique_ptr<pellark::CPrinterStatus> Make(int forced) const {
    return Make(forced, pellark::test_replies::BinaryReply({{0x01, {0x04}}}));
  }
  // The status of `reply` (0: the number it gives); an empty reply is a
  // printer that did not answer, with no state of its own. `allowButtons`
  // 0: the job reset is not offered (a printer on its own port without a
  // print server), so a detail window keeps a status's "Cancel".
  std::unique_ptr<pellark::CPrinterStatus> Make(int forced, const pellark::test_replies::Bytes& reply,
                                                int allowButtons = 1) const {
    pellark::CStatusInfo info(pellark::StatusServices{&platform_, &texts_, names_});
    info.SetTroubleIniFile(L"TROUBLE.INI");
    if (reply.empty()) {
      return std::unique_ptr<pellark::CPrinterStatus>(
          info.CreateStatusObject(pellark::kChannelLocal5, nullptr, 0, forced, 0, allowButtons));
    }
    pellark::test_replies::ExactReply exact(reply);
    return std::unique_ptr<pellark::CPrinterStatus>(
        info.CreateStatusObject(pellark::kChannelLocal5, exact.data(), exact.size(), forced, 0, allowButtons));
  }

 private:
  QuietPlatform platform_;
  pellark::Win32StatusTexts texts_;
  const pellark::InkNameLookup* names_ = nullptr;
};

}  // namespace window
