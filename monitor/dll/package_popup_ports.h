// The ink-package popup's two outside answers as this library gives them:
// the ordering service's site number and the ordering shell, which every
// ordering page of the library goes through. One binding object holds both
// for its life.
#pragma once

#include <string>

#include "monitor/ui/dialogs/package_popup/package_popup_dialog.h"

namespace pellark {

// The site number by the ordering service's lookup: its data file, the
// machine's key, then the profile's model section.
class OrderingSiteNumber : public PackageSiteNumber {
 public:
  std::wstring SiteNumber(const std::wstring& printer, const std::wstring& modelId,
                          const std::wstring& profile) override;
};

// The ordering page through the ordering shell (shown normally, without an
// owner). The shell answers only taken or not: 33 or 0.
class OrderingShellOpener : public PackageUrlOpener {
 public:
  INT_PTR Open(HWND owner, const std::wstring& url) override;
};

class PackagePopupBindings {
 public:
  PackagePopupBindings();
  PackagePopupBindings(const PackagePopupBindings&) = delete;
  PackagePopupBindings& operator=(const PackagePopupBindings&) = delete;

 private:
  OrderingSiteNumber siteNumber_;
  OrderingShellOpener opener_;
  common::SeamSlot<PackageSiteNumber>::Override siteNumberBinding_;
  common::SeamSlot<PackageUrlOpener>::Override openerBinding_;
};

}  // namespace pellark
