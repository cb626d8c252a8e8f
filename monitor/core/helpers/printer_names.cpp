/*
 * Shortens printer names, replaces their backslashes and compares a device's model with an
 * expected one, working from the arguments alone.
 */
#include "monitor/core/helpers/printer_names.h"

#include <cwctype>

#include "monitor/core/bidi/device_id_field.h"
#include "monitor/core/names/kernel_object_name.h"

namespace pellark {

std::wstring SplitFriendlyName(const std::wstring& source) {
  std::wstring name = source.substr(0, source.find(L','));
  // Removes one trailing blank or control character at most: a name with two blanks before the
  // comma keeps one.
  if (!name.empty() && static_cast<unsigned>(name.back()) <= 32u) name.pop_back();
  return name;
}

int SplitPrinterFriendlyName(const wchar_t* source, wchar_t* dest, size_t destChars) {
  if (!source || !dest || destChars == 0) return 0;
  const std::wstring name = SplitFriendlyName(source);
  // A name that does not fit leaves dest empty, not cut. When source is null, dest is not touched
  // at all.
  if (name.size() >= destChars) {
    dest[0] = L'\0';
    return 0;
  }
  name.copy(dest, name.size());
  dest[name.size()] = L'\0';
  return 1;
}

std::wstring ReplaceBackslashes(const std::wstring& text) { return KernelObjectName(std::wstring(), text); }

ModelMatch MatchDeviceModel(const std::wstring& deviceId, const std::wstring& model) {
  const std::wstring field = DeviceIdField(deviceId, L"MDL:");
  if (field.empty()) return ModelMatch::kNoModel;
  // Equal length is required first, so "X1" does not match "X10", and model[i] below stays in
  // range.
  if (field.size() != model.size()) return ModelMatch::kOther;
  for (size_t i = 0; i < field.size(); ++i) {
    if (std::towupper(field[i]) != std::towupper(model[i])) return ModelMatch::kOther;
  }
  return ModelMatch::kSame;
}

}  // namespace pellark
