#include "monitor/core/context/resource_modules.h"

#include "common/win32/library_loader.h"

namespace pellark {

bool ResourceModules::Load(const std::wstring& resourcePath, const std::wstring& bitmapPath, BitmapLibrary rule) {
  common::UniqueModule resource = common::LoadOutsideModule(resourcePath);
  if (!resource) return false;
  common::UniqueModule bitmap;
  if (!bitmapPath.empty()) bitmap = common::LoadOutsideModule(bitmapPath);
  if (rule == BitmapLibrary::kRequired && !bitmap) return false;
  sources_.reset();  // a second load: the first libraries' scope ends before they are freed
  resource_ = std::move(resource);
  bitmap_ = std::move(bitmap);
  sources_.emplace(GetMonitorContext(), ModuleSources{resource_.get(), bitmap_.get()});
  return true;
}

}  // namespace pellark
