#include "monitor/core/context/resource_modules.h"

#include "common/win32/library_loader.h"
#include "monitor/core/context/monitor_context.h"

namespace pellark {

bool ResourceModules::Load(const std::wstring& resourcePath, const std::wstring& bitmapPath, BitmapLibrary rule) {
  common::UniqueModule resource = common::LoadOutsideModule(resourcePath);
  if (!resource) return false;
  common::UniqueModule bitmap;
  if (!bitmapPath.empty()) bitmap = common::LoadOutsideModule(bitmapPath);
  if (rule == BitmapLibrary::kRequired && !bitmap) return false;
  resource_ = std::move(resource);
  bitmap_ = std::move(bitmap);
  CMonitorContext& context = GetMonitorContext();
  context.SetResourceModule(resource_.get());
  context.SetBitmapModule(bitmap_.get());
  installed_ = true;
  return true;
}

ResourceModules::~ResourceModules() {
  if (!installed_) return;
  CMonitorContext& context = GetMonitorContext();
  context.SetBitmapModule(nullptr);
  context.SetResourceModule(nullptr);
}

}  // namespace pellark
