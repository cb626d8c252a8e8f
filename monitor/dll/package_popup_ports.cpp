/*
 * Answers the package popup's two questions by handing them to the ordering code, for as long as a
 * PackagePopupBindings object lives.
 */
#include "monitor/dll/package_popup_ports.h"

#include "monitor/core/ordering/ordering_shell.h"
#include "monitor/core/ordering/ordering_urls.h"

namespace pellark {

std::wstring OrderingSiteNumber::SiteNumber(const std::wstring&, const std::wstring& modelId,
                                            const std::wstring& profile) {
  std::wstring site;
  return GetDurvanJpSiteNo(site, modelId, profile);
}

INT_PTR OrderingShellOpener::Open(HWND, const std::wstring& url) {
  // ShellExecute reports success by values above 32, hence 33.
  return OrderingShellSeam().Active().Open(url) ? 33 : 0;
}

// The bindings are declared after the objects they refer to, so they are undone first.
PackagePopupBindings::PackagePopupBindings()
    : siteNumberBinding_(PackageSiteNumberSeam(), siteNumber_), openerBinding_(PackageUrlOpenerSeam(), opener_) {}

}  // namespace pellark
